/*
 * Fades a graphic's alpha between two end points that recomputeValues picks from isReverse. init
 * writes the start alpha, while play gives the tween only the end alpha, so a fade that should
 * begin at `from` needs init first.
 */
#include "layer/ui/tween/UIFadeTweener.h"

#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Mask.h"

namespace quarn {

void UIFadeTweener::init() {
    if (rt::Graphic* graphic = target.get()) {
        rt::Color c = graphic->color();
        c.a = from;
        graphic->setColor(c);
    }
    if (!mask) mask = owner().getComponent<rt::Mask>();
}

rt::Tween UIFadeTweener::play(float duration) {
    const rt::Ease e = ease();
    if (rt::Mask* m = mask.get()) m->setEnabled(true);
    return rt::UiTweens::alpha(required(target, "target"), to, duration).setEase(e);
}

void UIFadeTweener::reset() {
    target = owner().getComponent<rt::Graphic>();
    mask = owner().getComponent<rt::Mask>();
}

void UIFadeTweener::recomputeValues() {
    from = isReverse ? 1.0f : 0.0f;
    to = isReverse ? 0.0f : 1.0f;
}

}  // namespace quarn
