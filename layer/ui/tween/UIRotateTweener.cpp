#include "layer/ui/tween/UIRotateTweener.h"

#include "runtime/tween/SceneTweens.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void UIRotateTweener::Init() {
    if (rt::UiRect* rect = target.get()) rect->owner().setLocalEulerAngles(origin_rotate);
}

rt::Tween UIRotateTweener::Play(float duration) {
    const rt::Ease e = ease();
    return rt::SceneTweens::rotateLocal(target->owner(), target_rotate, duration, rt::RotateMode::Shortest)
        .setEase(e);
}

void UIRotateTweener::reset() { target = owner().getComponent<rt::UiRect>(); }

}  // namespace quarn
