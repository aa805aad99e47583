#pragma once
// Tells a short click from a long press on a UI element, with a progress indicator that fills during the hold,
// and reports the release that ends a press which has already fired its long press. Times are on the real-time
// clock; the pointer may drift up to kDraggingDistance pixels before the press is cancelled.

#include "layer/ui/input/internal/PressTracker.h"
#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class Image;
class PointerEvent;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class ClickAndLongClickAndPointerUpEvent : public rt::Component,
                                           public rt::PointerDownHandler,
                                           public rt::PointerUpHandler {
    QUARN_OBJECT(ClickAndLongClickAndPointerUpEvent, rt::Component)
public:
    static constexpr double kClickTime = 0.2;
    static constexpr double kLongClickTime = 0.6;
    static constexpr float kDraggingDistance = 10.0f;

    ClickAndLongClickAndPointerUpEvent() = default;

    // Reads only the event's screen position.
    void onPointerDown(rt::PointerEvent& e) override;
    void onPointerUp(rt::PointerEvent&) override { release(); }
    // The release handling, which also ends a hold that passed the long-press time.
    void release();

    // Shows the indicator and sets its fill (not clamped here).
    void playLongPressEffect(float fillValue);
    // Hides the indicator; the fill stays as it is.
    void stopLongPressEffect();

    // Switched back on during a hold: follows it again.
    void onEnable() override;
    void onDestroy() override;

    const detail::PressTracker& press() const noexcept { return press_; }

    rt::ScriptEvent<> onClick;
    rt::ScriptEvent<> onLongClick;
    // The release more than kLongClickTime after the last press began, when no press is tracked any more.
    rt::ScriptEvent<> onRelease;
    rt::Ref<rt::SceneObject> longPressGameObject;
    rt::Ref<rt::Image> longPressFillImage;

private:
    // The frame check of a tracked press; false once there is nothing left to follow.
    bool followFrame();

    rt::Transient<detail::PressTracker> press_;
    rt::Transient<rt::RoutineHandle> follower_;
};

}  // namespace quarn
