#pragma once
// The first-in first-out queue of SDK results and the lock that guards it, in one object: SDK threads append,
// the main thread looks at the head, runs its callback outside the lock, then removes it. Every access holds the
// lock and nothing else does.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "layer/platform/SDKCallBack.h"

namespace quarn {

class SDKCallBackQueue {
public:
    // Any thread.
    void push(SDKCallBack record);
    // Copies the head record's type and first parameter ("" when it has none) into the arguments, reusing the
    // string's storage, and names the record by `serial`. False when the queue is empty.
    bool peekFront(SDKCBType& type, std::string& param, std::uint64_t& serial) const;
    // Removes the head record if it is still the one peekFront() named: a callback may have cleared the queue
    // in the meantime, and the records that arrived after that must stay.
    void popFront(std::uint64_t serial);
    void clear();
    std::size_t size() const;

private:
    struct Entry {
        std::uint64_t serial;
        SDKCallBack record;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> records_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace quarn
