#pragma once
// The UI's pointer event system: each frame, in the Input phase, it reads the mouse and the touches from the
// InputService, raycasts the UI under every pointer and sends the pointer handlers (runtime/core/
// EventHandlers.h) to the objects concerned. Created on first use (engine.service<EventSystem>() or current());
// the UI controls make it when they are enabled.
//
// Pointers. While touches are down, each finger is its own pointer (pointerId = finger id) and the mouse is left
// alone, since the first touch also moves and presses the mouse. The mouse (ids -1, -2, -3 for the left, right
// and middle buttons, sharing one position) is processed in frames without touches once it has had input of its
// own (a move, press, release or scroll) since the last touch, so that a lifted finger leaves no phantom hover.
// Only the left button and touches send enter and exit.
//
// One pointer, one frame: press, then release, then hover, then drag for a touch (the input gives each finger
// one phase per frame). The mouse is stepped through the frame's presses and releases where they happened:
// at each one it moves there (hover, drag), then presses or releases; a frame without them is one move to
// where the mouse ended up. So a press and a release at two points in one frame act like a quick swipe.
//  - Press: pressPosition, eligibleForClick, useDragThreshold and pointerPressRaycast are set, then pointer-down
//    goes up the hierarchy from the hit object to the first object that handles it; that object (or, without a
//    down handler, the first click handler) becomes pointerPress. clickCount counts presses of the same object
//    less than 0.3 s of unscaled time apart. The nearest drag handler at or above the hit becomes pointerDrag and
//    receives initialise-potential-drag. A touch enters the hit object when it goes down. A press on anything
//    that does not handle select clears the event system's selection.
//  - Release: pointer-up goes to pointerPress, wherever the pointer now is; the click follows only when the
//    nearest click handler at or above the object under the pointer is pointerPress itself and the press is
//    still eligible (a cancelled touch never clicks); end-drag goes to pointerDrag if a drag is under way. A touch
//    then exits everything it hovered.
//  - Hover: when the topmost hit changes, every object that lost hover (the old hit and its ancestors up to the
//    first ancestor shared with the new hit) gets exit, nearest first, then every object that gained hover gets
//    enter, nearest first. This also runs while dragging.
//  - Drag: in a step in which the pointer moved, a drag of pointerDrag begins once the pointer is MORE than
//    dragThreshold pixels from pressPosition (squared distance > threshold², so a drift of exactly the threshold
//    does not start one; with useDragThreshold cleared, at the first movement). From then on the press can no
//    longer click; a pressed object that is not the dragged one gets its pointer-up at once; drag goes to
//    pointerDrag at every step the pointer moves. A begin-drag handler may hand the drag to another object
//    (handOverDrag: nested scroll views pass a drag along the axis they do not scroll to the one that does); the
//    drag and end-drag then go to that object.
//  - Scroll: the mouse wheel sends scroll up the hierarchy from the object under the mouse.
//
// Handlers. A handler goes to every component on the target object that implements the interface and is active
// and enabled, in component order. The event is shared by all of them; a handler that throws is logged and the
// others still run. Objects destroyed by a handler simply drop out of the event (the references read empty).

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/events/PointerEvent.h"
#include "runtime/ui/events/RaycastResult.h"
#include "runtime/ui/events/SelectionHandlers.h"

namespace quarn::rt {

class Engine;
class SceneObject;
class Component;
class InputService;
class UiRaycaster;

namespace detail {
// How each handler interface is called and named in error messages.
template <class H>
struct HandlerTraits;
#define QUARN_DECLARE_HANDLER(Interface, method, label)                                                  \
    template <>                                                                                         \
    struct HandlerTraits<Interface> {                                                                   \
        static void call(void* h, PointerEvent& e) { static_cast<Interface*>(h)->method(e); }            \
        static void* cast(Component* c);                                                                \
        static constexpr const char* name = label;                                                      \
    };
QUARN_DECLARE_HANDLER(PointerDownHandler, onPointerDown, "pointer down")
QUARN_DECLARE_HANDLER(PointerUpHandler, onPointerUp, "pointer up")
QUARN_DECLARE_HANDLER(PointerClickHandler, onPointerClick, "pointer click")
QUARN_DECLARE_HANDLER(PointerEnterHandler, onPointerEnter, "pointer enter")
QUARN_DECLARE_HANDLER(PointerExitHandler, onPointerExit, "pointer exit")
QUARN_DECLARE_HANDLER(InitializePotentialDragHandler, onInitializePotentialDrag, "initialize potential drag")
QUARN_DECLARE_HANDLER(BeginDragHandler, onBeginDrag, "begin drag")
QUARN_DECLARE_HANDLER(DragHandler, onDrag, "drag")
QUARN_DECLARE_HANDLER(EndDragHandler, onEndDrag, "end drag")
QUARN_DECLARE_HANDLER(SubmitHandler, onSubmit, "submit")
QUARN_DECLARE_HANDLER(ScrollHandler, onScroll, "scroll")
QUARN_DECLARE_HANDLER(SelectHandler, onSelect, "select")
QUARN_DECLARE_HANDLER(DeselectHandler, onDeselect, "deselect")
#undef QUARN_DECLARE_HANDLER
}  // namespace detail

class EventSystem final : public EngineService {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    // The current engine's event system, created if needed; null without a current engine or while it shuts down
    // (when it was never made).
    static EventSystem* current();
    // The current engine's event system if it exists.
    static EventSystem* existing();

