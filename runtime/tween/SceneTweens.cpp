#include "runtime/tween/SceneTweens.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"

namespace quarn::rt {

namespace {
Tween snapped(Tween t, bool snapping) {
    if (snapping) t.setSnapping(true);
    return t;
}

constexpr std::uint32_t kWorld = TweenProperty::kFirstPluginOption;
constexpr std::uint32_t kBeyond360 = TweenProperty::kFirstPluginOption << 1;

Quaternion currentRotation(const TweenProperty& p, const SceneObject& o) {
    return p.has(kWorld) ? o.rotation() : o.localRotation();
}

// Shortest: start and end are quaternions and the turn is a slerp. Beyond 360: start and end are Euler angles
// blended per axis. `end` holds the requested Euler angles until the tween starts.
void captureRotation(TweenProperty& p, Object* target) {
    const auto& o = *static_cast<SceneObject*>(target);
    const Quaternion q = currentRotation(p, o);
    const Vector3 endEuler{p.end.x, p.end.y, p.end.z};
    if (p.has(kBeyond360)) {
        const Vector3 startEuler = q.eulerAngles();
        p.start = TweenValueTraits<Vector3>::pack(startEuler);
        if (p.has(TweenProperty::kRelative)) p.end = TweenValueTraits<Vector3>::pack(startEuler + endEuler);
        return;
    }
    p.start = TweenValueTraits<Quaternion>::pack(q);
    const Quaternion end = p.has(TweenProperty::kRelative) ? q * Quaternion::euler(endEuler) : Quaternion::euler(endEuler);
    p.end = TweenValueTraits<Quaternion>::pack(end);
}

void applyRotation(TweenProperty& p, Object* target, float progress) {
    auto& o = *static_cast<SceneObject*>(target);
    Quaternion q;
    if (p.has(kBeyond360)) {
        q = Quaternion::euler(Vector3::lerpUnclamped(TweenValueTraits<Vector3>::unpack(p.start),
                                                     TweenValueTraits<Vector3>::unpack(p.end), progress));
    } else {
        q = Quaternion::slerpUnclamped(TweenValueTraits<Quaternion>::unpack(p.start),
                                       TweenValueTraits<Quaternion>::unpack(p.end), progress);
    }
    if (p.has(kWorld)) {
        o.setRotation(q);
    } else {
        o.setLocalRotation(q);
    }
}

constexpr TweenPlugin kRotationPlugin{&captureRotation, &applyRotation};

Tween rotation(SceneObject& object, Vector3 end, float duration, RotateMode mode, bool world) {
    std::uint32_t options = (world ? kWorld : 0u) | (mode == RotateMode::FastBeyond360 ? kBeyond360 : 0u);
    return TweenService::current().make(kRotationPlugin, &object, TweenValueTraits<Vector3>::pack(end), duration,
                                        nullptr, 0, options);
}
}  // namespace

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
                           Vector3 p = o.localPosition();
                           p.z = z;
                           o.setLocalPosition(p);
                       },
                       end, duration),
                   snapping);
}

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
    return scale(object, Vector3(uniformEnd, uniformEnd, uniformEnd), duration);
}

}  // namespace quarn::rt
