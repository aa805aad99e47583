#pragma once
// Handler interfaces a component implements to receive pointer and trigger events. The UI event system and the
// 2D physics step find them on components with dynamic_cast and call them; a component implements only the ones
// it needs.

namespace quarn::rt {

class PointerEvent;
class Collider2D;

struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void onPointerDown(PointerEvent& e) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void onPointerUp(PointerEvent& e) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void onPointerClick(PointerEvent& e) = 0; };
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void onPointerEnter(PointerEvent& e) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void onPointerExit(PointerEvent& e) = 0; };
struct InitializePotentialDragHandler {
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEvent& e) = 0;
};
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void onBeginDrag(PointerEvent& e) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void onDrag(PointerEvent& e) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void onEndDrag(PointerEvent& e) = 0; };
struct SubmitHandler { virtual ~SubmitHandler() = default; virtual void onSubmit(PointerEvent& e) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void onScroll(PointerEvent& e) = 0; };

struct TriggerEnter2DHandler {
    virtual ~TriggerEnter2DHandler() = default;
    virtual void onTriggerEnter2D(Collider2D& other) = 0;
};
struct TriggerStay2DHandler {
    virtual ~TriggerStay2DHandler() = default;
    virtual void onTriggerStay2D(Collider2D& other) = 0;
};
struct TriggerExit2DHandler {
    virtual ~TriggerExit2DHandler() = default;
    virtual void onTriggerExit2D(Collider2D& other) = 0;
};

}  // namespace quarn::rt
