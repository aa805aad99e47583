/*
 * Holds numbered records in arrival order behind one mutex. A consumer copies the head out with
 * peekFront(), works on the copy without the lock, then hands the serial back to popFront(). The
 * serial counter keeps running through clear(), so a number is not given out twice.
 */
#include "layer/platform/SDKCallBackQueue.h"

namespace quarn {

void SDKCallBackQueue::push(SDKCallBack record) {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.push_back(Entry{nextSerial_++, std::move(record)});
}

bool SDKCallBackQueue::peekFront(SDKCBType& type, std::string& param, std::uint64_t& serial) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (records_.empty()) return false;
    const Entry& head = records_.front();
    type = head.record.type;
    if (head.record.param.empty()) {
        param.clear();
    } else {
        param.assign(head.record.param.front());
    }
    serial = head.serial;
    return true;
}

void SDKCallBackQueue::popFront(std::uint64_t serial) {
    std::lock_guard<std::mutex> lock(mutex_);
    // After push (serial 1), peekFront(), clear() and another push (serial 2), popFront(1) finds 2
    // at the head and removes nothing.
    if (!records_.empty() && records_.front().serial == serial) records_.pop_front();
}

void SDKCallBackQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

std::size_t SDKCallBackQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

}  // namespace quarn
