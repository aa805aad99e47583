#pragma once
// Reports a press at once (onPointerDown) and, once the hold passes LONG_CLICK_TIME, a repeating long press
// (onLongClick) at most once per frame and at least call_long_time apart, until the pointer is released or
// drifts more than DRAGGING_DISTANCE pixels. Times are on the real-time clock.

#include "layer/ui/input/internal/HandlerRelays.h"
#include "layer/ui/input/internal/Transient.h"
#include "runtime/core/Component.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerDownAndLongClickEvent : public rt::Component,
                                     public detail::PointerDownRelay,
                                     public detail::PointerUpRelay {
    QUARN_OBJECT(PointerDownAndLongClickEvent, rt::Component)
public:
    static constexpr double LONG_CLICK_TIME = 0.6;
    static constexpr float DRAGGING_DISTANCE = 5.0f;

    PointerDownAndLongClickEvent() = default;

    // Script-visible: OnPointerDown reads only the event's screen position; OnPointerUp ignores its argument.
    void OnPointerDown(rt::PointerEvent& e) override;
    void OnPointerUp(rt::PointerEvent* e) override;
    // Fires onLongClick if the press is held long enough, close enough, and the last firing is old enough.
    void LongClick();

    void onUpdate() override;
    void onDestroy() override;

    rt::ScriptEvent<> onPointerDown;
    rt::ScriptEvent<> onLongClick;

    // The shortest interval between repeated long presses (seconds).
    double call_long_time = 0.05;
    // When onLongClick last fired in this press (real seconds), 0 before the first one.
    detail::Transient<double> _lastLongClickTime;

    detail::Transient<bool> _isClickStart;
    detail::Transient<double> _clickStartTime;
    detail::Transient<rt::Vector3> _clickPosition;
};

}  // namespace quarn
