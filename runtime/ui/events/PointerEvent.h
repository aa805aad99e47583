#pragma once
// The data of one pointer as the event system hands it to handlers: where it is, how it moved, what it pressed,
// what it is over and what it drags. The event system keeps one per pointer (each mouse button, each finger) and
// passes the same object to every handler of that pointer, so a handler may change it (an initialise-potential-
// drag handler may clear useDragThreshold to start dragging at once). Scripts and widgets may also build one to
// call a handler directly.
//
// Pointer ids: a finger's touch id (0 and up) for touches; -1, -2, -3 for the left, right and middle mouse
// buttons. Positions are screen pixels, origin at the bottom-left corner, y up.

#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/events/RaycastResult.h"
#include "runtime/ui/events/RaycastVersion.h"

namespace quarn::rt {

class SceneObject;
class Camera;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEvent {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    PointerEvent() = default;
    explicit PointerEvent(int pointerId) : pointerId(pointerId) {}

    int pointerId = kMouseLeftId;
    PointerButton button = PointerButton::Left;

    Vector2 position;       // where the pointer is now
    Vector2 delta;          // movement since the previous event of this pointer (zero on a touch's first frame)
    Vector2 pressPosition;  // where the current press went down
    Vector2 scrollDelta;    // scroll wheel movement of this frame (mouse only)

    // The object that received the pointer-down (or, without a down handler, the one that would take the click).
    // Cleared on release, and when a drag of another object begins (that object then got its pointer-up).
    Ref<SceneObject> pointerPress;
    // The object the raycast hit when the press went down, whether or not it handles anything.
    Ref<SceneObject> rawPointerPress;
    // The pressed object of the previous press (for counting multiple clicks).
    Ref<SceneObject> lastPress;
    // The object under the pointer that last received enter (the topmost hit); empty when over nothing.
    Ref<SceneObject> pointerEnter;
    // The object that takes the drag of this press: the nearest drag handler at or above the pressed hit.
    Ref<SceneObject> pointerDrag;
    // Every object that is hovered: pointerEnter and its ancestors up to the scene root, nearest first.
    std::vector<Ref<SceneObject>> hovered;

    RaycastResult pointerCurrentRaycast;  // the topmost hit under the pointer this frame
    RaycastResult pointerPressRaycast;    // the topmost hit when the press went down

    bool eligibleForClick = false;  // released over the pressed object, the release clicks it
    bool dragging = false;          // begin-drag has been sent and end-drag not yet
    bool useDragThreshold = true;   // a drag waits until the pointer moved more than the threshold
    int clickCount = 0;             // 1 for a single click, 2 for a quick second one on the same object, ...
    double clickTime = 0;           // unscaled time of the last press, in seconds

    // The camera of the canvas hit at the press / under the pointer (null for overlay canvases).
    Camera* pressEventCamera() const;
    Camera* enterEventCamera() const;

    bool isPointerMoving() const noexcept { return delta.sqrMagnitude() > 0.0f; }
    bool isScrolling() const noexcept { return scrollDelta.sqrMagnitude() > 0.0f; }

    // Forgets press, drag and hover state (a pointer slot being reused for a new finger).
    void reset();

private:
    friend class EventSystem;
    // Where and against what version of the UI the event system last raycast for this pointer: a pointer that
    // rests over a UI in which nothing changed keeps its result without a new raycast.
    bool rayCached_ = false;
    Vector2 rayPosition_;
    RaycastVersion rayVersion_;
};

}  // namespace quarn::rt
