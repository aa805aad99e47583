#pragma once
// One thing a UI raycast found under a screen point. Results come topmost first; `index` is the position in that
// list (0 = the topmost hit).

#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

class SceneObject;
class Graphic;
class Canvas;
class Camera;

struct RaycastResult {
    Ref<SceneObject> object;    // the scene object of the graphic that was hit
    Ref<Graphic> graphic;       // the graphic that was hit
    Ref<Canvas> canvas;         // the root canvas the graphic belongs to
    Ref<Camera> eventCamera;    // the camera the canvas is seen through; empty for an overlay canvas
    Vector2 screenPosition;     // the screen point that was cast, in pixels
    Vector3 worldPosition;      // where the ray met the graphic's plane
    Vector3 worldNormal;        // the plane's normal, facing the viewer
    float distance = 0;         // along the camera ray from its start on the near plane (0 for overlay canvases)
    int index = 0;              // place in the result list, topmost first
    int depth = 0;              // draw order within the root canvas: later siblings and deeper objects are higher
    int sortingOrder = 0;       // the root canvas's sorting order

    bool isValid() const noexcept { return ObjectTable::resolve(object.id()) != nullptr; }
    void clear() noexcept { *this = RaycastResult{}; }
};

}  // namespace quarn::rt
