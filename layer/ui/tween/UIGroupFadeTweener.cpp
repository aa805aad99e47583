/*
 * Fades a group fader between two alphas, with isReverse choosing the direction in
 * recomputeValues. init places the start alpha; play gives the tween only the end alpha, so it
 * relies on init having run.
 */
#include "layer/ui/tween/UIGroupFadeTweener.h"

#include "runtime/tween/UiTweens.h"
#include "runtime/ui/GroupFader.h"

namespace quarn {

void UIGroupFadeTweener::init() {
    if (rt::GroupFader* fader = target.get()) fader->setAlpha(from);
}

rt::Tween UIGroupFadeTweener::play(float duration) {
    const rt::Ease e = ease();
    return rt::UiTweens::alpha(required(target, "target"), to, duration).setEase(e);
}

void UIGroupFadeTweener::reset() { target = owner().getComponent<rt::GroupFader>(); }

void UIGroupFadeTweener::recomputeValues() {
    from = isReverse ? 1.0f : 0.0f;
    to = isReverse ? 0.0f : 1.0f;
}

}  // namespace quarn
