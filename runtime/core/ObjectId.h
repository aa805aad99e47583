#pragma once
#include <cstdint>
#include <functional>

namespace quarn::rt {

// A generation-checked handle to an engine object. Zero is "none"; a handle whose generation no longer matches
// its slot refers to a destroyed object and resolves to nothing.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr bool isNone() const noexcept { return index == 0; }
    constexpr std::uint64_t packed() const noexcept { return (std::uint64_t(generation) << 32) | index; }
    static constexpr ObjectId fromPacked(std::uint64_t v) noexcept {
        return ObjectId{std::uint32_t(v & 0xffffffffu), std::uint32_t(v >> 32)};
    }
    friend constexpr bool operator==(ObjectId a, ObjectId b) noexcept {
        return a.index == b.index && a.generation == b.generation;
    }
};

}  // namespace quarn::rt

template <>
struct std::hash<quarn::rt::ObjectId> {
    std::size_t operator()(quarn::rt::ObjectId id) const noexcept { return std::hash<std::uint64_t>{}(id.packed()); }
};
