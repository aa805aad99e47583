#pragma once
// Forwards begin-drag, drag and end-drag to three script events with the pointer's screen position (x, y in
// pixels), and does nothing else.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class DragableItem : public rt::Component,
                     public rt::BeginDragHandler,
                     public rt::DragHandler,
                     public rt::EndDragHandler {
    QUARN_OBJECT(DragableItem, rt::Component)
public:
    // The drag events: two arguments (used with float, float: the pointer's screen position).
    template <class A, class B>
    class DragableItemEvent : public rt::ScriptEvent<A, B> {};
    using DragableItemEvent_float_float = DragableItemEvent<float, float>;

    DragableItem() = default;

    DragableItemEvent_float_float& beginDragEvent() noexcept { return beginDrag_; }
    DragableItemEvent_float_float& dragEvent() noexcept { return drag_; }
    DragableItemEvent_float_float& endDragEvent() noexcept { return endDrag_; }
    // The setters share the given event's listener list, as a script's assignment does.
    void setBeginDragEvent(const DragableItemEvent_float_float& e) { beginDrag_.shareFrom(e); }
    void setDragEvent(const DragableItemEvent_float_float& e) { drag_.shareFrom(e); }
    void setEndDragEvent(const DragableItemEvent_float_float& e) { endDrag_.shareFrom(e); }

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

private:
    DragableItemEvent_float_float beginDrag_;
    DragableItemEvent_float_float drag_;
    DragableItemEvent_float_float endDrag_;
};

}  // namespace quarn
