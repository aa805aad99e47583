/*
 * Makes tweens that move, turn or scale a scene object. Position and scale tweens give the current
 * service a getter, a setter and an end value. Rotation goes through a plugin instead: rotation()
 * puts the requested angles into a RotationState, captureRotation turns them into a start and an
 * end, and applyRotation blends the two and writes the result. The option bits chosen in
 * rotation() must stay the same for both plugin steps, because they decide whether the state holds
 * quaternions or angles and which space it refers to.
 */
#include "runtime/tween/SceneTweens.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"

namespace quarn::rt {

namespace {
// The handle is passed by value, but it refers to the same tween record, so setting the option on
// this copy affects the tween itself.
Tween snapped(Tween t, bool snapping) {
    if (snapping) t.setSnapping(true);
    return t;
}

// Both bits travel in the same options word as TweenProperty::kRelative, so they start at
// kFirstPluginOption, and the shift gives the second one a bit of its own.
constexpr std::uint16_t kWorld = TweenProperty::kFirstPluginOption;
constexpr std::uint16_t kBeyond360 = TweenProperty::kFirstPluginOption << 1;

// Until the tween starts, `end` holds the requested Euler angles. Shortest: start and end become quaternions and
// the turn is a slerp. Beyond 360: start and end are Euler angles blended per axis.
struct RotationState {
    // Four floats fit either form: x, y, z, w of a quaternion, or three Euler angles followed by
    // an unused 0.
    float start[4];
    float end[4];
};

Quaternion quaternionOf(const float* v) { return {v[0], v[1], v[2], v[3]}; }
Vector3 vectorOf(const float* v) { return {v[0], v[1], v[2]}; }
void store(float* out, Quaternion q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
void store(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0;
}

// Replaces the requested angles in `end` with the real end point, so it must run only once per
// tween. In shortest mode a second run would read quaternion components as degrees, and in
// relative beyond-360 mode it would add the start again.
void captureRotation(TweenProperty& p, std::uint16_t options, Object* target) {
    RotationState& s = p.as<RotationState>();
    const auto& o = *static_cast<SceneObject*>(target);
    const Quaternion q = (options & kWorld) ? o.rotation() : o.localRotation();
    const Vector3 endEuler = vectorOf(s.end);
    const bool relative = (options & TweenProperty::kRelative) != 0;
    if (options & kBeyond360) {
        const Vector3 startEuler = q.eulerAngles();
        store(s.start, startEuler);
        // A start of 90 about z with a relative 720 ends at 810, which is still two whole turns
        // after blending.
        if (relative) store(s.end, startEuler + endEuler);
        return;
    }
    store(s.start, q);
    // The relative turn is multiplied on the right of the start rotation; swapping the operands
    // generally gives a different turn.
    store(s.end, relative ? q * Quaternion::euler(endEuler) : Quaternion::euler(endEuler));
}

// Computes each rotation from the fixed start and end, not from the object's current rotation, so
// rounding errors do not build up from frame to frame. Halfway from 0 to 270 about z, the
// beyond-360 branch gives 135, while the slerp takes the short way and gives -45. Both blends are
// unclamped so that an ease which overshoots can carry the object past the end.
void applyRotation(TweenProperty& p, std::uint16_t options, Object* target, float progress) {
    RotationState& s = p.as<RotationState>();
    auto& o = *static_cast<SceneObject*>(target);
    const Quaternion q = (options & kBeyond360)
                             ? Quaternion::euler(blendExact(vectorOf(s.start), vectorOf(s.end), progress,
                                                            &Vector3::lerpUnclamped))
                             : blendExact(quaternionOf(s.start), quaternionOf(s.end), progress,
                                          &Quaternion::slerpUnclamped);
    // Must match the space captureRotation read from, or the object would jump as soon as the
    // tween starts under a rotated parent.
    if (options & kWorld) {
        o.setRotation(q);
    } else {
        o.setLocalRotation(q);
    }
}

constexpr TweenPlugin kRotationPlugin{&captureRotation, &applyRotation};

Tween rotation(SceneObject& object, Vector3 end, float duration, RotateMode mode, bool world) {
    const auto options = static_cast<std::uint16_t>((world ? kWorld : 0u) | (mode == RotateMode::FastBeyond360 ? kBeyond360 : 0u));
    // Only `end` is filled here. `start` stays zero until captureRotation reads the object, so the
    // turn begins from the rotation found at that moment, not at this call.
    RotationState state{};
    store(state.end, end);
    // The plugin functions cast the target back to SceneObject, so this plugin must only be given
    // scene objects.
    return TweenService::current().make(kRotationPlugin, &object, duration, &state, sizeof state, options);
}
}  // namespace

// The lambdas capture nothing and receive the object as an argument, so they hold no reference of
// their own to it.
Tween SceneTweens::moveLocal(SceneObject& object, Vector3 end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.localPosition(); },
                       [](SceneObject& o, Vector3 v) { o.setLocalPosition(v); }, end, duration),
                   snapping);
}

