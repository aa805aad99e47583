#pragma once
// A button that tells a short click from a long press: a release within kClickTime fires the button's own
// onClick, a hold of kLongClickTime fires onLongClick (while the pointer is still down), and between the two a
// progress indicator fills up. The button's ordinary click is swallowed so that a tap clicks exactly once. The
// button's pressed and hover visuals work as usual; its interactable flag is not consulted by the timing.

#include "layer/ui/input/internal/PressTracker.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/Button.h"

namespace quarn::rt {
class Image;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class ClickAndLongClickEvent : public rt::Button {
    QUARN_OBJECT(ClickAndLongClickEvent, rt::Button)
public:
    static constexpr double kClickTime = 0.2;
    static constexpr double kLongClickTime = 0.6;
    static constexpr float kDraggingDistance = 10.0f;

    ClickAndLongClickEvent() = default;

    // The button's own press (pressed visuals), then the tracking.
    void onPointerDown(rt::PointerEvent& e) override;
    void onPointerUp(rt::PointerEvent& e) override { release(&e); }
    // The click comes from the press timing; the button's own click would make a tap click twice.
    void onPointerClick(rt::PointerEvent&) override {}
    // The button's own release handling when an event is given (none: the pressed visuals stay), then the click
    // or long press.
    void release(rt::PointerEvent* e);

    void playLongPressEffect(float fillValue);
    void stopLongPressEffect();

    // Switched back on during a hold: follows it again.
    void onEnable() override;
    void onDestroy() override;

    const detail::PressTracker& press() const noexcept { return press_; }

    rt::ScriptEvent<> onLongClick;
    rt::Ref<rt::SceneObject> longPressGameObject;
    rt::Ref<rt::Image> longPressFillImage;

private:
    // The frame check of a tracked press; false once there is nothing left to follow.
    bool followFrame();

    rt::Transient<detail::PressTracker> press_;
    rt::Transient<rt::RoutineHandle> follower_;
};

}  // namespace quarn
