#pragma once
// Fits its object's rect to the device's safe area (the screen without the notch and rounded-corner insets of
// the engine's settings): the anchors become the safe area's fractions of the parent, which should cover the
// screen (a child of a root screen-space canvas), and the offsets zero. Other rects and layout groups anchor
// inside it. It follows the safe area when the screen or its insets change.

#include "runtime/ui/LayoutController.h"

namespace quarn::rt {

class SafeAreaRect final : public LayoutController {
    QUARN_OBJECT(SafeAreaRect, LayoutController)
public:
    SafeAreaRect() = default;
    SafeAreaRect(const SafeAreaRect& other) = default;

    void onEnable() override;
    void onDisable() override;

    // Layouts inside it are laid out after it.
    int layoutOrder() const override { return 0; }

protected:
    void applyLayout() override;
};

}  // namespace quarn::rt
