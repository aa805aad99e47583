#pragma once
// Sizes its object's rect to the object's own layout sizes on each axis it fits: the minimum or the preferred
// size, from a layout group on the object (its children), else its text label, with a layout element's
// overrides. The width is fitted before the height (a text wraps at the width). The anchors are kept.

#include "runtime/ui/LayoutController.h"

namespace quarn::rt {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter final : public LayoutController {
    QUARN_OBJECT(ContentSizeFitter, LayoutController)
public:
    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter& other) = default;

    FitMode horizontalFit() const noexcept { return fit_[0]; }
    // Throws std::invalid_argument for a value that is not a FitMode.
    void setHorizontalFit(FitMode mode) { setFit(0, mode); }
    FitMode verticalFit() const noexcept { return fit_[1]; }
    void setVerticalFit(FitMode mode) { setFit(1, mode); }

    int layoutOrder() const override { return 0; }

protected:
    void applyLayout() override;

private:
    void setFit(int axis, FitMode mode);

    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace quarn::rt
