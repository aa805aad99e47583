/*
 * Runs an image's fill amount between two end points that recomputeValues picks from isReverse.
 * The mask comes from init or reset, so before either has run, play has none to switch on.
 */
#include "layer/ui/tween/UIFilledImageTweener.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"

namespace quarn {

void UIFilledImageTweener::init() {
    rt::SceneObject* own = sceneObject();
    // Tests the pointer before asking whether its object lives, and comes before the mask lookup,
    // which uses the same pointer.
    if (!alive() || !own || !own->alive()) return;
    if (rt::Image* image = target.get()) image->setFillAmount(from);
    if (!mask_) mask_ = own->getComponent<rt::Mask>();
}

rt::Tween UIFilledImageTweener::play(float duration) {
    const rt::Ease e = ease();
    if (rt::Mask* m = mask_.get()) m->setEnabled(true);
    rt::Image& image = required(target, "target");
    // The tween is given only the end value, so the start has to be written here.
    image.setFillAmount(from);
    return rt::UiTweens::fillAmount(image, to, duration).setEase(e);
}

void UIFilledImageTweener::reset() {
    target = owner().getComponent<rt::Image>();
    mask_ = owner().getComponent<rt::Mask>();
}

rt::Mask* UIFilledImageTweener::currentMask() const { return mask_.get(); }

void UIFilledImageTweener::recomputeValues() {
    from = isReverse ? 1.0f : 0.0f;
    to = isReverse ? 0.0f : 1.0f;
}

}  // namespace quarn
