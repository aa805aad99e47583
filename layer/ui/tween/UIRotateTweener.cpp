/*
 * Turns the object that owns the target rect. init sets the starting angles and play names only
 * the end angles, so init has to come first.
 */
#include "layer/ui/tween/UIRotateTweener.h"

#include "runtime/tween/SceneTweens.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void UIRotateTweener::init() {
    if (rt::UiRect* rect = target.get()) rect->owner().setLocalEulerAngles(originRotation);
}

rt::Tween UIRotateTweener::play(float duration) {
    const rt::Ease e = ease();
    return rt::SceneTweens::rotateLocal(required(target, "target").owner(), targetRotation, duration, rt::RotateMode::Shortest)
        .setEase(e);
}

void UIRotateTweener::reset() { target = owner().getComponent<rt::UiRect>(); }

}  // namespace quarn
