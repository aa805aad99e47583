#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/ObjectId.h"

namespace quarn::rt {

class Object;

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    bool used = false;
};
}  // namespace detail

// The process-wide table of live engine objects. Every Object holds one slot; a slot's generation changes when
// its object is released, so every old ObjectId for it resolves to nothing from then on. Main thread only.
class ObjectTable {
public:
    static Object* resolve(ObjectId id) noexcept {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const detail::ObjectSlot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

    static ObjectId acquire(Object* object);
    // Takes a slot whose object is bound later (copies of templates need the new ids before the copies exist).
    static ObjectId reserve();
    static void bind(ObjectId id, Object* object) noexcept;
    // `lastName` is kept for error messages about the released object (see lastName()).
    static void release(ObjectId id, std::string_view lastName = {}) noexcept;
    static std::size_t liveCount() noexcept { return live_; }
    // The name a released object had, while its slot has not been taken by another object (a slot is taken
    // again only after 256 later releases, oldest first); empty when unknown or for a live object.
    static std::string_view lastName(ObjectId id) noexcept;

private:
    static inline std::vector<detail::ObjectSlot> slots_{detail::ObjectSlot{}};  // slot 0 is "none"
    // Apart from the slots, which resolve() reads on every reference: the name of the object a slot held last,
    // until the slot is taken again.
    static inline std::vector<std::string> lastNames_{std::string()};
    static inline std::vector<std::uint32_t> free_;  // released slots; taken from freeHead_ on, oldest first
    static inline std::size_t freeHead_ = 0;
    static inline std::size_t live_ = 0;
};

}  // namespace quarn::rt
