#pragma once
// What a tween is "of", for killing every tween of one thing at once: an engine object (by id, so a destroyed
// object's tag stays harmless), a plain integer or an address.
#include <cstdint>

#include "runtime/core/ObjectId.h"

namespace quarn::rt {

class Object;

struct TweenTag {
    enum class Kind : std::uint8_t { None, Object, Integer, Address };

    Kind kind = Kind::None;
    std::uint64_t value = 0;

    constexpr TweenTag() = default;
    static TweenTag of(const Object* object) noexcept;
    static constexpr TweenTag of(ObjectId id) noexcept {
        return id.isNone() ? TweenTag{} : TweenTag{Kind::Object, id.packed()};
    }
    static constexpr TweenTag ofInteger(std::int64_t id) noexcept {
        return TweenTag{Kind::Integer, static_cast<std::uint64_t>(id)};
    }
    static TweenTag ofAddress(const void* p) noexcept {
        return p ? TweenTag{Kind::Address, reinterpret_cast<std::uintptr_t>(p)} : TweenTag{};
    }

    constexpr bool isNone() const noexcept { return kind == Kind::None; }
    friend constexpr bool operator==(const TweenTag& a, const TweenTag& b) noexcept {
        return a.kind == b.kind && a.value == b.value;
    }

private:
    constexpr TweenTag(Kind k, std::uint64_t v) : kind(k), value(v) {}
};

}  // namespace quarn::rt
