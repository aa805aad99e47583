#include "runtime/core/ObjectTable.h"

namespace quarn::rt {

ObjectId ObjectTable::reserve() {
    std::uint32_t index;
    // A released slot waits until this many others were released after it: its last name stays known that long.
    constexpr std::size_t kKeptReleased = 256;
    if (free_.size() - freeHead_ > kKeptReleased) {
        index = free_[freeHead_++];
        if (freeHead_ == free_.size()) {
            free_.clear();
            freeHead_ = 0;
        } else if (freeHead_ >= 1024 && freeHead_ * 2 >= free_.size()) {
            free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(freeHead_));
            freeHead_ = 0;
        }
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(detail::ObjectSlot{});
        lastNames_.emplace_back();
    }
    detail::ObjectSlot& s = slots_[index];
    s.used = true;
    s.object = nullptr;
    lastNames_[index].clear();
    ++live_;
    return ObjectId{index, s.generation};
}

ObjectId ObjectTable::acquire(Object* object) {
    ObjectId id = reserve();
    slots_[id.index].object = object;
    return id;
}

void ObjectTable::bind(ObjectId id, Object* object) noexcept {
    if (id.index == 0 || id.index >= slots_.size()) return;
    detail::ObjectSlot& s = slots_[id.index];
    if (s.generation == id.generation) s.object = object;
}

void ObjectTable::release(ObjectId id, std::string_view lastName) noexcept {
    if (id.index == 0 || id.index >= slots_.size()) return;
    detail::ObjectSlot& s = slots_[id.index];
    if (!s.used || s.generation != id.generation) return;
    s.used = false;
    s.object = nullptr;
    try {
        lastNames_[id.index].assign(lastName);  // keeps its capacity: no allocation once slots have been used
    } catch (...) {
        lastNames_[id.index].clear();
    }
    if (++s.generation == 0) s.generation = 1;  // zero never names a live slot
    try {
        free_.push_back(id.index);
    } catch (...) {
        // Out of memory: the slot is not reused (a leak of one slot, not a fault).
    }
    --live_;
}

std::string_view ObjectTable::lastName(ObjectId id) noexcept {
    if (id.index == 0 || id.index >= slots_.size()) return {};
    const detail::ObjectSlot& s = slots_[id.index];
    std::uint32_t next = id.generation + 1;
    if (next == 0) next = 1;
    return !s.used && s.generation == next ? std::string_view(lastNames_[id.index]) : std::string_view();
}

}  // namespace quarn::rt
