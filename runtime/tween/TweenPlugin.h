#pragma once
// How a tween reads and writes the property it animates. A plugin is a pair of plain functions; the tween keeps
// the start and end values and up to 32 bytes of accessor state inline, so a tween of any property kind is one
// fixed-size record and creating one allocates nothing. Shortcuts for a new property kind are a getter and a
// setter handed to TweenService::to (see SceneTweens.h for examples).
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "runtime/math/Color.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector4.h"

namespace quarn::rt {

class Object;

// Up to four floats: a float, a vector, a colour or a quaternion, by the plugin's reading.
struct TweenValue {
    float x = 0, y = 0, z = 0, w = 0;
};

// The part of a tween that its plugin reads and writes.
struct TweenProperty {
    static constexpr std::size_t kStorageSize = 32;
    // Option bits the generic plugins understand; plugins may use bits from kFirstPluginOption up for their own.
    static constexpr std::uint32_t kRelative = 1u << 0;  // the end value is an offset from the start value
    static constexpr std::uint32_t kSnapping = 1u << 1;  // every component is rounded to a whole number
    static constexpr std::uint32_t kFirstPluginOption = 1u << 8;

    TweenValue start;
    TweenValue end;
    std::uint32_t options = 0;
    alignas(8) unsigned char storage[kStorageSize];

    template <class T>
    T& state() noexcept {
        static_assert(sizeof(T) <= kStorageSize && alignof(T) <= 8 && std::is_trivially_copyable_v<T>);
        return *std::launder(reinterpret_cast<T*>(storage));
    }
    bool has(std::uint32_t option) const noexcept { return (options & option) != 0; }
};

// The plugin of a property kind. `capture` runs when the tween starts: it reads the current value into
// `start` (and may rework `end`, e.g. for relative tweens or rotation modes). `apply` writes the value at
// `progress`: 0 is the start, 1 the end, and values outside 0..1 come from overshooting eases and incremental
// loops. `target` is the tween's target object (null for tweens without one); the service has already
// checked that it is alive.
struct TweenPlugin {
    void (*capture)(TweenProperty& property, Object* target);
    void (*apply)(TweenProperty& property, Object* target, float progress);
};

// Packing and blending of the value types a generic tween can animate.
template <class V>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
    static TweenValue pack(float v) noexcept { return {v, 0, 0, 0}; }
    static float unpack(const TweenValue& v) noexcept { return v.x; }
    static float blend(float a, float b, float t) noexcept { return a + (b - a) * t; }
    static float add(float a, float b) noexcept { return a + b; }
    static float snap(float v) noexcept { return roundHalfEven(v); }
};
template <>
struct TweenValueTraits<Vector2> {
    static TweenValue pack(Vector2 v) noexcept { return {v.x, v.y, 0, 0}; }
    static Vector2 unpack(const TweenValue& v) noexcept { return {v.x, v.y}; }
    static Vector2 blend(Vector2 a, Vector2 b, float t) noexcept { return Vector2::lerpUnclamped(a, b, t); }
    static Vector2 add(Vector2 a, Vector2 b) noexcept { return a + b; }
    static Vector2 snap(Vector2 v) noexcept { return {roundHalfEven(v.x), roundHalfEven(v.y)}; }
};
template <>
struct TweenValueTraits<Vector3> {
    static TweenValue pack(Vector3 v) noexcept { return {v.x, v.y, v.z, 0}; }
    static Vector3 unpack(const TweenValue& v) noexcept { return {v.x, v.y, v.z}; }
    static Vector3 blend(Vector3 a, Vector3 b, float t) noexcept { return Vector3::lerpUnclamped(a, b, t); }
    static Vector3 add(Vector3 a, Vector3 b) noexcept { return a + b; }
    static Vector3 snap(Vector3 v) noexcept { return {roundHalfEven(v.x), roundHalfEven(v.y), roundHalfEven(v.z)}; }
};
template <>
struct TweenValueTraits<Vector4> {
    static TweenValue pack(Vector4 v) noexcept { return {v.x, v.y, v.z, v.w}; }
    static Vector4 unpack(const TweenValue& v) noexcept { return {v.x, v.y, v.z, v.w}; }
    static Vector4 blend(Vector4 a, Vector4 b, float t) noexcept { return Vector4::lerpUnclamped(a, b, t); }
    static Vector4 add(Vector4 a, Vector4 b) noexcept { return a + b; }
    static Vector4 snap(Vector4 v) noexcept {
        return {roundHalfEven(v.x), roundHalfEven(v.y), roundHalfEven(v.z), roundHalfEven(v.w)};
    }
};
template <>
struct TweenValueTraits<Color> {
    static TweenValue pack(Color c) noexcept { return {c.r, c.g, c.b, c.a}; }
    static Color unpack(const TweenValue& v) noexcept { return {v.x, v.y, v.z, v.w}; }
    static Color blend(Color a, Color b, float t) noexcept { return Color::lerpUnclamped(a, b, t); }
    static Color add(Color a, Color b) noexcept { return a + b; }
    static Color snap(Color c) noexcept { return c; }  // colours are not whole numbers
};
template <>
struct TweenValueTraits<Quaternion> {
    static TweenValue pack(Quaternion q) noexcept { return {q.x, q.y, q.z, q.w}; }
    static Quaternion unpack(const TweenValue& v) noexcept { return {v.x, v.y, v.z, v.w}; }
    // Constant angular speed along the shorter way round.
    static Quaternion blend(Quaternion a, Quaternion b, float t) noexcept {
        return Quaternion::slerpUnclamped(a, b, t);
    }
    // A relative rotation is applied after the start rotation.
    static Quaternion add(Quaternion a, Quaternion b) noexcept { return a * b; }
    static Quaternion snap(Quaternion q) noexcept { return q; }
};

template <class V>
concept TweenableValue = requires { TweenValueTraits<V>::pack; };

namespace detail {

// Generic plugin over a getter/setter pair kept in the property's storage. Target is the object type the accessors
// take (void for accessors that take nothing).
template <class Target, class V, class Access>
struct AccessorPlugin {
    static void capture(TweenProperty& p, Object* target) {
        Access& a = p.state<Access>();
        V v;
        if constexpr (std::is_void_v<Target>) {
            v = static_cast<V>(a.get());
        } else {
            v = static_cast<V>(std::invoke(a.get, *static_cast<Target*>(target)));
        }
        p.start = TweenValueTraits<V>::pack(v);
        if (p.has(TweenProperty::kRelative)) {
            p.end = TweenValueTraits<V>::pack(TweenValueTraits<V>::add(v, TweenValueTraits<V>::unpack(p.end)));
        }
    }
    static void apply(TweenProperty& p, Object* target, float progress) {
        Access& a = p.state<Access>();
        V v = TweenValueTraits<V>::blend(TweenValueTraits<V>::unpack(p.start), TweenValueTraits<V>::unpack(p.end),
                                          progress);
        if (p.has(TweenProperty::kSnapping)) v = TweenValueTraits<V>::snap(v);
        if constexpr (std::is_void_v<Target>) {
            a.set(v);
        } else {
            std::invoke(a.set, *static_cast<Target*>(target), v);
        }
    }
    static constexpr TweenPlugin plugin{&capture, &apply};
};

template <class G, class S>
struct AccessorPair {
    G get;
    S set;
};

}  // namespace detail

}  // namespace quarn::rt
