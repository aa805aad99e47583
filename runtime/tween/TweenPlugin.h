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

#include "runtime/core/ObjectTable.h"
#include "runtime/math/Color.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector4.h"

namespace quarn::rt {

class Object;

// The part of a tween that its plugin owns: up to 72 bytes laid out as the plugin likes (start and end values,
// accessor state). States of up to 32 bytes (a float or a Vector3 with small accessors) live in the tween's record;
// larger ones in a slot of the service that the record points to, so the common tween stays small. A plugin always
// reads its state with as<State>(), which picks the place from the state's size.
struct TweenProperty {
    static constexpr std::size_t kSize = 72;
    static constexpr std::size_t kInlineSize = 32;
    // Option bits the generic plugins understand; plugins may use bits from kFirstPluginOption up for their own.
    static constexpr std::uint16_t kRelative = 1u << 0;  // the end value is an offset from the start value
    static constexpr std::uint16_t kSnapping = 1u << 1;  // every component is rounded to a whole number
    static constexpr std::uint16_t kFirstPluginOption = 1u << 8;

    alignas(8) unsigned char bytes[kInlineSize];

    static constexpr bool isInline(std::size_t stateSize) noexcept { return stateSize <= kInlineSize; }

    // Where a state of `stateSize` bytes lives (the out-of-line slot must have been set with setOutOfLine).
    void* storage(std::size_t stateSize) noexcept {
        if (isInline(stateSize)) return bytes;
        void* slot;
        std::memcpy(&slot, bytes, sizeof slot);
        return slot;
    }
    void setOutOfLine(void* slot) noexcept { std::memcpy(bytes, &slot, sizeof slot); }

    template <class T>
    T& as() noexcept {
        static_assert(sizeof(T) <= kSize && alignof(T) <= 8 && std::is_trivially_copyable_v<T>,
                      "a plugin's state must be trivially copyable and fit in 72 bytes");
        return *std::launder(reinterpret_cast<T*>(storage(sizeof(T))));
    }
};

// The dense form of a running float tween: the frame loop blends start + change × eased fraction and hands the
// value to setter `setter` (an id from registerTweenLaneSetter) with `context`, without reading the tween's
// record. Consecutive lane tweens with the same setter go to it in one batch, so the common case costs no indirect
// call per tween: the setter loops over the batch with its own write inlined (see runTweenLaneBatch).
struct TweenFloatLane {
    float start = 0;
    float change = 0;
    std::uint64_t context = 0;
    std::uint16_t setter = 0;
};

// A batch of lane values for one setter. The setter writes items from `at` on, in order, and returns with `at` at
// the first item it did not write: `count` when all are written; with `gone` set when that item's target has gone
// (the tween then stops quietly); or just past an item whose write changed some tween (`*changes` moved), so the
// service looks at the rest again. An exception leaves `at` at the item that threw.
struct TweenLaneBatch {
    const std::uint64_t* contexts = nullptr;
    const float* values = nullptr;
    std::uint32_t count = 0;
    std::uint32_t at = 0;
    bool gone = false;
    const std::uint64_t* changes = nullptr;
    std::uint64_t changesSeen = 0;
};
using TweenLaneSetter = void (*)(TweenLaneBatch& batch);

// The loop every lane setter runs: `set(context, value)` returns false when the target has gone.
template <class Set>
inline void runTweenLaneBatch(TweenLaneBatch& b, Set set) {
    const std::uint64_t* contexts = b.contexts;
    const float* values = b.values;
    const std::uint32_t count = b.count;
    for (std::uint32_t k = b.at; k < count; ++k) {
        b.at = k;
        if (!set(contexts[k], values[k])) {
            b.gone = true;
            return;
        }
        if (*b.changes != b.changesSeen) {
            b.at = k + 1;
            return;
        }
    }
    b.at = count;
}

// Registers a lane setter and returns its id, or 0 when the table is full (the tween then runs on its record).
std::uint16_t registerTweenLaneSetter(TweenLaneSetter setter) noexcept;

// The plugin of a property kind. `capture` runs when the tween starts: it reads the current value as the start
// (and may rework the end, e.g. for relative tweens or rotation modes). `apply` writes the value at `progress`:
// 0 is the start, 1 the end, and values outside 0..1 come from overshooting eases and incremental loops.
// `options` are the tween's option bits. `target` is the tween's target object (null for tweens without one);
// the service has already checked that it is alive.
// `lane` (optional) offers the float lane for a started tween; it returns false when this tween cannot use it.
struct TweenPlugin {
    void (*capture)(TweenProperty& property, std::uint16_t options, Object* target);
    void (*apply)(TweenProperty& property, std::uint16_t options, Object* target, float progress);
    bool (*lane)(TweenProperty& property, std::uint16_t options, ObjectId target, TweenFloatLane& out) = nullptr;
};

// Packing and blending of the value types a generic tween can animate.
template <class V>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
    static float blend(float a, float b, float t) noexcept { return a + (b - a) * t; }
    static float add(float a, float b) noexcept { return a + b; }
    static float snap(float v) noexcept { return roundHalfEven(v); }
};
template <>
struct TweenValueTraits<Vector2> {
    static Vector2 blend(Vector2 a, Vector2 b, float t) noexcept { return Vector2::lerpUnclamped(a, b, t); }
    static Vector2 add(Vector2 a, Vector2 b) noexcept { return a + b; }
    static Vector2 snap(Vector2 v) noexcept { return {roundHalfEven(v.x), roundHalfEven(v.y)}; }
};
template <>
struct TweenValueTraits<Vector3> {
    static Vector3 blend(Vector3 a, Vector3 b, float t) noexcept { return Vector3::lerpUnclamped(a, b, t); }
    static Vector3 add(Vector3 a, Vector3 b) noexcept { return a + b; }
    static Vector3 snap(Vector3 v) noexcept { return {roundHalfEven(v.x), roundHalfEven(v.y), roundHalfEven(v.z)}; }
};
template <>
struct TweenValueTraits<Vector4> {
    static Vector4 blend(Vector4 a, Vector4 b, float t) noexcept { return Vector4::lerpUnclamped(a, b, t); }
    static Vector4 add(Vector4 a, Vector4 b) noexcept { return a + b; }
    static Vector4 snap(Vector4 v) noexcept {
        return {roundHalfEven(v.x), roundHalfEven(v.y), roundHalfEven(v.z), roundHalfEven(v.w)};
    }
};
template <>
struct TweenValueTraits<Color> {
    static Color blend(Color a, Color b, float t) noexcept { return Color::lerpUnclamped(a, b, t); }
    static Color add(Color a, Color b) noexcept { return a + b; }
    static Color snap(Color c) noexcept { return c; }  // colours are not whole numbers
};
template <>
struct TweenValueTraits<Quaternion> {
    // Constant angular speed along the shorter way round.
    static Quaternion blend(Quaternion a, Quaternion b, float t) noexcept {
        return Quaternion::slerpUnclamped(a, b, t);
    }
    // A relative rotation is applied after the start rotation.
    static Quaternion add(Quaternion a, Quaternion b) noexcept { return a * b; }
    static Quaternion snap(Quaternion q) noexcept { return q; }
};

