/*
 * Animates a rect's size delta between two stored sizes, which recomputeValues derives from the
 * size the rect has at that moment. init puts the rect at the start size and looks up the mask;
 * play then switches the mask on and tweens to the end size. Since init changes the very size that
 * recomputeValues measures, recompute only while the rect has its full size.
 */
#include "layer/ui/tween/UIDeltaSizeTweener.h"

#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

// A field added to the class must be added to this list by hand, or copies get its default value.
UIDeltaSizeTweener::UIDeltaSizeTweener(const UIDeltaSizeTweener& other)
    : UITweenerBase(other),
      target(other.target),
      originSize(other.originSize),
      targetSize(other.targetSize),
      direction(other.direction),
      mask_(other.mask_) {}

void UIDeltaSizeTweener::init() {
    if (rt::UiRect* rect = target.get()) rect->setSizeDelta(originSize);
    rt::Component* found = owner().getComponent<rt::RectMask>();
    if (!found) found = owner().getComponent<rt::Mask>();
    mask_ = found;
}

rt::Tween UIDeltaSizeTweener::play(float duration) {
    const rt::Ease e = ease();
    if (rt::Component* m = mask_.get()) m->setEnabled(true);
    currentTween = rt::UiTweens::sizeDelta(required(target, "target"), targetSize, duration, false).setEase(e);
    return currentTween;
}

void UIDeltaSizeTweener::reset() {
    target = owner().getComponent<rt::UiRect>();
    recomputeValues();
}

void UIDeltaSizeTweener::recomputeValues() {
    const bool known = direction == eDirection::Horizontal || direction == eDirection::Vertical ||
                       direction == eDirection::Both || direction == eDirection::CenterStretch;
    rt::UiRect* rect = target.get();
    if (!known || !rect) return;
    const rt::Vector2 full = rect->sizeDelta();
    rt::Vector2 collapsed;
    switch (direction) {
        case eDirection::Horizontal: collapsed = {0, full.y}; break;
        case eDirection::Vertical: collapsed = {full.x, 0}; break;
        // A centre stretch grows from nothing to the size the rect has now, as Both does. (Growing it to
        // nothing, or collapsing the rect here, would leave a rect that never shows.)
        default: collapsed = {0, 0}; break;
    }
    // A rect of 200 by 50 with Horizontal goes from (0, 50) to (200, 50); isReverse swaps the two.
    originSize = isReverse ? full : collapsed;
    targetSize = isReverse ? collapsed : full;
}

}  // namespace quarn
