#pragma once
// Tells a short click from a long press on a UI element, with a progress indicator that fills during the hold,
// and reports the release that ends a press which has already fired its long press. Times are on the real-time
// clock; the pointer may drift up to DRAGGING_DISTANCE pixels before the press is cancelled.

#include "layer/ui/input/internal/HandlerRelays.h"
#include "layer/ui/input/internal/Transient.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class Image;
class PointerEvent;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class ClickAndLongClickAndPointerUpEvent : public rt::Component,
                                           public detail::PointerDownRelay,
                                           public detail::PointerUpRelay {
    QUARN_OBJECT(ClickAndLongClickAndPointerUpEvent, rt::Component)
public:
    static constexpr double CLICK_TIME = 0.2;
    static constexpr double LONG_CLICK_TIME = 0.6;
    static constexpr float DRAGGING_DISTANCE = 10.0f;

    ClickAndLongClickAndPointerUpEvent() = default;

    // Script-visible handlers. OnPointerDown reads only the event's screen position; OnPointerUp ignores it.
    void OnPointerDown(rt::PointerEvent& e) override;
    void OnPointerUp(rt::PointerEvent* e) override;

    // Shows the indicator and sets its fill (not clamped here).
    void PlayLongPressEffect(float fillValue);
    // Hides the indicator; the fill stays as it is.
    void StopLongPressEffect();

    void onUpdate() override;
    void onDestroy() override;

    rt::ScriptEvent<> onClick;
    rt::ScriptEvent<> onLongClick;
    rt::ScriptEvent<> onPointerUp;
    rt::Ref<rt::SceneObject> longPressGameObject;
    rt::Ref<rt::Image> longPressFillImage;

    // The press being tracked: whether there is one, when it went down (real seconds) and where (pixels, z 0).
    detail::Transient<bool> _isClickStart;
    detail::Transient<double> _clickStartTime;
    detail::Transient<rt::Vector3> _clickPosition;
};

}  // namespace quarn
