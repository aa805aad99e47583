#pragma once
// Fades the colour alpha of an image or text label from `from` to `to`, switching on a stencil mask (if it has
// one) when it plays.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class Graphic;
class Mask;
}  // namespace quarn::rt

namespace quarn {

class UIFadeTweener : public UITweenerBase {
    QUARN_OBJECT(UIFadeTweener, UITweenerBase)
public:
    UIFadeTweener() = default;

    float from = 0;
    float to = 1;
    rt::Ref<rt::Graphic> target;
    rt::Ref<rt::Mask> mask;

    // Colour := the current red, green and blue with alpha `from` (skipped without a target); then, if `mask`
    // is empty, the stencil mask of the own object (which may stay empty).
    void init() override;
    // Switches the mask on if set (it never switches it off); alpha tween of the target's colour to `to`.
    rt::Tween play(float duration) override;

    // Authoring reset: the own graphic and the own stencil mask.
    void reset() override;

protected:
    // from, to := 1, 0 when isReverse, else 0, 1.
    void recomputeValues() override;
};

}  // namespace quarn
