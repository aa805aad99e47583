/*
 * Describes the input components to the script side: the base class of each, the methods and
 * fields it exposes and their script names. registerUiInputClasses is the entry point; it runs
 * three grouped helpers and then adds ClickPoint itself. Script names can differ from the C++
 * members, as with the script field onPointerDown, which is onPress in PointerDownUpEvent. Scripts
 * bind to the strings given here, so changing one breaks the scripts that use it, while a C++
 * member can be renamed without their noticing.
 */
#include "layer/ui/input/UiInputClasses.h"

#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"
#include "layer/ui/input/ClickAndLongClickEvent.h"
#include "layer/ui/input/ClickPoint.h"
#include "layer/ui/input/GuidePostEvent.h"
#include "layer/ui/input/HomeLongClickEvent.h"
#include "layer/ui/input/LongClickDragAndPointerUpEvent.h"
#include "layer/ui/input/MaskButton.h"
#include "layer/ui/input/PointerDownAndLongClickEvent.h"
#include "layer/ui/input/PointerDownUpEvent.h"
#include "layer/ui/input/PointerEnterExitEvent.h"
#include "layer/ui/input/ScaleButton.h"
#include "layer/ui/input/Trigger2DEvent.h"
#include "runtime/core/SceneObject.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

namespace {

// The up handlers that do not read their event: scripts may pass nil.
template <class C>
void releaseIgnoringEvent(C& component, rt::PointerEvent*) {
    // The event parameter is dropped here, so a nil from a script is never dereferenced. What
    // follows depends on the class: PointerDownUpEvent fires its release event, while
    // PointerDownAndLongClickEvent only stops the press and fires nothing. A class bound through
    // this template needs an accessible release() that can be called without arguments.
    component.release();
}

// Registers the three components that time a press without a drag. The figures in the doc strings
// are plain text: for PointerDownAndLongClickEvent they repeat kLongClickTime (0.6),
// kDraggingDistance (5) and kRepeatInterval (0.05), so a changed constant needs the same change
// here.
void registerLongPress(rt::ClassRegistry& reg) {
    using A = ClickAndLongClickAndPointerUpEvent;
    // The documented ranges leave a gap between click and long press. Without drift, a release at
    // 0.1 s fires onClick, one at 0.4 s fires neither onClick nor onPointerUp, and one at 0.7 s
    // comes after onLongClick and fires onPointerUp.
    reg.add<A>("ClickAndLongClickAndPointerUpEvent")
        .base<rt::Component>()
        .doc("Tells a click (released within 0.2 s) from a long press (held 0.6 s, fired while still held) and "
             "reports the release that ends a long press (onPointerUp). Between 0.2 s and 0.6 s "
             "longPressGameObject is shown and longPressFillImage fills from 0 to 1. Drifting more than 10 pixels "
             "cancels the press. Times are real time.")
        .method("OnPointerDown", &A::onPointerDown, "starts tracking a press at the event's screen position",
                {"eventData"})
        .method("OnPointerUp", &releaseIgnoringEvent<A>, "the release (the event is not read and may be nil)",
                {"eventData"})
        .field("onClick", &A::onClick, "fired by a release within 0.2 s")
        .field("onLongClick", &A::onLongClick, "fired once a press has been held for 0.6 s")
        .field("onPointerUp", &A::onRelease, "fired by a release more than 0.6 s after the last press began")
        .field("longPressGameObject", &A::longPressGameObject, "shown while a press is 0.2 s to 0.6 s old")
        .field("longPressFillImage", &A::longPressFillImage, "its fill amount shows the long-press progress");

    using B = ClickAndLongClickEvent;
    // The click event is the button's own onClick, so only onLongClick is added as an event.
    // OnPointerClick does nothing because the press timing already decides the click; passing it
    // on to the button as well would let one release count twice. OnPointerUp is not bound through
    // releaseIgnoringEvent, since the button's release still needs the event when there is one.
    reg.add<B>("ClickAndLongClickEvent")
        .base<rt::Button>()
        .doc("A button that tells a click (released within 0.2 s, fires the button's onClick) from a long press "
             "(held 0.6 s, fires onLongClick while still held). Between 0.2 s and 0.6 s longPressGameObject is "
             "shown and longPressFillImage fills from 0 to 1. Drifting more than 10 pixels cancels the press. "
             "Times are real time; the interactable flag is not consulted.")
        .method("OnPointerDown", &B::onPointerDown, "the button's press, then starts tracking at the event's position",
                {"eventData"})
        .method("OnPointerUp", &B::release,
                "the button's release (skipped when the event is nil), then the click or long press", {"eventData"})
        .method("OnPointerClick", &B::onPointerClick, "does nothing: the click comes from the press timing",
                {"eventData"})
        .method("OnPointerEnter", &B::onPointerEnter, "the button's hover", {"eventData"})
        .method("OnPointerExit", &B::onPointerExit, "the button's hover end", {"eventData"})
        .field("onLongClick", &B::onLongClick, "fired once a press has been held for 0.6 s")
        .field("longPressGameObject", &B::longPressGameObject, "shown while a press is 0.2 s to 0.6 s old")
        .field("longPressFillImage", &B::longPressFillImage, "its fill amount shows the long-press progress");

    using C = PointerDownAndLongClickEvent;
    // LongClick makes its own checks through repeatDue, so a script that calls it directly cannot
    // fire faster than the frame routine. The 0.05 s gap is a minimum, rounded up to whole frames:
    // with frames of 0.03 s the event fires on every second frame, 0.06 s apart, and with frames
    // of 0.1 s it fires once per frame.
    reg.add<C>("PointerDownAndLongClickEvent")
        .base<rt::Component>()
        .doc("Fires onPointerDown at once on a press and, once it has been held for 0.6 s, onLongClick again and "
             "again (at most once per frame, at least 0.05 s apart) until the release or a drift of more than 5 "
             "pixels. Times are real time.")
        .method("OnPointerDown", &C::onPointerDown, "starts a press at the event's screen position", {"eventData"})
        .method("OnPointerUp", &releaseIgnoringEvent<C>, "ends the press (the event is not read and may be nil)",
                {"eventData"})
        .method("LongClick", &C::longClick,
                "fires onLongClick if the press is at least 0.6 s old, within 5 pixels and 0.05 s past the last one")
        .field("onPointerDown", &C::onPress, "fired when a press goes down")
        .field("onLongClick", &C::onLongClick, "fired repeatedly while a long press is held");
}

// Registers the two components whose long press goes on into a drag. They offer scripts the same
// member names but differ in two ways: only the first has a drift limit, and GetClickViewportPos
// gives the current pointer position in the first and the press-down position in the second.
void registerPressAndDrag(rt::ClassRegistry& reg) {
    using A = LongClickDragAndPointerUpEvent;
    // The drift limit holds only until the long press fires, which is what leaves room for the
    // drag. A move of 12 pixels at 0.3 s cancels the press, while the same move at 0.8 s, after
    // onLongClick, is part of the drag.
    reg.add<A>("LongClickDragAndPointerUpEvent")
        .base<rt::Component>()
        .doc("A long press that goes on into a drag: onLongClick once the press has been held for 0.6 s, "
             "onPointerEnter for each new element a drag step reaches, onPointerUp on the release of a press "
             "older than 0.6 s. Drifting more than 10 pixels before the long press cancels it. Times are real time.")
        .method("OnPointerDown", &A::onPointerDown, "starts a press at the event's screen position", {"eventData"})
        .method("OnDrag", &A::onDrag, "a drag step: reports the element under the pointer if it is new",
                {"eventData"})
        .method("OnPointerUp", &releaseIgnoringEvent<A>, "the release (the event is not read and may be nil)",
                {"eventData"})
        .method("GetPointerEnterName", &A::pointerEnterName,
                "the name of the element last entered, or \"\"")
        .method("GetClickViewportPos", &A::clickViewportPos,
                "the pointer position as a proportion of the screen, (0, 0) bottom-left to (1, 1) top-right")
        .field("onLongClick", &A::onLongClick, "fired once a press has been held for 0.6 s")
        .field("onPointerEnter", &A::onEnter, "fired when a drag step reaches a new element")
        .field("onPointerUp", &A::onRelease, "fired by a release more than 0.6 s after the press began");

    using B = HomeLongClickEvent;
    // With no drift limit, a move of 12 pixels at 0.3 s leaves the press running and onLongClick
    // still fires at 0.6 s. GetPointerEnterName gives an empty string, not nil, when no element
    // has been entered, so scripts must test for that.
    reg.add<B>("HomeLongClickEvent")
        .base<rt::Component>()
        .doc("A long press that goes on into a drag, however far the pointer moves: onLongClick once the press "
             "has been held for 0.6 s, onPointerEnter for each new element a drag step reaches, onPointerUp on "
             "the release of a press older than 0.6 s. Times are real time.")
        .method("OnPointerDown", &B::onPointerDown, "starts a press at the event's screen position", {"eventData"})
        .method("OnDrag", &B::onDrag, "a drag step: reports the element under the pointer if it is new",
                {"eventData"})
        .method("OnPointerUp", &releaseIgnoringEvent<B>, "the release (the event is not read and may be nil)",
                {"eventData"})
        .method("GetPointerEnterName", &B::pointerEnterName,
                "the name of the element last entered, or \"\"")
        .method("GetClickViewportPos", &B::clickViewportPos,
                "where the press went down as a proportion of the screen, (0, 0) bottom-left to (1, 1) top-right")
        .field("onLongClick", &B::onLongClick, "fired once a press has been held for 0.6 s")
        .field("onPointerEnter", &B::onEnter, "fired when a drag step reaches a new element")
        .field("onPointerUp", &B::onRelease, "fired by a release more than 0.6 s after the press began");
}

// Registers the components that react directly to a pointer or physics callback instead of timing
// a hold: the plain relays, the two button variants, the tutorial mask and the 2D trigger relay
// with its event type.
void registerRelays(rt::ClassRegistry& reg) {
    using A = PointerDownUpEvent;
    // Method and event names differ only in the case of the first letter: calling OnPointerDown
    // fires onPointerDown. The component keeps no press state, so a script can call OnPointerClick
    // with no press before it and the click event still fires.
    reg.add<A>("PointerDownUpEvent")
        .base<rt::Component>()
        .doc("Fires onPointerDown, onPointerUp and onPointerClick for the pointer's down, up and click.")
        .method("OnPointerClick", &A::onPointerClick, "fires onPointerClick", {"eventData"})
        .method("OnPointerDown", &A::onPointerDown, "fires onPointerDown", {"eventData"})
        .method("OnPointerUp", &releaseIgnoringEvent<A>, "fires onPointerUp (the event may be nil)", {"eventData"})
        .field("onPointerDown", &A::onPress, "the pointer went down on the element")
        .field("onPointerUp", &A::onRelease, "the press on the element was released")
        .field("onPointerClick", &A::onClick, "the element was clicked");

    using B = PointerEnterExitEvent;
    // Enter and exit are not paired or filtered: two OnPointerEnter calls in a row fire the event
    // twice.
    reg.add<B>("PointerEnterExitEvent")
        .base<rt::Component>()
        .doc("Fires onPointerEnter and onPointerExit when the pointer comes over the element and leaves it.")
        .method("OnPointerEnter", &B::onPointerEnter, "fires onPointerEnter", {"eventData"})
        .method("OnPointerExit", &B::onPointerExit, "fires onPointerExit", {"eventData"})
        .field("onPointerEnter", &B::onEnter, "the pointer came over the element")
        .field("onPointerExit", &B::onExit, "the pointer left the element");

    using M = MaskButton;
    // Listeners of onPointerUp can read is_exit to place the release: press, leave and release
    // gives true, while enter, press and release inside gives false. The component does not reset
    // the flag on release; it stays true until the pointer next enters.
    reg.add<M>("MaskButton")
        .base<rt::Button>()
        .doc("A button that also fires onPointerUp on every release, wherever the pointer is; is_exit tells "
             "whether the pointer had left the button. A release over the button fires onClick as well.")
        .method("OnPointerDown", &M::onPointerDown, "the button's press", {"eventData"})
        .method("OnPointerUp", &M::onPointerUp, "the button's release, then fires onPointerUp", {"eventData"})
        .method("OnPointerEnter", &M::onPointerEnter, "the button's hover; clears is_exit", {"eventData"})
        .method("OnPointerExit", &M::onPointerExit, "the button's hover end; sets is_exit", {"eventData"})
        .field("is_exit", &M::pointerOutside, "true while the pointer is outside the button since it last left it")
        .field("onPointerUp", &M::onRelease, "fired on every release");

    using S = ScaleButton;
    // The enlarged and pressed flags are not registered, so scripts affect them only by calling
    // these handlers. OnPointerUp is bound to the member itself because the button's release
    // handling takes the event.
    reg.add<S>("ScaleButton")
        .base<rt::Button>()
        .doc("A button that grows to 1.1 times its size while pressed (when interactable) and shrinks back when "
             "the pointer leaves or the press ends, each over 0.1 s.")
        .method("OnPointerDown", &S::onPointerDown, "the button's press, then grows", {"eventData"})
        .method("OnPointerUp", &S::onPointerUp, "the button's release, then shrinks", {"eventData"})
        .method("OnPointerEnter", &S::onPointerEnter, "the button's hover; grows again during a press",
                {"eventData"})
        .method("OnPointerExit", &S::onPointerExit, "the button's hover end; shrinks during a press",
                {"eventData"});

    using G = GuidePostEvent;
    // The event count follows the matches, not the clicks: if two elements under the pointer fit
    // the step, one click fires onClick twice, so a listener that moves the tutorial on must allow
    // for that. With parentName nil, the step name alone decides the match.
    reg.add<G>("GuidePostEvent")
        .base<rt::Component>()
        .doc("A tutorial mask: a click on it clicks every element under the pointer named as the current step "
             "(under a parent named parentName, when set) and fires onClick once for each.")
        .method("OnPointerClick", &G::onPointerClick, "passes the click to the step's target elements",
                {"eventData"})
        .method("Show", &G::show, "sets the step's target name and its parent's name (nil: unset)",
                {"curStepName", "parentName"})
        .field("onClick", &G::onClick, "fired for each element the click was passed to");

    using T = Trigger2DEvent;
    using E = Trigger2DEvent::OnTrigger2DEvent;
    // Placed under Trigger2DEvent's name, so scripts reach it as a nested type. The constructor
    // lets them build an event of their own and assign it to one of the three properties below.
    reg.add<E>("OnTrigger2DEvent_Collider")
        .module("Trigger2DEvent")
        .base<rt::ScriptEvent<rt::Collider2D*>>()
        .constructor("a new event without listeners; its listeners receive the other object's 2D collider");
    // The events are properties, not fields, because assignment must go through shareFrom: the
    // component then uses the assigned event's listener list instead of holding a separate one.
    // The Trigger methods can be called by scripts too, with a collider or nil, so listeners must
    // expect nil.
    reg.add<T>("Trigger2DEvent")
        .base<rt::Component>()
        .doc("Fires onTriggerEnter2D, onTriggerStay2D (once per physics step) and onTriggerExit2D with the other "
             "object's 2D collider when a 2D trigger contact of this object begins, goes on and ends.")
        .method("TriggerEnter2D", &T::fireEnter, "fires onTriggerEnter2D with the collider", {"other"})
        .method("TriggerStay2D", &T::fireStay, "fires onTriggerStay2D with the collider", {"other"})
        .method("TriggerExit2D", &T::fireExit, "fires onTriggerExit2D with the collider", {"other"})
        .field("colliderName", &T::colliderName,
               "a label for scripts, hidden from scene files; the component does not read it", rt::Access::ScriptOnly)
        .field("index", &T::index, "a label set in the scene; the component does not read it")
        .property("onTriggerEnter2D", &T::enterEvent, &T::setEnterEvent, "fired when a contact begins")
        .property("onTriggerStay2D", &T::stayEvent, &T::setStayEvent, "fired once per physics step of a contact")
        .property("onTriggerExit2D", &T::exitEvent, &T::setExitEvent, "fired when a contact ends");
}

}  // namespace

// The module descriptor in UiInputModule.cpp passes this function as its registerClasses hook.
void registerUiInputClasses(rt::ClassRegistry& registry) {
    registerLongPress(registry);
    registerPressAndDrag(registry);
    registerRelays(registry);
    // Scene-only, so these fields are there for scene files and not for scripts. correctionVector
    // has two uses, the rest position and an addition to the followed offset, so changing it moves
    // both. vector holds a computed result, taken before factor is applied.
    registry.add<ClickPoint>("ClickPoint")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Follows the pointer over the world while it is not over the UI.")
        .field("correctionVector", &ClickPoint::correctionVector,
               "the rest position (world units), also added to the offset while following")
        .field("factor", &ClickPoint::factor, "scale from the pointer's screen proportion to world units")
        .field("vector", &ClickPoint::vector, "the last offset computed before scaling");
}


}  // namespace quarn
