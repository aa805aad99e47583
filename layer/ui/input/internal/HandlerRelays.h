#pragma once
// The engine's pointer handlers are named onPointerDown, onPointerUp, ... and so are the script events of the
// relay components. A component cannot have a method and a field of one name, so these small bases take the
// engine's call and pass it to the component's script-visible handler (OnPointerDown, ...), leaving the
// lower-case names free for the events.

#include "runtime/core/EventHandlers.h"

namespace quarn::rt {
class PointerEvent;
}

namespace quarn::detail {

struct PointerDownRelay : rt::PointerDownHandler {
    virtual void OnPointerDown(rt::PointerEvent& e) = 0;
    void onPointerDown(rt::PointerEvent& e) final { OnPointerDown(e); }
};

// The up handlers of the relay components do not read the event, so scripts may pass nil.
struct PointerUpRelay : rt::PointerUpHandler {
    virtual void OnPointerUp(rt::PointerEvent* e) = 0;
    void onPointerUp(rt::PointerEvent& e) final { OnPointerUp(&e); }
};

struct PointerClickRelay : rt::PointerClickHandler {
    virtual void OnPointerClick(rt::PointerEvent& e) = 0;
    void onPointerClick(rt::PointerEvent& e) final { OnPointerClick(e); }
};

struct PointerEnterRelay : rt::PointerEnterHandler {
    virtual void OnPointerEnter(rt::PointerEvent& e) = 0;
    void onPointerEnter(rt::PointerEvent& e) final { OnPointerEnter(e); }
};

struct PointerExitRelay : rt::PointerExitHandler {
    virtual void OnPointerExit(rt::PointerEvent& e) = 0;
    void onPointerExit(rt::PointerEvent& e) final { OnPointerExit(e); }
};

struct DragRelay : rt::DragHandler {
    virtual void OnDrag(rt::PointerEvent& e) = 0;
    void onDrag(rt::PointerEvent& e) final { OnDrag(e); }
};

}  // namespace quarn::detail