template <class V>
concept TweenableValue = requires(V a, V b) { TweenValueTraits<V>::blend(a, b, 0.5f); };

// A blend that is exactly `a` at progress 0 and exactly `b` at 1 (a + (b - a) × 1 can round away from b).
template <class V, class Blend>
V blendExact(V a, V b, float progress, Blend blend) noexcept {
    if (progress == 1.0f) return b;
    if (progress == 0.0f) return a;
    return blend(a, b, progress);
}
template <class V>
V tweenBlend(V a, V b, float progress) noexcept {
    return blendExact(a, b, progress, &TweenValueTraits<V>::blend);
}

namespace detail {

template <class V, class Access>
struct AccessorState {
    V start;
    V end;
    Access access;
};

// Generic plugin over a getter/setter pair kept in the property. Target is the object type the accessors take
// (void for accessors that take nothing).
template <class Target, class V, class Access>
struct AccessorPlugin {
    using State = AccessorState<V, Access>;
    static void capture(TweenProperty& p, std::uint16_t options, Object* target) {
        State& s = p.as<State>();
        V v;
        if constexpr (std::is_void_v<Target>) {
            v = static_cast<V>(s.access.get());
        } else {
            v = static_cast<V>(std::invoke(s.access.get, *static_cast<Target*>(target)));
        }
        if (options & TweenProperty::kRelative) s.end = TweenValueTraits<V>::add(v, s.end);
        s.start = v;
    }
    static void apply(TweenProperty& p, std::uint16_t options, Object* target, float progress) {
        State& s = p.as<State>();
        V v = tweenBlend(s.start, s.end, progress);
        if (options & TweenProperty::kSnapping) v = TweenValueTraits<V>::snap(v);
        if constexpr (std::is_void_v<Target>) {
            s.access.set(v);
        } else {
            std::invoke(s.access.set, *static_cast<Target*>(target), v);
        }
    }
    // Float tweens whose setter fits in the lane's context: a setter capturing at most 8 bytes (no target), or a
    // setter that captures nothing and takes the target, which the lane finds again by its id.
    using Setter = decltype(Access::set);
    static void laneSetterFree(TweenLaneBatch& batch) {
        runTweenLaneBatch(batch, [](std::uint64_t context, float value) {
            alignas(Setter) unsigned char bytes[sizeof(Setter)];
            std::memcpy(bytes, &context, sizeof(Setter));
            (*std::launder(reinterpret_cast<Setter*>(bytes)))(value);
            return true;
        });
    }
    static void laneSetterOnTarget(TweenLaneBatch& batch) {
        runTweenLaneBatch(batch, [](std::uint64_t context, float value) {
            Object* o = ObjectTable::resolve(ObjectId::fromPacked(context));
            if (!o) return false;
            if constexpr (!std::is_void_v<Target> && std::is_default_constructible_v<Setter>) {
                std::invoke(Setter{}, *static_cast<Target*>(o), value);
            }
            return true;
        });
    }
    static bool lane(TweenProperty& p, std::uint16_t options, ObjectId target, TweenFloatLane& out) {
        if constexpr (!std::is_same_v<V, float>) {
            return false;
        } else {
            if (options & TweenProperty::kSnapping) return false;
            State& s = p.as<State>();
            out.start = s.start;
            out.change = s.end - s.start;
            if constexpr (std::is_void_v<Target>) {
                if constexpr (sizeof(Setter) <= sizeof(std::uint64_t)) {
                    static const std::uint16_t id = registerTweenLaneSetter(&laneSetterFree);
                    out.context = 0;
                    std::memcpy(&out.context, &s.access.set, sizeof(Setter));
                    out.setter = id;
                    return id != 0;
                } else {
                    return false;
                }
            } else if constexpr (std::is_empty_v<Setter> && std::is_default_constructible_v<Setter>) {
                static const std::uint16_t id = registerTweenLaneSetter(&laneSetterOnTarget);
                out.context = target.packed();
                out.setter = id;
                return id != 0;
            } else {
                return false;
            }
        }
    }
    static constexpr TweenPlugin plugin{&capture, &apply, &lane};
};

template <class G, class S>
struct AccessorPair {
    G get;
    S set;
};

}  // namespace detail

}  // namespace quarn::rt
