/*
 * Times one press and measures its drift, and shows or hides the long-press indicator. start()
 * stores the moment and the place, and the age and the drift are computed from these on demand
 * against the live clock and pointer. While the press is held, progress() or repeatDue() is asked;
 * on release, end() gives the verdict.
 */
#include "layer/ui/input/internal/PressTracker.h"

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/Image.h"

namespace quarn::detail {

double realNow() { return rt::Engine::current().clocks().realtimeSinceStartup(); }

rt::Vector3 pointerPosition() {
    rt::Vector2 p = rt::Engine::current().service<rt::InputService>().mousePosition();
    return rt::Vector3(p.x, p.y, 0.0f);
}

rt::Vector2 screenSize() {
    const rt::RuntimeSettings& s = rt::Engine::current().settings();
    return rt::Vector2(static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight));
}

void PressTracker::start(rt::Vector2 screen) {
    tracking_ = true;
    startTime_ = realNow();
    position_ = rt::Vector3(screen.x, screen.y, 0.0f);
    lastRepeat_ = 0;
}

double PressTracker::elapsed() const { return realNow() - startTime_; }

float PressTracker::drift() const { return rt::Vector3::distance(position_, pointerPosition()); }

bool PressTracker::cancelIfDrifted(float limit) {
    if (!driftedBeyond(limit)) return false;
    tracking_ = false;
    return true;
}

// Drift is tested first, so a pointer that has strayed ends the press whatever its age. With times
// 0.2 and 1.0, an age of 0.6 gives a fill of 0.5. An age of exactly 1.0 is still Filling, with
// fill 1, while end() already calls it a long press.
PressTracker::Progress PressTracker::progress(double clickTime, double longClickTime, float limit) {
    if (cancelIfDrifted(limit)) return {Stage::Drifted, 0.0f};
    const double t = elapsed();
    if (t > longClickTime) return {Stage::Elapsed, 0.0f};
    if (t < clickTime) return {Stage::Short, 0.0f};
    return {Stage::Filling, static_cast<float>((t - clickTime) / (longClickTime - clickTime))};
}

PressTracker::Outcome PressTracker::end(double clickTime, double longClickTime, float limit) {
    tracking_ = false;
    if (driftedBeyond(limit)) return Outcome::Drifted;
    const double t = elapsed();
    if (t < clickTime) return Outcome::Click;
    return t >= longClickTime ? Outcome::LongPress : Outcome::Early;
}

bool PressTracker::repeatDue(double longClickTime, float limit, double interval) {
    if (driftedBeyond(limit)) return false;
    const double now = realNow();
    if (now - startTime_ < longClickTime) return false;
    if (lastRepeat_ != 0 && now - lastRepeat_ < interval) return false;
    lastRepeat_ = now;
    return true;
}

void playLongPressEffect(rt::SceneObject* indicator, rt::Image* fill, float fillValue) {
    if (indicator && !indicator->activeSelf()) indicator->setActive(true);
    if (fill) fill->setFillAmount(fillValue);
}

void stopLongPressEffect(rt::SceneObject* indicator) {
    if (indicator && indicator->activeSelf()) indicator->setActive(false);
}

}  // namespace quarn::detail
