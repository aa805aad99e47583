/*
 * Scales an object between two stored scales. recomputeValues can work out both from direction and
 * isReverse, init applies the first and play tweens to the second.
 */
#include "layer/ui/tween/UIScaleTweener.h"

#include <utility>

#include "runtime/core/SceneObject.h"
#include "runtime/tween/SceneTweens.h"

namespace quarn {

void UIScaleTweener::init() {
    if (rt::SceneObject* object = target.get()) object->setLocalScale(from);
}

rt::Tween UIScaleTweener::play(float duration) {
    const rt::Ease e = ease();
    return rt::SceneTweens::scale(required(target, "target"), to, duration).setEase(e);
}

void UIScaleTweener::reset() {
    target = &owner();
    recomputeValues();
}

void UIScaleTweener::recomputeValues() {
    rt::Vector3 collapsed;
    switch (direction) {
        case eDirection::Horizontal: collapsed = {0, 1, 1}; break;
        case eDirection::Vertical: collapsed = {1, 0, 1}; break;
        case eDirection::Both: collapsed = {0, 0, 0}; break;
        default: return;
    }
    from = collapsed;
    to = rt::Vector3(1, 1, 1);
    // Swapping last lets one table serve both ways: Vertical with isReverse goes from (1, 1, 1) to
    // (1, 0, 1).
    if (isReverse) std::swap(from, to);
}

}  // namespace quarn
