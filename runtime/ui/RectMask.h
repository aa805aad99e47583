#pragma once
// The rectangle kind of clipping mask: descendants (and graphics on its own object) are drawn and hit only
// inside its UiRect. Switching it off (enabled = false) lifts the clipping.

#include "runtime/core/Component.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class Camera;
class UiRect;

class RectMask final : public Component {
    QUARN_OBJECT(RectMask, Component)
public:
    RectMask() = default;

    UiRect* uiRect() const;
    // True when the screen point is inside the mask's rect (or the mask has no rect).
    bool isRaycastLocationValid(Vector2 screen, const Camera* eventCamera) const;
    // The mask's rect in the local units of the root canvas above it (world x, y without a canvas).
    Rect canvasRect() const;

    // The intersection of the rects of every enabled rectangle mask on `object` and its ancestors, in the root
    // canvas's local units. False when no such mask exists (nothing clips).
    static bool clipRectFor(const SceneObject& object, Rect& out);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace quarn::rt
