/*
 * Builds a tween sequence with one linear leg per target point and keeps its handle in sequence_,
 * through which stop and onDestroy end the loop.
 */
#include "layer/ui/tween/FixSpeedTrail.h"

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

FixSpeedTrail::FixSpeedTrail(const FixSpeedTrail& other)
    : Component(other), targetPoints(other.targetPoints), movingRect(other.movingRect), speed(other.speed) {}

void FixSpeedTrail::startMove() {
    if (targetPoints.empty()) throw rt::EngineError("FixSpeedTrail.StartMove: targetPoints has no points");
    rt::UiRect& rect = *movingRect;
    const rt::Vector2 last = targetPoints.back();
    rect.setAnchoredPosition(last);
    sequence_ = rt::TweenService::current().sequence();
    // Starting from the last point makes the first leg close the path; a leg of 300 units at speed
    // 100 takes 3 s.
    rt::Vector2 prev = last;
    for (const rt::Vector2& p : targetPoints) {
        const float distance = rt::Vector2::distance(p, prev);
        // A leg of no length takes no time, whatever the speed (0 / 0 would be no duration at all).
        const float duration = distance > 0 ? distance / speed : 0.0f;
        sequence_.append(rt::UiTweens::anchoredPosition(rect, p, duration, false).setEase(rt::Ease::Linear));
        prev = p;
    }
    // Restarting shows no jump, because the final leg ends on the last point, where the first leg
    // began.
    sequence_.setLoops(-1, rt::LoopType::Restart);
    owner().setActive(true);
}

void FixSpeedTrail::stop() {
    owner().setActive(false);
    sequence_.kill(false);
}

void FixSpeedTrail::onDestroy() { sequence_.kill(false); }

}  // namespace quarn
