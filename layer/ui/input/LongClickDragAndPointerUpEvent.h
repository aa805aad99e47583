#pragma once
// A long press that goes on into a drag: fires onLongClick once the hold passes LONG_CLICK_TIME (while the
// pointer is still down), onPointerEnter each time a drag step reaches a new element, and onPointerUp on the
// release that ends such a press. Drifting more than DRAGGING_DISTANCE pixels before the long press cancels it.
// Times are on the real-time clock.

#include <string>

#include "layer/ui/input/internal/HandlerRelays.h"
#include "layer/ui/input/internal/Transient.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class LongClickDragAndPointerUpEvent : public rt::Component,
                                       public detail::PointerDownRelay,
                                       public detail::DragRelay,
                                       public detail::PointerUpRelay {
    QUARN_OBJECT(LongClickDragAndPointerUpEvent, rt::Component)
public:
    static constexpr double LONG_CLICK_TIME = 0.6;
    static constexpr float DRAGGING_DISTANCE = 10.0f;

    LongClickDragAndPointerUpEvent() = default;

    // Script-visible handlers. OnPointerUp does not read its argument.
    void OnPointerDown(rt::PointerEvent& e) override;
    void OnDrag(rt::PointerEvent& e) override;
    void OnPointerUp(rt::PointerEvent* e) override;
    // The name of the element last entered, or "" when there is none.
    std::string GetPointerEnterName() const;
    // The current primary pointer position as a proportion of the screen: (0, 0) bottom-left, (1, 1) top-right.
    rt::Vector2 GetClickViewportPos() const;

    void onUpdate() override;
    void onDestroy() override;

    rt::ScriptEvent<> onLongClick;
    rt::ScriptEvent<> onPointerEnter;
    rt::ScriptEvent<> onPointerUp;

    // The element last reported as entered; the press-down sets it to the event's pressed object.
    detail::Transient<rt::Ref<rt::SceneObject>> lastPointerEnter;

    detail::Transient<bool> _isClickStart;
    detail::Transient<double> _clickStartTime;
    detail::Transient<rt::Vector3> _clickPosition;
};

}  // namespace quarn
