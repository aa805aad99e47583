#pragma once
// Tween shortcuts for scene objects: position, rotation and scale. Each makes a tween in the current engine's
// tween service whose target (and tag) is the object; the tween stops quietly if the object is destroyed.
#include <cstdint>

#include "runtime/math/Vector3.h"
#include "runtime/tween/Tween.h"

namespace quarn::rt {

class SceneObject;

// How a rotation tween reaches Euler angles.
enum class RotateMode : std::uint8_t {
    // The shortest turn from the current rotation to the end rotation (0 -> 270 about z turns -90).
    Shortest,
    // Each Euler angle runs from its current value (as read, 0..360) to the given one without wrapping, so
    // 0 -> 270 turns +270 and 0 -> 720 spins twice.
    FastBeyond360,
};

class SceneTweens {
public:
    // Local (parent-space) or world position; `snapping` rounds every coordinate to a whole number.
    static Tween moveLocal(SceneObject& object, Vector3 end, float duration, bool snapping = false);
    static Tween moveLocalX(SceneObject& object, float end, float duration, bool snapping = false);
    static Tween moveLocalY(SceneObject& object, float end, float duration, bool snapping = false);
    static Tween moveLocalZ(SceneObject& object, float end, float duration, bool snapping = false);
    static Tween move(SceneObject& object, Vector3 end, float duration, bool snapping = false);
    static Tween moveX(SceneObject& object, float end, float duration, bool snapping = false);
    static Tween moveY(SceneObject& object, float end, float duration, bool snapping = false);
    static Tween moveZ(SceneObject& object, float end, float duration, bool snapping = false);

    // Local or world rotation to Euler angles in degrees (z, then x, then y).
    static Tween rotateLocal(SceneObject& object, Vector3 endEulerAngles, float duration,
                             RotateMode mode = RotateMode::Shortest);
    static Tween rotate(SceneObject& object, Vector3 endEulerAngles, float duration,
                        RotateMode mode = RotateMode::Shortest);

    // Local scale to a vector, or to the same value on all three axes.
    static Tween scale(SceneObject& object, Vector3 end, float duration);
    static Tween scale(SceneObject& object, float uniformEnd, float duration);
};

}  // namespace quarn::rt
