#include "runtime/core/ObjectTable.h"

namespace quarn::rt {

ObjectId ObjectTable::reserve() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(detail::ObjectSlot{});
    }
    detail::ObjectSlot& s = slots_[index];
    s.used = true;
    s.object = nullptr;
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

void ObjectTable::release(ObjectId id) noexcept {
    if (id.index == 0 || id.index >= slots_.size()) return;
    detail::ObjectSlot& s = slots_[id.index];
    if (!s.used || s.generation != id.generation) return;
    s.used = false;
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;  // zero never names a live slot
    free_.push_back(id.index);
    --live_;
}

}  // namespace quarn::rt
