#pragma once
// Fills an image from `from` to `to` (fill amount 0..1). Unlike the other tweeners, play sets the start state
// itself, so it always starts at `from`.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class Image;
class Mask;
}  // namespace quarn::rt

namespace quarn {

class UIFilledImageTweener : public UITweenerBase {
    QUARN_OBJECT(UIFilledImageTweener, UITweenerBase)
public:
    UIFilledImageTweener() = default;

    rt::Ref<rt::Image> target;
    float from = 0;
    float to = 1;

    // Nothing once the own object is gone; fill amount := from (with a target); if no mask is known yet, the
    // own stencil mask.
    void init() override;
    // Switches the mask on if set; fill amount := from; fill-amount tween of the target to `to`.
    rt::Tween play(float duration) override;

    // Authoring reset: the own image and the own stencil mask.
    void reset() override;

    // The stencil mask init found, or null.
    rt::Mask* currentMask() const;

protected:
    // from, to := 1, 0 when isReverse, else 0, 1.
    void recomputeValues() override;

private:
    rt::Ref<rt::Mask> mask_;
};

}  // namespace quarn
