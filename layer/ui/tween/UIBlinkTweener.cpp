#include "layer/ui/tween/UIBlinkTweener.h"

#include "runtime/tween/TweenSequence.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"

namespace quarn {

void UIBlinkTweener::init() {
    if (rt::Image* image = target.get()) {
        rt::Color c = image->color();
        c.a = 0;
        image->setColor(c);
    }
    if (!mask) mask = owner().getComponent<rt::Mask>();
}

rt::Tween UIBlinkTweener::play(float duration) {
    rt::TweenSequence group = rt::TweenService::current().sequence();
    if (rt::Mask* m = mask.get()) m->setEnabled(true);
    if (blinkCount <= 0) return group;
    rt::Image& image = required(target, "target");
    // Each step waits one interval after the one before, so the last one lands at `duration`.
    const float interval = blinkCount > 1 ? duration / static_cast<float>(blinkCount - 1) : 0.0f;
    for (int i = 0; i < blinkCount; ++i) {
        const float alpha = i % 2 == 0 ? 1.0f : 0.0f;  // shown first, then hidden and shown in turn
        rt::Tween step = rt::UiTweens::alpha(image, alpha, 0.0f);
        if (i > 0) step.setDelay(interval);
        group.append(step);
    }
    return group;
}

void UIBlinkTweener::reset() {
    target = owner().getComponent<rt::Image>();
    mask = owner().getComponent<rt::Mask>();
}

}  // namespace quarn
