#pragma once
// What the two screen-space followers share: the element that is moved (rect), the 3D object it is placed over
// (target), the camera that renders the target, the canvas that holds the element, and an offset; how the
// camera and the canvas are resolved; and the placement of a world point in the canvas's space. Scripts see the
// followers' own classes, whose registered base is Component.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class Camera;
class Canvas;
class SceneObject;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class ScreenFollower : public rt::Component {
    QUARN_OBJECT(ScreenFollower, rt::Component)
public:
    rt::Ref<rt::UiRect> rect;            // the element that is moved
    rt::Ref<rt::SceneObject> target;     // the 3D object whose world position is followed
    rt::Ref<rt::Camera> targetCamera;    // renders the target; unset: the main camera, resolved by startTrace()
    rt::Ref<rt::Canvas> canvas;          // holds rect; unset: the nearest canvas above, resolved by startTrace()
    rt::Vector2 offset;                  // screen pixels on an overlay canvas, the canvas's local units otherwise

    // The authoring reset: rect becomes the component's own rectangle.
    void reset() override;

protected:
    ScreenFollower() = default;
    ScreenFollower(const ScreenFollower&) = default;

    // Fills an unset targetCamera with the main camera and an unset canvas with the nearest one on this object
    // or above. False, with "targetCamera is null" or "no canvas in parent" logged as an error, when one is
    // still missing.
    bool resolve();
    // Projects `world` to the screen with targetCamera (its x and y when there is none), casts the ray through
    // that screen point from the canvas's camera onto the canvas's plane, and sets the element's local position
    // to the hit in the canvas rect's local units (the origin when the ray misses) plus offset.
    void placeInCanvas(rt::UiRect& element, rt::Canvas& where, const rt::Vector3& world) const;
    // Sets the element's world position, as SceneObject::setPosition does.
    void placeInWorld(rt::UiRect& element, const rt::Vector3& world) const;
    // The screen point of `world` seen by targetCamera.
    rt::Vector3 project(const rt::Vector3& world) const;
};

}  // namespace quarn
