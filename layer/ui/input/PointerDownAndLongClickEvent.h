#pragma once
// Reports a press at once (onPress) and, once the hold passes kLongClickTime, a repeating long press
// (onLongClick) at most once per frame and at least kRepeatInterval apart, until the pointer is released or
// drifts more than kDraggingDistance pixels. Times are on the real-time clock.

#include "layer/ui/input/internal/PressTracker.h"
#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerDownAndLongClickEvent : public rt::Component,
                                     public rt::PointerDownHandler,
                                     public rt::PointerUpHandler {
    QUARN_OBJECT(PointerDownAndLongClickEvent, rt::Component)
public:
    static constexpr double kLongClickTime = 0.6;
    static constexpr float kDraggingDistance = 5.0f;
    // The shortest interval between repeated long presses (seconds).
    static constexpr double kRepeatInterval = 0.05;

    PointerDownAndLongClickEvent() = default;

    // Reads only the event's screen position.
    void onPointerDown(rt::PointerEvent& e) override;
    void onPointerUp(rt::PointerEvent&) override { release(); }
    // Ends the press; nothing is fired.
    void release() { press_->stop(); }
    // Fires onLongClick if the press is held long enough, close enough, and the last firing is old enough.
    void longClick();

    // Switched back on during a hold: follows it again.
    void onEnable() override;
    void onDestroy() override;

    const detail::PressTracker& press() const noexcept { return press_; }

    rt::ScriptEvent<> onPress;
    rt::ScriptEvent<> onLongClick;

private:
    // The frame check of a tracked press; false once there is nothing left to follow.
    bool followFrame();
    rt::Transient<rt::RoutineHandle> follower_;
    rt::Transient<detail::PressTracker> press_;
};

}  // namespace quarn
