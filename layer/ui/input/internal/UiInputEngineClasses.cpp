/*
 * Describes the engine's pointer, control and collider classes to the script registry, each under
 * a script name with its documented members. The entry function runs three group functions, and
 * each class in them is added only if absent() finds neither its type nor its name. Members are
 * bound straight to the engine's own, so scripts work on the engine objects' values with no layer
 * of state in between. Within a group, a class comes after those it builds on.
 */
#include "layer/ui/input/internal/UiInputEngineClasses.h"

#include "runtime/core/SceneObject.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/controls/Selectable.h"
#include "runtime/ui/events/PointerEvent.h"
#include "runtime/ui/events/RaycastResult.h"

namespace quarn::detail {

namespace {

// Checks the C++ type and the script name separately, since either may be taken alone: the type
// may be registered under another name, or the name may belong to another type. In both cases the
// class is skipped. If "Image" already names some other class, for example, rt::Image is not
// added.
template <class T>
bool absent(const rt::ClassRegistry& reg, const char* name) {
    return !reg.findClass<T>() && !reg.find(name);
}

void registerPointerData(rt::ClassRegistry& reg) {
    using rt::RaycastResult;
    // Comes before PointerEvent, which has two fields of this type, pointerCurrentRaycast and
    // pointerPressRaycast.
    if (absent<RaycastResult>(reg, "RaycastResult")) {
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
    using rt::PointerEvent;
    // Has its own check, so it is added even when RaycastResult was already there. The check
    // covers the class as a whole: if PointerEvent is already registered, none of the fields below
    // are merged into it.
    if (absent<PointerEvent>(reg, "PointerEvent")) {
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
}

// Keeps each base ahead of the classes derived from it: Graphic before Image, Selectable before
// Button. A new control belongs below its base. rt::Component is named as a base here but is not
// added by this function.
void registerControls(rt::ClassRegistry& reg) {
    using rt::Graphic;
    if (absent<Graphic>(reg, "Graphic")) {
        reg.add<Graphic>("Graphic")
            .base<rt::Component>()
            .doc("A UI graphic drawn over its rect.")
            .property("color", &Graphic::color, &Graphic::setColor, "the colour it is drawn in")
            .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget,
                      "pointer events can hit it");
    }
    using rt::Image;
    // Only fillAmount is listed here; color and raycastTarget are declared on Graphic, which is
    // named as the base.
    if (absent<Image>(reg, "Image")) {
        reg.add<Image>("Image")
            .base<Graphic>()
            .doc("A graphic showing a sprite; a filled image shows only the part given by fillAmount.")
            .property("fillAmount", &Image::fillAmount, &Image::setFillAmount,
                      "the shown part of a filled image, 0 to 1 (clamped)");
    }
    using rt::Selectable;
    // The property and the method answer different questions. Setting interactable changes the
    // control's own flag only, so IsInteractable may still return false while a group fader above
    // forbids interaction.
    if (absent<Selectable>(reg, "Selectable")) {
        reg.add<Selectable>("Selectable")
            .base<rt::Component>()
            .doc("Base of the UI controls that react to the pointer.")
            .property("interactable", &Selectable::interactable, &Selectable::setInteractable,
                      "the control's own interactable flag")
            .method("IsInteractable", &Selectable::isInteractable,
                    "the flag and every group fader above allow interaction");
    }
    using rt::Button;
    // onClick() hands out a reference to the event and has no setter to bind, so two small
    // functions stand in for a getter and a setter. The unary plus turns each captureless lambda
    // into a plain function pointer. Assigning from a script shares the other event's listener
    // list through shareFrom, and the button keeps its own event object.
    if (absent<Button>(reg, "Button")) {
        reg.add<Button>("Button")
            .base<Selectable>()
            .doc("A clickable control.")
            .property("onClick", +[](Button& b) -> rt::ScriptEvent<>& { return b.onClick(); },
                      +[](Button& b, const rt::ScriptEvent<>& e) { b.onClick().shareFrom(e); },
                      "the click event (no arguments): a release over the button it went down on, or a submit");
    }
}

// Collider2D goes first because both shapes name it as their base and the event at the end takes
// it as its argument. The shapes add only their own measure, size or radius.
void registerColliders(rt::ClassRegistry& reg) {
    using rt::Collider2D;
    if (absent<Collider2D>(reg, "Collider2D")) {
        reg.add<Collider2D>("Collider2D")
            .base<rt::Component>()
            .doc("A 2D collision shape placed by its object; trigger colliders report overlaps.")
            .property("isTrigger", &Collider2D::isTrigger, &Collider2D::setTrigger, "reports overlaps as triggers")
            .property("offset", &Collider2D::offset, &Collider2D::setOffset, "the shape's offset from the object");
    }
    using rt::BoxCollider2D;
    if (absent<BoxCollider2D>(reg, "BoxCollider2D")) {
        reg.add<BoxCollider2D>("BoxCollider2D")
            .base<Collider2D>()
            .doc("A box collider.")
            .property("size", &BoxCollider2D::size, &BoxCollider2D::setSize, "the box's size before scaling");
    }
    using rt::CircleCollider2D;
    if (absent<CircleCollider2D>(reg, "CircleCollider2D")) {
        reg.add<CircleCollider2D>("CircleCollider2D")
            .base<Collider2D>()
            .doc("A circle collider.")
            .property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius,
                      "the radius before scaling");
    }
    // The event is a template instance, so the check uses the full type, ScriptEvent with a
    // Collider2D pointer; events with other arguments are separate types and do not count. It is
    // registered through the event helper instead of reg.add.
    if (absent<rt::ScriptEvent<Collider2D*>>(reg, "ScriptEvent_Collider2D")) {
        rt::registerScriptEvent<Collider2D*>(reg, "ScriptEvent_Collider2D", "an event with one 2D collider");
    }
}

}  // namespace

// The three groups name none of each other's classes, so their order here is free. The order
// inside each group is not.
void registerUiInputEngineClasses(rt::ClassRegistry& registry) {
    registerPointerData(registry);
    registerControls(registry);
    registerColliders(registry);
}

}  // namespace quarn::detail
