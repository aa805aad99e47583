#pragma once
// A button that tells a short click from a long press: a release within CLICK_TIME fires the button's own
// onClick, a hold of LONG_CLICK_TIME fires onLongClick (while the pointer is still down), and between the two a
// progress indicator fills up. The button's ordinary click is swallowed so that a tap clicks exactly once. The
// button's pressed and hover visuals work as usual; its interactable flag is not consulted by the timing.

#include "layer/ui/input/internal/Transient.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"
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
    static constexpr double CLICK_TIME = 0.2;
    static constexpr double LONG_CLICK_TIME = 0.6;
    static constexpr float DRAGGING_DISTANCE = 10.0f;

    ClickAndLongClickEvent() = default;

    // Script-visible handlers. OnPointerUp accepts no event (nil), and then skips the button's own handling.
    void OnPointerDown(rt::PointerEvent& e);
    void OnPointerUp(rt::PointerEvent* e);
    void OnPointerClick(rt::PointerEvent& e);
    void OnPointerEnter(rt::PointerEvent& e);
    void OnPointerExit(rt::PointerEvent& e);

    void PlayLongPressEffect(float fillValue);
    void StopLongPressEffect();

    void onPointerDown(rt::PointerEvent& e) override { OnPointerDown(e); }
    void onPointerUp(rt::PointerEvent& e) override { OnPointerUp(&e); }
    void onPointerClick(rt::PointerEvent& e) override { OnPointerClick(e); }
    void onPointerEnter(rt::PointerEvent& e) override { OnPointerEnter(e); }
    void onPointerExit(rt::PointerEvent& e) override { OnPointerExit(e); }
    void onUpdate() override;
    void onDestroy() override;

    rt::ScriptEvent<> onLongClick;
    rt::Ref<rt::SceneObject> longPressGameObject;
    rt::Ref<rt::Image> longPressFillImage;

    detail::Transient<bool> _isClickStart;
    detail::Transient<double> _clickStartTime;
    detail::Transient<rt::Vector3> _clickPosition;
};

}  // namespace quarn
