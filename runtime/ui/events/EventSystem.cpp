/*
 * Turns each frame's touch and mouse input into handler calls on scene objects, and keeps track of
 * the selected object. In the input phase process() takes the touches, and the mouse only when
 * there are none. A pointer is raycast first; its PointerEvent then goes through the press,
 * release, hover and drag steps and carries their state from frame to frame. The steps look for
 * the nearest object up the parent chain with an active handler and send through executeImpl(). A
 * handler may destroy objects, so press and release read their references again after a dispatch.
 */
#include "runtime/ui/events/EventSystem.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/events/UiRaycaster.h"

namespace quarn::rt {

namespace detail {
// The dynamic_cast gives null for a component without the interface. Otherwise the void pointer
// holds the address of the interface part, which can differ from the component's own address, so
// it may only be cast back to that same interface.
#define QUARN_DEFINE_HANDLER_CAST(Interface) \
    void* HandlerTraits<Interface>::cast(Component* c) { return static_cast<void*>(dynamic_cast<Interface*>(c)); }
QUARN_DEFINE_HANDLER_CAST(PointerDownHandler)
QUARN_DEFINE_HANDLER_CAST(PointerUpHandler)
QUARN_DEFINE_HANDLER_CAST(PointerClickHandler)
QUARN_DEFINE_HANDLER_CAST(PointerEnterHandler)
QUARN_DEFINE_HANDLER_CAST(PointerExitHandler)
QUARN_DEFINE_HANDLER_CAST(InitializePotentialDragHandler)
QUARN_DEFINE_HANDLER_CAST(BeginDragHandler)
QUARN_DEFINE_HANDLER_CAST(DragHandler)
QUARN_DEFINE_HANDLER_CAST(EndDragHandler)
QUARN_DEFINE_HANDLER_CAST(SubmitHandler)
QUARN_DEFINE_HANDLER_CAST(ScrollHandler)
QUARN_DEFINE_HANDLER_CAST(SelectHandler)
QUARN_DEFINE_HANDLER_CAST(DeselectHandler)
#undef QUARN_DEFINE_HANDLER_CAST
}  // namespace detail

namespace {

// Two presses of the same object within this much unscaled time count as a multiple click.
constexpr double kMultiClickTime = 0.3;

// The id is kept instead of a component pointer, so a component destroyed by an earlier handler no
// longer resolves and its stored handler pointer is never used.
struct PendingCall {
    ObjectId component;
    void* handler;
};

// Handlers may send further events (widgets forward clicks), so each nesting level has its own list; the lists
// keep their storage, so steady dispatch allocates nothing.
struct DispatchScratch {
    // levels[depth] is the list the next dispatch fills. A click handler that runs at depth 1 and
    // sends another event therefore fills levels[1] and leaves levels[0], which is still being
    // walked, untouched.
    std::vector<std::vector<PendingCall>> levels;
    std::size_t depth = 0;
};
DispatchScratch& scratch() {
    // One instance serves the whole process without a lock, so dispatch has to stay on one thread.
    static DispatchScratch s;
    return s;
}

// Returns the nearest shared ancestor, which can be one of the two objects themselves: for a panel
// and a button inside it, the panel. Null when either is null or they have no ancestor in common.
SceneObject* findCommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->parent()) {
        for (SceneObject* y = b; y; y = y->parent()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

void removeHovered(PointerEvent& p, const SceneObject* o) {
    for (std::size_t i = 0; i < p.hovered.size(); ++i) {
        if (p.hovered[i].get() == o) {
            p.hovered.erase(p.hovered.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), raycaster_(std::make_unique<UiRaycaster>(engine)) {
    // The array index is also the button number used by mouseButton() and getMouseButton(), and
    // pointer() derives it from the id, so the order left, right, middle has to stay.
    mouse_[0].pointerId = PointerEvent::kMouseLeftId;
    mouse_[0].button = PointerButton::Left;
    mouse_[1].pointerId = PointerEvent::kMouseRightId;
    mouse_[1].button = PointerButton::Right;
    mouse_[2].pointerId = PointerEvent::kMouseMiddleId;
    mouse_[2].button = PointerButton::Middle;
    for (PointerEvent& m : mouse_) m.hovered.reserve(16);
    results_.reserve(64);
    touches_.reserve(10);
    freeTouches_.reserve(10);
}

EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    // The result can be null, without an engine or during shutdown, so callers have to check it.
    Engine* e = Engine::tryCurrent();
    if (!e) return nullptr;
    if (e->shuttingDown()) return e->tryService<EventSystem>();
    return &e->service<EventSystem>();
}

EventSystem* EventSystem::existing() {
    Engine* e = Engine::tryCurrent();
    return e ? e->tryService<EventSystem>() : nullptr;
}

std::uint32_t EventSystem::phases() const { return std::uint32_t(FramePhase::Input); }

void EventSystem::runPhase(FramePhase phase) {
    if (phase == FramePhase::Input) process();
}

void EventSystem::onShutdown() {
    // Drops the state without sending anything: no exit, end-drag or deselect handler runs here.
    touches_.clear();
    freeTouches_.clear();
    for (PointerEvent& m : mouse_) m.reset();
    selected_.reset();
}

void EventSystem::setDragThreshold(float pixels) {
    // The isfinite test is needed besides the comparison, because NaN < 0 is false and would pass.
    if (!std::isfinite(pixels) || pixels < 0.0f) {
        throw std::invalid_argument("drag threshold " + std::to_string(pixels) +
                                    " is not valid: give a distance in pixels of 0 or more");
    }
    dragThreshold_ = pixels;
}

void EventSystem::raycastAll(Vector2 screen, std::vector<RaycastResult>& out) { raycaster_->raycast(screen, out); }

const PointerEvent* EventSystem::pointer(int pointerId) const {
    // Negative ids are the mouse buttons: -1 maps to index 0 and -3 to index 2, while -4 maps to
    // index 3 and gives null. Ids from 0 are finger ids and are found only while that touch is
    // tracked.
    if (pointerId < 0) {
        int i = -pointerId - 1;
        return i < 3 ? &mouse_[i] : nullptr;
    }
    for (const auto& t : touches_) {
        if (t->pointerId == pointerId) return t.get();
    }
    return nullptr;
}

bool EventSystem::isPointerOverUi(int pointerId) const {
    const PointerEvent* p = pointer(pointerId);
    return p && p->pointerEnter.get() != nullptr;
}

// --- dispatch --------------------------------------------------------------------------------------------------

bool EventSystem::executeImpl(SceneObject& target, PointerEvent& e, CastFn cast, CallFn call, const char* name) {
    DispatchScratch& s = scratch();
    if (s.levels.size() <= s.depth) s.levels.emplace_back();
    // This reference is good only until the first handler runs. A nested dispatch can reallocate
    // `levels`, which is why the loop below indexes it afresh each time.
    std::vector<PendingCall>& calls = s.levels[s.depth];
    calls.clear();
    // All handlers are collected before any is called, so a handler that adds or removes
    // components cannot disturb this walk. Components added meanwhile do not get the current
    // event.
    for (int i = 0, n = target.componentCount(); i < n; ++i) {
        Component* c = target.componentAt(i);
        if (!c->isActiveAndEnabled()) continue;
        if (void* h = cast(c)) calls.push_back(PendingCall{c->id(), h});
    }
    if (calls.empty()) return false;
    // Raised only once there is something to call; the guard lowers it again on every way out, so
    // the levels stay matched to the nesting.
    ++s.depth;
    struct DepthGuard {
        DispatchScratch& s;
        ~DepthGuard() { --s.depth; }
    } guard{s};
    const ObjectId targetId = target.id();
    // Index loop: a nested dispatch may grow `levels`, but this level's list stays where it is.
    for (std::size_t i = 0; i < s.levels[s.depth - 1].size(); ++i) {
        PendingCall pc = s.levels[s.depth - 1][i];
        auto* c = static_cast<Component*>(ObjectTable::resolve(pc.component));
        if (!c || !c->isActiveAndEnabled()) continue;  // an earlier handler destroyed or disabled it
        // Taken before the call, since the handler may destroy its own component and the failure
        // message still needs the type name.
        const char* typeName = c->type().name;
        auto fail = [&](const char* what, std::string_view trace) {
            Object* t = ObjectTable::resolve(targetId);
            Log::exception(std::string(typeName) + " on '" + (t ? t->name() : std::string("(destroyed)")) +
                               "' failed in " + name + (what ? std::string(": ") + what : std::string()),
                           trace);
        };
        // Each call is caught on its own, so one failing handler is logged and the remaining ones
        // still get the event.
        try {
            call(pc.handler, e);
        } catch (const std::exception& ex) {
            fail(ex.what(), traceOf(ex));  // a script's handler brings its Lua traceback
        } catch (...) {
            fail(nullptr, {});
        }
    }
    // True means that handlers were found, even if they failed or were skipped in the loop.
    return true;
}

bool EventSystem::canHandleImpl(const SceneObject& object, CastFn cast) {
    // Applies the same active-and-enabled test as executeImpl(). An object whose only handler is
    // disabled is passed over, and the search goes on to its parent.
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        Component* c = object.componentAt(i);
        if (c->isActiveAndEnabled() && cast(c)) return true;
    }
    return false;
}

SceneObject* EventSystem::executeHierarchyImpl(SceneObject& root, PointerEvent& e, CastFn cast, CallFn call,
                                               const char* name) {
    // Only the nearest object with a handler gets the event; it does not travel further up from
    // there.
    SceneObject* target = findHandlerImpl(&root, cast);
    if (!target) return nullptr;
    const ObjectId id = target->id();
    executeImpl(*target, e, cast, call, name);
    // Resolved again by id, so the caller gets null instead of a dangling pointer if the handler
    // destroyed the object. Null therefore does not prove that nothing was called.
    return objectCast<SceneObject>(ObjectTable::resolve(id));
}

SceneObject* EventSystem::findHandlerImpl(SceneObject* root, CastFn cast) {
    for (SceneObject* o = root; o; o = o->parent()) {
        if (canHandleImpl(*o, cast)) return o;
    }
    return nullptr;
}

// --- selection -------------------------------------------------------------------------------------------------

SceneObject* EventSystem::currentSelected() const { return selected_.get(); }

void EventSystem::setSelected(SceneObject* object) {
    // A select or deselect handler that selects something else would nest one change inside
    // another, so the inner request is logged and dropped.
    if (selecting_) {
        Log::error("cannot select '" + std::string(object ? object->name() : "nothing") +
                   "' while a selection change is being sent; select it after the select or deselect handler");
        return;
    }
    if (object == selected_.get()) return;
    selecting_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{selecting_};
    PointerEvent e;
    e.position = mouse_[0].position;
    // The old object is still the current selection while its deselect handler runs. The new one
    // is stored before its select handler runs, so that handler already sees itself as selected.
    if (SceneObject* old = selected_.get()) execute<DeselectHandler>(*old, e);
    selected_ = object;
    if (object && object->alive()) execute<SelectHandler>(*object, e);
}

bool EventSystem::submit() {
    SceneObject* sel = selected_.get();
    if (!sel) return false;
    PointerEvent e;
    e.position = mouse_[0].position;
    return executeHierarchy<SubmitHandler>(*sel, e) != nullptr;
}

void EventSystem::deselectIfSelectionChanged(SceneObject* currentOver) {
    // Compares handlers, not the raw hit: a press on a label inside the selected field climbs to
    // that field and keeps the selection. This only clears; selecting the pressed object is left
    // to its own handlers.
    SceneObject* handler = getEventHandler<SelectHandler>(currentOver);
    if (handler != selected_.get()) setSelected(nullptr);
}

// --- per frame -------------------------------------------------------------------------------------------------

void EventSystem::process() {
    InputService& input = engine_.service<InputService>();
    input.beginFrame();
    // Any touch in the frame shuts the mouse out. Clearing mouseActive_ then keeps the mouse idle
    // until it produces an event of its own.
    if (processTouches(input)) {
        mouseActive_ = false;
        return;
    }
    processMouse(input);
}

void EventSystem::raycastPointer(PointerEvent& p) {
    // A pointer resting over a UI in which nothing that decides hits changed would find what it found.
    if (p.rayCached_ && p.rayPosition_ == p.position && raycaster_->version() == p.rayVersion_) return;
    // The first result is taken as the hit. results_ is shared by all pointers and holds only the
    // latest raycast, so each pointer stores its own copy of the hit.
    raycaster_->raycast(p.position, results_);
    if (results_.empty()) {
        p.pointerCurrentRaycast.clear();
    } else {
        p.pointerCurrentRaycast = results_.front();
    }
    // Taken after the raycast, which may have brought the layout up to date.
    p.rayCached_ = true;
    p.rayPosition_ = p.position;
    p.rayVersion_ = raycaster_->version();
}

PointerEvent& EventSystem::touchPointer(int fingerId, bool& created) {
    for (auto& t : touches_) {
        if (t->pointerId == fingerId) {
            created = false;
            return *t;
        }
    }
    created = true;
    std::unique_ptr<PointerEvent> slot;
    // Events of lifted fingers are reused. Since touches_ holds them by pointer, the returned
    // reference stays valid when the vector grows.
    if (!freeTouches_.empty()) {
        slot = std::move(freeTouches_.back());
        freeTouches_.pop_back();
    } else {
        slot = std::make_unique<PointerEvent>();
        slot->hovered.reserve(16);
    }
    slot->pointerId = fingerId;
    slot->reset();
    slot->button = PointerButton::Left;
    touches_.push_back(std::move(slot));
    return *touches_.back();
}

void EventSystem::releaseTouchPointer(int fingerId) {
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i]->pointerId == fingerId) {
            // The event moves to the free list before its emptied slot is erased, so the object
            // itself lives on for the next finger.
            freeTouches_.push_back(std::move(touches_[i]));
            touches_.erase(touches_.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

bool EventSystem::processTouches(InputService& input) {
    const int n = input.touchCount();
    if (n == 0) return false;
    for (int i = 0; i < n; ++i) {
        // Copied: handlers may inject input, but the touch list of this frame stays as it is.
        const Touch t = input.getTouch(i);
        bool created = false;
        PointerEvent& p = touchPointer(t.fingerId, created);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new finger has no earlier position, and a recycled event would otherwise yield a jump
        // from wherever the last finger left it.
        if (created || pressed) {
            p.delta = Vector2::zero();
        } else {
            p.delta = t.position - p.position;
        }
        p.position = t.position;
        p.scrollDelta = Vector2::zero();
        raycastPointer(p);
        // A finger does not hover before it presses, so press() is asked to send the enter events
        // as well. The mouse passes false there, because mouseStep() has just done so.
        if (pressed) press(p, true);
        if (released) {
            release(p, t.phase == TouchPhase::Ended);
            handleExitEnter(p, nullptr);  // a lifted finger hovers nothing
            releaseTouchPointer(t.fingerId);
            continue;
        }
        handleExitEnter(p, p.pointerCurrentRaycast.object.get());
        processDrag(p);
    }
    return true;
}

void EventSystem::processMouse(InputService& input) {
    const std::vector<InputEvent>& events = input.frameEvents();
    bool mouseEvents = false, buttonEvents = false;
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEventType::MouseDown:
            case InputEventType::MouseUp: buttonEvents = true; [[fallthrough]];
            case InputEventType::MouseMove:
            case InputEventType::Scroll: mouseEvents = true; break;
            default: break;
        }
    }
    if (!mouseActive_) {
        if (!mouseEvents) return;  // the mouse only ever followed the touches
        mouseActive_ = true;
    }

    // Start point for the replay. With a cursor at x = 10, a press at 15 and a release at 30, the
    // steps get deltas of 5 and 15 and not the frame's total of 20 twice.
    mouseCursor_ = input.mousePosition() - input.mouseDelta();  // where the previous frame left it
    if (!buttonEvents) {
        mouseStep(input.mousePosition());
    } else {
        // Presses and releases are replayed where they happened, so a press and a release at two points in one
        // frame are not both taken at the last point.
        for (const InputEvent& e : events) {
            if (e.type != InputEventType::MouseDown && e.type != InputEventType::MouseUp) continue;
            mouseStep(e.position());
            mouseButton(e.index, e.type == InputEventType::MouseDown);
        }
        // Covers the movement after the last button event, which no replayed step has seen.
        if (input.mousePosition() != mouseCursor_) mouseStep(input.mousePosition());
    }
    // A press the input no longer holds (released while the touches had the pointer) ends without a click.
    for (int b = 0; b < 3; ++b) {
        if (mouseHeld_[b] && !input.getMouseButton(b)) {
            mouseHeld_[b] = false;
            release(mouse_[b], false);
        }
    }

    const Vector2 scroll = input.mouseScrollDelta();
    PointerEvent& left = mouse_[0];
    // Set only around the scroll dispatch, which comes after the steps above, so it goes to the
    // object under the final position and no other event carries a scroll amount.
    left.scrollDelta = scroll;
    if (scroll != Vector2::zero()) {
        if (SceneObject* over = left.pointerCurrentRaycast.object.get()) executeHierarchy<ScrollHandler>(*over, left);
    }
    left.scrollDelta = Vector2::zero();
}

void EventSystem::mouseStep(Vector2 position) {
    const Vector2 delta = position - mouseCursor_;
    mouseCursor_ = position;
    PointerEvent& left = mouse_[0];
    left.position = position;
    left.delta = delta;
    raycastPointer(left);
    // Right and middle share the left button's raycast. Hover is tracked on the left pointer
    // alone, so objects get one enter and one exit, not three.
    for (int b = 1; b < 3; ++b) {
        mouse_[b].position = position;
        mouse_[b].delta = delta;
        mouse_[b].pointerCurrentRaycast = left.pointerCurrentRaycast;
    }
    handleExitEnter(left, left.pointerCurrentRaycast.object.get());
    for (PointerEvent& p : mouse_) processDrag(p);
}

void EventSystem::mouseButton(int button, bool down) {
    PointerEvent& p = mouse_[button];
    if (down) {
        // mouseHeld_ pairs presses with releases: a second press without a release is ignored, and
        // so is a release whose press was never handled here.
        if (mouseHeld_[button]) return;
        mouseHeld_[button] = true;
        press(p, false);
        return;
    }
    if (!mouseHeld_[button]) return;
    mouseHeld_[button] = false;
    release(p, true);
    if (button == 0) {
        // Hover is brought up to date after a release: objects passed over during the press may have ignored it.
        SceneObject* over = p.pointerCurrentRaycast.object.get();
        if (over != p.pointerEnter.get()) {
            // Going through null sends exits to the whole hovered chain and then enters to the
            // whole new one. A direct change would skip the ancestors both have in common.
            handleExitEnter(p, nullptr);
            handleExitEnter(p, over);
        }
    }
}

void EventSystem::setPress(PointerEvent& p, SceneObject* pressed) {
    if (p.pointerPress.get() == pressed) return;
    // Release sets the press to null, which moves the object into lastPress; the next press()
    // compares against it to count clicks.
    p.lastPress = p.pointerPress;
    p.pointerPress = pressed;
}

void EventSystem::press(PointerEvent& p, bool enterOnPress) {
    SceneObject* over = p.pointerCurrentRaycast.object.get();
    p.eligibleForClick = true;
    p.delta = Vector2::zero();
    p.dragging = false;
    // Reset before any handler of this press runs, so a handler that clears it makes the drag
    // start at the first movement.
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;

    // Done before the press handler, so a selection which that handler makes, even of another
    // object, is not undone by this check.
    deselectIfSelectionChanged(over);
    if (enterOnPress && over != p.pointerEnter.get()) handleExitEnter(p, over);
    over = p.pointerCurrentRaycast.object.get();  // a handler may have destroyed it

    SceneObject* pressed = over ? executeHierarchy<PointerDownHandler>(*over, p) : nullptr;
    // An object that handles only clicks still has to be recorded as pressed, because release()
    // clicks only the recorded object.
    if (!pressed) pressed = getEventHandler<PointerClickHandler>(p.pointerCurrentRaycast.object.get());

    const double now = engine_.clocks().unscaledTime();
    // Has to come before setPress(), which overwrites lastPress. Presses of one object at 1.0 s
    // and 1.2 s count 1 and 2; a further one at 1.6 s is 0.4 s later and starts again at 1.
    if (pressed && pressed == p.lastPress.get()) {
        p.clickCount = (now - p.clickTime < kMultiClickTime) ? p.clickCount + 1 : 1;
    } else {
        p.clickCount = 1;
    }
    p.clickTime = now;
    setPress(p, pressed);
    p.rawPointerPress = p.pointerCurrentRaycast.object;

    p.pointerDrag = getEventHandler<DragHandler>(p.pointerCurrentRaycast.object.get());
    if (SceneObject* drag = p.pointerDrag.get()) execute<InitializePotentialDragHandler>(*drag, p);
}

void EventSystem::release(PointerEvent& p, bool allowClick) {
    if (SceneObject* pressed = p.pointerPress.get()) execute<PointerUpHandler>(*pressed, p);
    // A click needs the pointer to be over the same click handler at release as at press. The
    // pressed object is read again, as its up handler may have destroyed it.
    SceneObject* clickHandler = getEventHandler<PointerClickHandler>(p.pointerCurrentRaycast.object.get());
    SceneObject* pressed = p.pointerPress.get();
    if (pressed && pressed == clickHandler && p.eligibleForClick && allowClick) {
        execute<PointerClickHandler>(*pressed, p);
    }
    p.eligibleForClick = false;
    setPress(p, nullptr);
    p.rawPointerPress.reset();
    // Comes after the up and click handlers, and `dragging` is cleared only afterwards, so the end
    // handler still sees the drag as running.
    if (SceneObject* drag = p.pointerDrag.get(); drag && p.dragging) execute<EndDragHandler>(*drag, p);
    p.dragging = false;
    p.pointerDrag.reset();
}

void EventSystem::processDrag(PointerEvent& p) {
    if (!p.isPointerMoving() || !p.pointerDrag.get()) return;
    if (!p.dragging) {
        const Vector2 d = p.position - p.pressPosition;
        // Compares squares to avoid a root, and the distance must exceed the threshold: with 10
        // pixels, a move of (6, 8) gives 100 and does not start, while (6, 9) gives 117 and does.
        const bool start = !p.useDragThreshold || d.sqrMagnitude() > dragThreshold_ * dragThreshold_;
        if (!start) return;
        // A press that became a drag no longer clicks, whoever handles the drag.
        p.eligibleForClick = false;
        execute<BeginDragHandler>(*p.pointerDrag.get(), p);
        p.dragging = true;
    }
    // The dragged object takes over: a different pressed object is released at once and cannot be clicked.
    if (SceneObject* pressed = p.pointerPress.get(); pressed != p.pointerDrag.get()) {
        if (pressed) execute<PointerUpHandler>(*pressed, p);
        p.eligibleForClick = false;
        setPress(p, nullptr);
        p.rawPointerPress.reset();
    }
    // Read again, because a handler above may have handed the drag to another object, which then
    // gets this movement, or destroyed the dragged one.
    if (SceneObject* drag = p.pointerDrag.get()) execute<DragHandler>(*drag, p);
}

void EventSystem::handOverDrag(PointerEvent& e, SceneObject& to) {
    if (e.pointerDrag.get() == &to) return;
    // The new object is begun at once, whatever the distance moved. The former one gets no end
    // event from here; release() ends the drag on whichever object holds it then.
    e.pointerDrag = &to;
    execute<InitializePotentialDragHandler>(to, e);
    if (SceneObject* drag = e.pointerDrag.get()) execute<BeginDragHandler>(*drag, e);
}

void EventSystem::handleExitEnter(PointerEvent& p, SceneObject* newEnter) {
    SceneObject* oldEnter = p.pointerEnter.get();
    if (!oldEnter && !p.hovered.empty()) {
        // The entered object was destroyed: the deepest hovered object still there stands in for it.
        std::erase_if(p.hovered, [](const Ref<SceneObject>& h) { return !h.get(); });
        int deepest = -1;
        for (const Ref<SceneObject>& h : p.hovered) {
            int depth = 0;
            for (const SceneObject* o = h.get(); o; o = o->parent()) ++depth;
            if (depth > deepest) {
                deepest = depth;
                oldEnter = h.get();
            }
        }
        p.pointerEnter = oldEnter;
    }
    if (!newEnter || !oldEnter) {
        // Exit everything hovered, nearest first: the entered object and its ancestors, then anything left over
        // (objects that were moved out of the chain while hovered).
        for (Ref<SceneObject> t = oldEnter; t.get();) {
            SceneObject* o = t.get();
            // The parent is read before the handler runs, since the handler may destroy or move
            // this object. It is also taken off the list first, so it cannot be exited twice.
            Ref<SceneObject> next = o->parent();
            bool wasHovered = false;
            for (const Ref<SceneObject>& h : p.hovered) wasHovered = wasHovered || h.get() == o;
            if (wasHovered) {
                removeHovered(p, o);
                execute<PointerExitHandler>(*o, p);
            }
            t = next;
        }
        while (!p.hovered.empty()) {
            Ref<SceneObject> h = p.hovered.front();
            p.hovered.erase(p.hovered.begin());
            if (SceneObject* o = h.get()) execute<PointerExitHandler>(*o, p);
        }
        if (!newEnter) {
            p.pointerEnter.reset();
            return;
        }
        // With no old object there is no common root, so the walk below enters every object from
        // the new one up to its root.
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;

    // Handlers may destroy objects of the chain: the walk holds references and stops at a destroyed link.
    const Ref<SceneObject> common = findCommonRoot(oldEnter, newEnter);
    // Only the parts that differ are told. Moving from C in A/B/C to D in A/D exits C, then B, and
    // enters D; A stays hovered and hears nothing.
    for (Ref<SceneObject> t = oldEnter; t.get() && !(t == common);) {
        SceneObject* o = t.get();
        Ref<SceneObject> next = o->parent();
        removeHovered(p, o);
        execute<PointerExitHandler>(*o, p);
        t = next;
    }
    p.pointerEnter = newEnter;
    for (Ref<SceneObject> t = newEnter; t.get() && !(t == common);) {
        SceneObject* o = t.get();
        Ref<SceneObject> next = o->parent();
        p.hovered.emplace_back(o);
        execute<PointerEnterHandler>(*o, p);
        t = next;
    }
}

}  // namespace quarn::rt
