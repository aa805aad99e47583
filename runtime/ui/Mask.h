#pragma once
// The stencil kind of clipping mask: descendants are drawn only where the graphic on the mask's own object
// draws (its shape), and that graphic itself is shown only when showMaskGraphic is set. For pointer hits the
// shape counts as the graphic's whole rect: a point outside the mask's UiRect hits nothing below it. Switching
// it off (enabled = false) lifts the clipping.

#include "runtime/core/Component.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class Camera;
class Graphic;

class Mask final : public Component {
    QUARN_OBJECT(Mask, Component)
public:
    Mask() = default;

    bool showMaskGraphic() const noexcept { return showMaskGraphic_; }
    void setShowMaskGraphic(bool value);
    // The graphic on the mask's own object that gives the shape; null when there is none (then nothing clips).
    Graphic* graphic() const;
    bool maskEnabled() const;

    bool isRaycastLocationValid(Vector2 screen, const Camera* eventCamera) const;

    void onEnable() override;
    void onDisable() override;

private:
    bool showMaskGraphic_ = true;
};

}  // namespace quarn::rt
