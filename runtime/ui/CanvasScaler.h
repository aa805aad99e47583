#pragma once
// Sets the scale factor of the root canvas on its object from the screen: a constant factor (one canvas unit is
// `scaleFactor` pixels whatever the screen), or scaling with the screen against a reference resolution, matching
// its width (0), its height (1) or a blend between them. The blend is taken on a logarithmic scale, so a screen
// twice as wide and half as high as the reference keeps a factor of 1 at a match of 0.5.
//
// It reads the screen only when the screen or its own settings changed (the UI service watches the screen).

#include "runtime/math/Vector2.h"
#include "runtime/ui/LayoutController.h"

namespace quarn::rt {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public LayoutController {
    QUARN_OBJECT(CanvasScaler, LayoutController)
public:
    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler& other) = default;

    CanvasScaleMode scaleMode() const noexcept { return mode_; }
    // Throws std::invalid_argument for a value that is not a CanvasScaleMode.
    void setScaleMode(CanvasScaleMode mode);
    // The factor of constant pixel size; throws unless finite and above 0.
    float scaleFactor() const noexcept { return scaleFactor_; }
    void setScaleFactor(float factor);
    // Throws unless both sides are finite and above 0.
    const Vector2& referenceResolution() const noexcept { return reference_; }
    void setReferenceResolution(Vector2 size);
    // 0 matches the width, 1 the height; throws outside 0..1.
    float matchWidthOrHeight() const noexcept { return match_; }
    void setMatchWidthOrHeight(float match);

    // The factor these settings give a screen of `screen` pixels.
    float scaleFor(Vector2 screen) const;

    void onEnable() override;
    void onDisable() override;

protected:
    void applyLayout() override;

private:
    CanvasScaleMode mode_ = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    Vector2 reference_{1080.0f, 1920.0f};
    float match_ = 0.0f;
};

}  // namespace quarn::rt
