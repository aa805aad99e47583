#pragma once
// Blinks an image: its alpha steps between 1 and 0 `blinkCount` times over the play's duration, instantly at each
// step (no easing). It shows at once, then toggles at d/(n-1), 2d/(n-1), ..., d.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class Image;
class Mask;
}  // namespace quarn::rt

namespace quarn {

class UIBlinkTweener : public UITweenerBase {
    QUARN_OBJECT(UIBlinkTweener, UITweenerBase)
public:
    UIBlinkTweener() = default;

    rt::Ref<rt::Image> target;
    int blinkCount = 3;
    rt::Ref<rt::Mask> mask;

    // Image colour := the current red, green and blue with alpha 0 (with a target); if `mask` is empty, the own
    // stencil mask.
    void init() override;
    // A group of instant alpha steps (see the class comment); with blinkCount 1 one step to alpha 1, with 0 or
    // less an empty group. The easing code is not used.
    rt::Tween play(float duration) override;

    // Authoring reset: the own image and the own stencil mask.
    void reset() override;

protected:
    void recomputeValues() override {}
};

}  // namespace quarn
