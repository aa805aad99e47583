/*
 * Hides its target in init and shows it inside the play call itself, so the tween handed back
 * changes only the owner's scale.
 */
#include "layer/ui/tween/UIDelayTurnOnTweener.h"

#include "runtime/core/SceneObject.h"
#include "runtime/tween/SceneTweens.h"

namespace quarn {

void UIDelayTurnOnTweener::init() { required(target, "target").setActive(false); }

rt::Tween UIDelayTurnOnTweener::play(float) {
    required(target, "target").setActive(true);
    return rt::SceneTweens::scale(owner(), 1.0f, 0.0f);
}

void UIDelayTurnOnTweener::reset() { target = &owner(); }

}  // namespace quarn