Tween SceneTweens::moveLocalX(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.localPosition().x; },
                       [](SceneObject& o, float x) {
                           // Reads the position again on every write and changes one axis, so a
                           // moveLocalY or moveLocalZ running on the same object keeps its effect.
                           Vector3 p = o.localPosition();
                           p.x = x;
                           o.setLocalPosition(p);
                       },
                       end, duration),
                   snapping);
}

Tween SceneTweens::moveLocalY(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.localPosition().y; },
                       [](SceneObject& o, float y) {
                           // Takes x and z fresh from the object, so only y belongs to this tween.
                           Vector3 p = o.localPosition();
                           p.y = y;
                           o.setLocalPosition(p);
                       },
                       end, duration),
                   snapping);
}

Tween SceneTweens::moveLocalZ(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.localPosition().z; },
                       [](SceneObject& o, float z) {
                           // Takes x and y fresh from the object, so only z belongs to this tween.
                           Vector3 p = o.localPosition();
                           p.z = z;
                           o.setLocalPosition(p);
                       },
                       end, duration),
                   snapping);
}

// The end is a point in world space, so a parent that moves during the tween does not shift the
// goal.
Tween SceneTweens::move(SceneObject& object, Vector3 end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.position(); },
                       [](SceneObject& o, Vector3 v) { o.setPosition(v); }, end, duration),
                   snapping);
}

Tween SceneTweens::moveX(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.position().x; },
                       [](SceneObject& o, float x) {
                           // Under a rotated parent, a change in world x alone can alter all three
                           // local coordinates, so the whole world position is read and written
                           // back.
                           Vector3 p = o.position();
                           p.x = x;
                           o.setPosition(p);
                       },
                       end, duration),
                   snapping);
}

Tween SceneTweens::moveY(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.position().y; },
                       [](SceneObject& o, float y) {
                           // World x and z are read at each write and put back unchanged.
                           Vector3 p = o.position();
                           p.y = y;
                           o.setPosition(p);
                       },
                       end, duration),
                   snapping);
}

Tween SceneTweens::moveZ(SceneObject& object, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       object, [](const SceneObject& o) { return o.position().z; },
                       [](SceneObject& o, float z) {
                           // World x and y are read at each write and put back unchanged.
                           Vector3 p = o.position();
                           p.z = z;
                           o.setPosition(p);
                       },
                       end, duration),
                   snapping);
}

Tween SceneTweens::rotateLocal(SceneObject& object, Vector3 endEulerAngles, float duration, RotateMode mode) {
    return rotation(object, endEulerAngles, duration, mode, false);
}

Tween SceneTweens::rotate(SceneObject& object, Vector3 endEulerAngles, float duration, RotateMode mode) {
    return rotation(object, endEulerAngles, duration, mode, true);
}

Tween SceneTweens::scale(SceneObject& object, Vector3 end, float duration) {
    return TweenService::current().to(
        object, [](const SceneObject& o) { return o.localScale(); },
        [](SceneObject& o, Vector3 v) { o.setLocalScale(v); }, end, duration);
}

Tween SceneTweens::scale(SceneObject& object, float uniformEnd, float duration) {
    // Only the end is uniform; each axis starts from its own scale. Going from (1, 2, 4) to 2, the
    // halfway point is (1.5, 2, 3).
    return scale(object, Vector3(uniformEnd, uniformEnd, uniformEnd), duration);
}

}  // namespace quarn::rt
