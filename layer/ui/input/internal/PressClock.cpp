/*
 * Supplies the press components with real time, pointer position and the indicator's display, and
 * judges how far a hold has got.
 */
#include "layer/ui/input/internal/PressClock.h"

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/Image.h"

namespace quarn::detail {

double realNow() { return rt::Engine::current().clocks().realtimeSinceStartup(); }

rt::Vector3 pointerPosition() {
    rt::Vector2 p = rt::Engine::current().service<rt::InputService>().mousePosition();
    // With z at 0, the distance to a press position that also has z 0 is in screen pixels.
    return rt::Vector3(p.x, p.y, 0.0f);
}

float driftFrom(const rt::Vector3& from) { return rt::Vector3::distance(from, pointerPosition()); }

rt::Vector2 screenSize() {
    const rt::RuntimeSettings& s = rt::Engine::current().settings();
    return rt::Vector2(static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
}

void playLongPressEffect(rt::SceneObject* indicator, rt::Image* fill, float fillValue) {
    if (indicator && !indicator->activeSelf()) indicator->setActive(true);
    if (fill) fill->setFillAmount(fillValue);
}

void stopLongPressEffect(rt::SceneObject* indicator) {
    if (indicator && indicator->activeSelf()) indicator->setActive(false);
}

HoldStep holdStep(const rt::Vector3& pressPosition, double pressStart, double clickTime, double longClickTime,
                  float dragDistance, float& fill) {
    // Drift is tested before age, so a press that moved too far is never reported as Elapsed.
    if (driftFrom(pressPosition) > dragDistance) return HoldStep::Drifted;
    const double t = realNow() - pressStart;
    if (t > longClickTime) return HoldStep::Elapsed;
    if (t < clickTime) return HoldStep::Short;
    // Written only for Filling; other results leave fill untouched. With limits 0.2 and 0.6, t =
    // 0.3 gives 0.1 / 0.4 = 0.25. clickTime must be below longClickTime, or the divisor could be
    // zero.
    fill = static_cast<float>((t - clickTime) / (longClickTime - clickTime));
    return HoldStep::Filling;
}

}  // namespace quarn::detail
