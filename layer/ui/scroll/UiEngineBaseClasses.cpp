/*
 * Describes the engine's basic UI classes to the script registry, but only those the registry
 * still lacks. The single entry point asks registered about each class in turn and, when the
 * answer is no, calls the small function that adds it. Each of these functions ties script names
 * to accessors or data members of the runtime type and holds no state of its own. Bases are
 * handled before the classes that name them, so that order has to survive any addition.
 */
#include "layer/ui/scroll/UiEngineBaseClasses.h"

#include <string>
#include <string_view>

#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/controls/ScrollView.h"
#include "runtime/ui/controls/Selectable.h"
#include "runtime/ui/events/PointerEvent.h"
#include "runtime/ui/events/RaycastResult.h"

namespace quarn {

namespace {

using rt::Access;
using rt::Vector2;

// A class of this C++ type, or a class of this name, is there already.
template <class T>
bool registered(const rt::ClassRegistry& reg, std::string_view name) {
    // Two tests are needed because a clash can come from either side. The type slot finds the same
    // C++ class registered under a different name, and the full name finds a different C++ type
    // that already took the name. A match on one alone is enough to leave the existing
    // registration standing.
    for (const rt::ClassInfo* c : reg.classes()) {
        if (c->slot() == rt::typeSlot<T>() || c->fullName() == name) return true;
    }
    return false;
}

// rect has a getter and no setter: it is the outcome of the anchors, the pivot and the size delta,
// so scripts resize through those. With anchors spanning a parent 400 wide from 0 to 1, a
// sizeDelta.x of −20 gives a width of 380.
void uiRect(rt::ClassRegistry& reg) {
    using R = rt::UiRect;
    reg.add<R>("UiRect")
        .base<rt::Component>()
        .doc("The layout rectangle of a UI object: anchors, pivot, size delta and anchored position.")
        .property("anchoredPosition", &R::anchoredPosition, &R::setAnchoredPosition,
                  "offset of the pivot from the anchor reference point")
        .property("sizeDelta", &R::sizeDelta, &R::setSizeDelta, "size added to the span of the anchors")
        .property("anchorMin", &R::anchorMin, &R::setAnchorMin, "lower-left anchor, as fractions of the parent")
        .property("anchorMax", &R::anchorMax, &R::setAnchorMax, "upper-right anchor, as fractions of the parent")
        .property("pivot", &R::pivot, &R::setPivot, "the point the rect is placed and scaled about, 0..1")
        .property("rect", &R::rect, "x, y, width, height in local units, relative to the pivot");
}

// The colour and raycast flag are bound here once; Image and TextLabel name this class as their
// base and do not bind them again.
void graphic(rt::ClassRegistry& reg) {
    reg.add<rt::Graphic>("Graphic")
        .base<rt::Component>()
        .doc("Base of everything the UI draws.")
        .property("color", &rt::Graphic::color, &rt::Graphic::setColor, "the graphic's colour")
        .property("raycastTarget", &rt::Graphic::raycastTarget, &rt::Graphic::setRaycastTarget,
                  "pointer events hit this graphic");
}

void image(rt::ClassRegistry& reg) {
    reg.add<rt::Image>("Image")
        .base<rt::Graphic>()
        .doc("A graphic that shows a sprite, or a flat colour without one.")
        .property("fillAmount", &rt::Image::fillAmount, &rt::Image::setFillAmount, "shown part of a filled image, 0..1");
}

// The text setter goes through a lambda that takes a string_view and passes it to setText. The
// unary plus turns the captureless lambda into a plain function pointer, a form with a definite
// signature from which a template can deduce the value type.
void textLabel(rt::ClassRegistry& reg) {
    reg.add<rt::TextLabel>("TextLabel")
        .base<rt::Graphic>()
        .doc("A text label laid out in its rect.")
        .property("text", &rt::TextLabel::text,
                  +[](rt::TextLabel& t, std::string_view text) { t.setText(text); }, "the text (UTF-8)")
        .property("fontSize", &rt::TextLabel::fontSize, &rt::TextLabel::setFontSize, "font size in points");
}

// scaleFactor is in pixels per unit, so at a factor of 2 something 100 units wide covers 200
// pixels.
void canvas(rt::ClassRegistry& reg) {
    reg.add<rt::Canvas>("Canvas")
        .base<rt::Component>()
        .doc("The root of a piece of UI; a root screen-space canvas covers the screen.")
        .property("sortingOrder", &rt::Canvas::sortingOrder, &rt::Canvas::setSortingOrder,
                  "canvases with a higher order are drawn and hit first")
        .property("scaleFactor", &rt::Canvas::scaleFactor, &rt::Canvas::setScaleFactor, "canvas pixels per unit");
}

// interactable and IsInteractable can differ: the property is the control's own flag, while the
// method also takes the group faders above into account. A control whose flag is true can
// therefore still answer false.
void selectable(rt::ClassRegistry& reg) {
    reg.add<rt::Selectable>("Selectable")
        .base<rt::Component>()
        .doc("Base of the UI controls that react to the pointer.")
        .property("interactable", &rt::Selectable::interactable, &rt::Selectable::setInteractable,
                  "the control's own interactable flag")
        .method("IsInteractable", &rt::Selectable::isInteractable,
                "the flag and every group fader above allow interaction");
}

// The getter returns a reference to the button's own event, not a copy. Assigning does not replace
// that event object either: shareFrom makes the existing one share with the event that was
// assigned.
void button(rt::ClassRegistry& reg) {
    reg.add<rt::Button>("Button")
        .base<rt::Selectable>()
        .doc("A clickable control.")
        .property("onClick", +[](rt::Button& b) -> rt::ScriptEvent<>& { return b.onClick(); },
                  +[](rt::Button& b, const rt::ScriptEvent<>& e) { b.onClick().shareFrom(e); },
                  "the click event (no arguments): a release over the button it went down on, or a submit");
}

// decelerationRate is what remains after a second, not what is lost: at 0.25, a velocity of 800
// falls to 200 after one second and 50 after two. dragging has no setter, so scripts can read it
// but cannot fake a drag through it.
void scrollView(rt::ClassRegistry& reg) {
    using S = rt::ScrollView;
    reg.add<S>("ScrollView")
        .base<rt::Component>()
        .doc("Drag-scrolling of a content rect inside a viewport, with inertia and elastic or clamped bounds.")
        .property("content", &S::content, &S::setContent, "the rect that scrolls")
        .property("viewport", &S::viewport, &S::setViewport, "the rect the content is seen through (nil: own rect)")
        .property("horizontal", &S::horizontal, &S::setHorizontal, "scrolls sideways")
        .property("vertical", &S::vertical, &S::setVertical, "scrolls up and down")
        .property("inertia", &S::inertia, &S::setInertia, "keeps moving after a release")
        .property("decelerationRate", &S::decelerationRate, &S::setDecelerationRate,
                  "fraction of the velocity left after one second")
        .property("elasticity", &S::elasticity, &S::setElasticity, "seconds the spring back takes")
        .property("velocity", &S::velocity, &S::setVelocity, "units per second of the content's anchored position")
        .property("normalizedPosition", &S::normalizedPosition, &S::setNormalizedPosition,
                  "0..1 on each axis: where the view is along the content")
        .property("dragging", &S::dragging, "a drag is under way")
        .method("StopMovement", &S::stopMovement, "sets the velocity to zero");
}

// The same surface as the pointer components' registration of these classes, so that scripts see one
// PointerEvent whichever folder registers it first.
void raycastResult(rt::ClassRegistry& reg) {
    using rt::RaycastResult;
    reg.add<RaycastResult>("RaycastResult")
        .doc("One thing a UI raycast found under a screen point.")
        .constructor("an empty result")
        .field("object", &RaycastResult::object, "the scene object of the graphic that was hit")
        .field("screenPosition", &RaycastResult::screenPosition, "the screen point that was cast, in pixels")
        .field("worldPosition", &RaycastResult::worldPosition, "where the ray met the graphic's plane")
        .field("distance", &RaycastResult::distance, "along the camera ray (0 for overlay canvases)")
        .field("index", &RaycastResult::index, "place in the result list, 0 = topmost")
        .field("depth", &RaycastResult::depth, "draw order within the root canvas")
        .property("isValid", &RaycastResult::isValid, "something was hit");
}

// The entries bind the data members directly, so a script can fill in an event it constructed
// before passing it to a handler. Names and members must stay in step with the pointer components'
// own registration, as either one may be the one that takes effect.
void pointerEvent(rt::ClassRegistry& reg) {
    using rt::PointerEvent;
    reg.add<PointerEvent>("PointerEvent")
        .doc("The data of one pointer event (a copy when it comes from the engine). Scripts may make one to "
             "call a handler themselves. Positions are screen pixels, origin bottom-left, y up.")
        .constructor("an event for the left mouse button at (0, 0)")
        .field("pointerId", &PointerEvent::pointerId, "finger id (0 and up) or -1/-2/-3 for the mouse buttons")
        .field("position", &PointerEvent::position, "where the pointer is")
        .field("delta", &PointerEvent::delta, "movement since the previous event of this pointer")
        .field("pressPosition", &PointerEvent::pressPosition, "where the current press went down")
        .field("scrollDelta", &PointerEvent::scrollDelta, "scroll wheel movement of this frame")
        .field("pointerPress", &PointerEvent::pointerPress, "the object that received the pointer down")
        .field("rawPointerPress", &PointerEvent::rawPointerPress, "the object hit when the press went down")
        .field("lastPress", &PointerEvent::lastPress, "the pressed object of the previous press")
        .field("pointerEnter", &PointerEvent::pointerEnter, "the object under the pointer that last got enter")
        .field("pointerDrag", &PointerEvent::pointerDrag, "the object that takes the drag of this press")
        .field("pointerCurrentRaycast", &PointerEvent::pointerCurrentRaycast,
               "the topmost hit under the pointer (a copy)")
        .field("pointerPressRaycast", &PointerEvent::pointerPressRaycast,
               "the topmost hit when the press went down (a copy)")
        .field("eligibleForClick", &PointerEvent::eligibleForClick, "a release over the pressed object clicks it")
        .field("dragging", &PointerEvent::dragging, "a drag is in progress")
        .field("useDragThreshold", &PointerEvent::useDragThreshold, "a drag waits for the drag threshold")
        .field("clickCount", &PointerEvent::clickCount, "1 for a single click, 2 for a double click, ...")
        .field("clickTime", &PointerEvent::clickTime, "unscaled time of the last press, in seconds");
}

}  // namespace

// Each class is tested on its own, so a registry that already has some of them receives just the
// rest. Graphic comes before Image and TextLabel, and Selectable before Button, because the later
// ones name the earlier as base; RaycastResult likewise precedes PointerEvent, which has two
// fields described as raycast hits. The name given to the test has to equal the one the matching
// function adds, otherwise a foreign class of that name would go unnoticed.
void registerMissingUiEngineClasses(rt::ClassRegistry& reg) {
    if (!registered<rt::UiRect>(reg, "UiRect")) uiRect(reg);
    if (!registered<rt::Graphic>(reg, "Graphic")) graphic(reg);
    if (!registered<rt::Image>(reg, "Image")) image(reg);
    if (!registered<rt::TextLabel>(reg, "TextLabel")) textLabel(reg);
    if (!registered<rt::Canvas>(reg, "Canvas")) canvas(reg);
    if (!registered<rt::Selectable>(reg, "Selectable")) selectable(reg);
    if (!registered<rt::Button>(reg, "Button")) button(reg);
    if (!registered<rt::ScrollView>(reg, "ScrollView")) scrollView(reg);
    if (!registered<rt::RaycastResult>(reg, "RaycastResult")) raycastResult(reg);
    if (!registered<rt::PointerEvent>(reg, "PointerEvent")) pointerEvent(reg);
}

}  // namespace quarn
