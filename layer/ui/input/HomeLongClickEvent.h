#pragma once
// A long press that goes on into a drag, without a drift limit: fires onLongClick once the hold passes
// kLongClickTime however far the pointer has moved, onEnter each time a drag step reaches a new element, and
// onRelease on the release that ends such a press. clickViewportPos reports where the press went down. Times are
// on the real-time clock.

#include <string>

#include "layer/ui/input/internal/PressTracker.h"
#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Vector2.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class HomeLongClickEvent : public rt::Component,
                           public rt::PointerDownHandler,
                           public rt::DragHandler,
                           public rt::PointerUpHandler {
    QUARN_OBJECT(HomeLongClickEvent, rt::Component)
public:
    static constexpr double kLongClickTime = 0.6;

    HomeLongClickEvent() = default;

    // Reads the event's screen position and pressed object.
    void onPointerDown(rt::PointerEvent& e) override;
    void onDrag(rt::PointerEvent& e) override;
    void onPointerUp(rt::PointerEvent&) override { release(); }
    // The release handling, which also ends a hold that passed the long-press time.
    void release();
    // The name of the element last entered, or "" when there is none.
    std::string pointerEnterName() const;
    // The press-down position as a proportion of the screen: (0, 0) bottom-left, (1, 1) top-right.
    rt::Vector2 clickViewportPos() const;

    // Switched back on during a hold: follows it again.
    void onEnable() override;
    void onDestroy() override;

    const detail::PressTracker& press() const noexcept { return press_; }

    rt::ScriptEvent<> onLongClick;
    rt::ScriptEvent<> onEnter;
    rt::ScriptEvent<> onRelease;

private:
    // The frame check of a tracked press; false once there is nothing left to follow.
    bool followFrame();
    rt::Transient<rt::RoutineHandle> follower_;
    // Also keeps where the press went down for clickViewportPos.
    rt::Transient<detail::PressTracker> press_;
    // The element last reported as entered; the press-down sets it to the event's pressed object.
    rt::Transient<rt::Ref<rt::SceneObject>> lastEntered_;
};

}  // namespace quarn