    std::uint32_t phases() const override;
    void runPhase(FramePhase phase) override;
    void onShutdown() override;

    // One frame of pointer processing; the Input phase calls it. Reads the InputService's state of this frame.
    void process();

    // --- settings
    // How far (pixels) a press must move before a drag begins; 10 by default. Throws std::invalid_argument for a
    // negative or non-finite value.
    float dragThreshold() const noexcept { return dragThreshold_; }
    void setDragThreshold(float pixels);

    // --- raycasts
    UiRaycaster& raycaster() noexcept { return *raycaster_; }
    // Everything under the screen point, topmost first (see UiRaycaster), replacing the contents of `out`.
    void raycastAll(Vector2 screen, std::vector<RaycastResult>& out);
    void raycastAll(const PointerEvent& e, std::vector<RaycastResult>& out) { raycastAll(e.position, out); }

    // --- pointers
    // The live data of a pointer (-1/-2/-3 mouse buttons, 0.. touching fingers), or null.
    const PointerEvent* pointer(int pointerId) const;
    // The pointer is over some UI graphic (it has an entered object).
    bool isPointerOverUi(int pointerId = PointerEvent::kMouseLeftId) const;

    // --- selection: the object that submit goes to. Selectable controls select themselves when pressed; a press
    // on anything that does not handle select clears the selection.
    SceneObject* currentSelected() const;
    // Sends deselect to the previous selection and select to the new one (null clears it). Selecting again from
    // inside a select or deselect handler is refused with an error in the log.
    void setSelected(SceneObject* object);
    // Sends submit up the hierarchy from the current selection; true when something handled it.
    bool submit();

    // --- sending handlers on request (widgets forward events, scripts simulate them)
    // Calls H on every active and enabled component of `target` that implements it; true if there was one.
    template <class H>
    static bool execute(SceneObject& target, PointerEvent& e) {
        return executeImpl(target, e, &detail::HandlerTraits<H>::cast, &detail::HandlerTraits<H>::call,
                           detail::HandlerTraits<H>::name);
    }
    // Sends H to the nearest object at or above `root` that handles it; returns that object, or null (also when
    // a handler destroyed it).
    template <class H>
    static SceneObject* executeHierarchy(SceneObject& root, PointerEvent& e) {
        return executeHierarchyImpl(root, e, &detail::HandlerTraits<H>::cast, &detail::HandlerTraits<H>::call,
                                    detail::HandlerTraits<H>::name);
    }
    // The nearest object at or above `root` with an active and enabled H, or null.
    template <class H>
    static SceneObject* getEventHandler(SceneObject* root) {
        return findHandlerImpl(root, &detail::HandlerTraits<H>::cast);
    }
    template <class H>
    static bool canHandle(const SceneObject& object) {
        return canHandleImpl(object, &detail::HandlerTraits<H>::cast);
    }
    // From inside a begin-drag handler: `to` takes this drag instead. It becomes pointerDrag and receives
    // initialise-potential-drag and begin-drag at once; drag and end-drag go to it from then on.
    static void handOverDrag(PointerEvent& e, SceneObject& to);

private:
    using CastFn = void* (*)(Component*);
    using CallFn = void (*)(void*, PointerEvent&);
    static bool executeImpl(SceneObject& target, PointerEvent& e, CastFn cast, CallFn call, const char* name);
    static SceneObject* executeHierarchyImpl(SceneObject& root, PointerEvent& e, CastFn cast, CallFn call,
                                             const char* name);
    static SceneObject* findHandlerImpl(SceneObject* root, CastFn cast);
    static bool canHandleImpl(const SceneObject& object, CastFn cast);

    bool processTouches(InputService& input);
    void processMouse(InputService& input);
    void mouseStep(Vector2 position);
    void mouseButton(int button, bool down);
    void raycastPointer(PointerEvent& p);
    void press(PointerEvent& p, bool enterOnPress);
    void release(PointerEvent& p, bool allowClick);
    void processDrag(PointerEvent& p);
    void handleExitEnter(PointerEvent& p, SceneObject* newEnter);
    void deselectIfSelectionChanged(SceneObject* currentOver);
    static void setPress(PointerEvent& p, SceneObject* pressed);
    PointerEvent& touchPointer(int fingerId, bool& created);
    void releaseTouchPointer(int fingerId);

    Engine& engine_;
    std::unique_ptr<UiRaycaster> raycaster_;
    float dragThreshold_ = 10.0f;
    PointerEvent mouse_[3];
    bool mouseActive_ = false;
    bool mouseHeld_[3] = {};  // the presses this system has sent for each mouse button
    Vector2 mouseCursor_;     // where the mouse pointer was last processed
    // Slots keep their address while a finger is down (handlers hold the event by reference).
    std::vector<std::unique_ptr<PointerEvent>> touches_;
    std::vector<std::unique_ptr<PointerEvent>> freeTouches_;
    std::vector<RaycastResult> results_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
};

}  // namespace quarn::rt
