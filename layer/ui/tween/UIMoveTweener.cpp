/*
 * Slides a rect between two anchored positions. init puts it at `from`; play names only the end
 * point, so without init the move begins wherever the rect stands.
 */
#include "layer/ui/tween/UIMoveTweener.h"

#include "runtime/tween/UiTweens.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void UIMoveTweener::init() {
    if (rt::UiRect* rect = target.get()) rect->setAnchoredPosition(from);
}

rt::Tween UIMoveTweener::play(float duration) {
    const rt::Ease e = ease();
    return rt::UiTweens::anchoredPosition(required(target, "target"), to, duration, false).setEase(e);
}

void UIMoveTweener::reset() {
    rt::UiRect* rect = owner().getComponent<rt::UiRect>();
    target = rect;
    if (rect) from = rect->anchoredPosition();
}

}  // namespace quarn
