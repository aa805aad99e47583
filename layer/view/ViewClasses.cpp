/*
 * Tells the script system which view components exist and which of their methods, fields and
 * properties scripts can reach, each with a line of help text. registerViewClasses passes one
 * registry through three helpers, one per group of components, and each helper chains its calls on
 * what add returns. The quoted names are the ones scripts use and the member pointers beside them
 * are the C++ targets. A C++ member can therefore be renamed without touching scripts, while
 * changing a quoted name breaks the scripts that use it.
 */
#include "layer/view/ViewClasses.h"

#include "layer/view/ChangeSkeletonSlot.h"
#include "layer/view/GyroDemo.h"
#include "layer/view/MainCameraRotate.h"
#include "layer/view/ShipViewAnimator.h"
#include "layer/view/ShipViewControl.h"
#include "layer/view/TouchModelController.h"
#include "layer/view/UIGyrosCope.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

namespace {

// What both ship panels say of their shared operations.
constexpr const char* kPlayViewAni =
    "slides the panel 200 units right, turns it 90 degrees and grows it to 1.2 over 1/3 s (holds until 1 s)";
constexpr const char* kPlayReverseAni = "animates the panel back from where it is and its current zoom to the rest pose";
constexpr const char* kGoToFinalPos = "takes the current position as the rest position and jumps to the viewing pose";
// By this formula Value 0 gives 1.2, the size at which the animation described in kPlayViewAni
// ends, and Value 1 gives 2.5.
constexpr const char* kSetScale = "zooms to 1.2 + 1.3 x Value on all axes at once (not clamped)";
constexpr const char* kOnBeginDrag = "a drag on the panel begins";
constexpr const char* kOnEndDrag = "the return animation will start from the current position";

// The two panels register the same seven method names and share the constants above, so an edit to
// a shared text shows up in both. The text of OnDrag is written separately for each, because there
// the panels behave differently.
void registerShipView(rt::ClassRegistry& reg) {
    using A = ShipViewAnimator;
    reg.add<A>("ShipViewAnimator")
        .base<rt::Component>()
        .doc("The ship panel's viewing animation, zoom and drag; a drag moves the panel.")
        .method("PlayViewAni", &A::playViewAni, kPlayViewAni)
        .method("PlayReverseAni", &A::playReverseAni, kPlayReverseAni)
        .method("GoToFinalPos", &A::goToFinalPos, kGoToFinalPos)
        .method("SetScale", &A::setScale, kSetScale, {"Value"})
        .method("OnBeginDrag", &A::onBeginDrag, kOnBeginDrag, {"eventData"})
        .method("OnDrag", &A::onDrag, "moves the panel by the pointer's movement in screen pixels", {"eventData"})
        .method("OnEndDrag", &A::onEndDrag, kOnEndDrag, {"eventData"});

    using C = ShipViewControl;
    // The method OnDrag and the property onDrag differ only in the case of one letter: the method
    // takes the pointer event, the property is the event it fires. The plus sign turns the
    // captureless lambda into a plain function pointer, and the lambda returns the component's own
    // event by reference.
    reg.add<C>("ShipViewControl")
        .base<rt::Component>()
        .doc("The ship panel's viewing animation, zoom and drag; a drag fires onDrag and leaves the panel where "
             "it is.")
        .method("PlayViewAni", &C::playViewAni, kPlayViewAni)
        .method("PlayReverseAni", &C::playReverseAni, kPlayReverseAni)
        .method("GoToFinalPos", &C::goToFinalPos, kGoToFinalPos)
        .method("SetScale", &C::setScale, kSetScale, {"Value"})
        .method("OnBeginDrag", &C::onBeginDrag, kOnBeginDrag, {"eventData"})
        .method("OnDrag", &C::onDrag, "fires onDrag with the pointer's movement", {"eventData"})
        .method("OnEndDrag", &C::onEndDrag, kOnEndDrag, {"eventData"})
        .property("onDrag", +[](C& c) -> rt::ScriptEvent<float, float>& { return c.onDragEvent(); },
                  &C::setOnDragEvent, "fired with each drag step's x and y in screen pixels");
}

void registerGyroscope(rt::ClassRegistry& reg) {
    using M = MainCameraRotate;
    reg.add<M>("MainCameraRotate")
        .base<rt::Component>()
        .doc("Turns its object with the gyroscope: need_back sways it by the rotation rate within a small range of "
             "its starting rotation and springs it back; otherwise its rotation follows the device attitude while "
             "gyroscope_sphere is set.")
        .field("vertRotateRateScale", &M::vertRotateRateScale, "multiplier for the turn about the local x axis")
        .field("horiRotateRateScale", &M::horiRotateRateScale, "multiplier for the turn about the local y axis")
        .field("restoreRate", &M::restoreRate, "spring-back strength per frame")
        .field("need_back", &M::needBack, "true: sway mode; false: attitude mode")
        .field("reverse_X", &M::reverseX, "true: the rate's x as it is; false: negated")
        .field("reverse_Y", &M::reverseY, "true: the rate's y as it is; false: negated")
        .field("need_reverse", &M::needReverse, "kept for scripts; the component never reads it")
        .field("gyroscope_sphere", &M::gyroscopeSphere, "attitude mode runs only while this is set")
        .field("xRange", &M::xRange, "allowed deviation of the rotation quaternion's x from the start's")
        .field("yRange", &M::yRange, "allowed deviation of the rotation quaternion's y from the start's");

    reg.add<GyroDemo>("GyroDemo")
        .base<rt::Component>()
        .doc("Hangs its object under the rig camParent and eases its rotation toward the device attitude, 20 % of "
             "the remaining angle per frame.")
        .field("camParent", &GyroDemo::camParent, "the rig parent, set in the scene");

    // Lists no methods or fields, since scripts do not see the class; hasGyroscope and the frame
    // hooks stay on the C++ side.
    reg.add<UIGyrosCope>("UIGyrosCope")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Sets its object's rotation from the device attitude every frame, for a UI held upright.");
}

// Script names of methods start with a capital and the C++ names do not, here as for the ship
// panels: SetTrigger in a script runs setTrigger.
void registerModelHelpers(rt::ClassRegistry& reg) {
    using S = ChangeSkeletonSlot;
    reg.add<S>("ChangeSkeletonSlot")
        .base<rt::Component>()
        .doc("Selects a skin of the skeleton on its object and puts a whole texture into one slot's mesh "
             "attachment, drawn with \"Sprites/Mirror\" or \"Sprites/Default\".")
        .method("ChangeSlotWithSpriteName", &S::changeSlotWithSpriteName,
                "selects the skin, then shows the texture in the slot if it shows a mesh attachment",
                {"skin", "slotname", "texture2D", "needMirror"});

    using T = TouchModelController;
    // With SetTrigger listed, a script can report an area without a tap: SetTrigger("head") calls
    // hitaction with "head", while SetTrigger("0") does nothing. The hit buffer and onUpdate are
    // not registered.
    reg.add<T>("TouchModelController")
        .base<rt::Component>()
        .doc("Reports which part of a 2D model shown in its UI element a tap hit, through hitaction.")
        .method("SetTrigger", &T::setTrigger, "calls hitaction with the area unless it is \"0\"", {"hitarea"})
        .field("uicamera", &T::uicamera, "the camera that renders the UI element; taps are ignored without it")
        .field("modelRaycaster", &T::modelRaycaster, "finds the model's parts a ray hits; taps are ignored without it")
        .field("modelCamera", &T::modelCamera, "the camera that renders the model")
        .field("animator", &T::animator, "the model's animation controller, kept for scripts")
        .field("hitaction", &T::hitaction, "called with the name of the part that was tapped");
}

}  // namespace

// The helpers register seven classes between them, none of them twice. A new view component needs
// an add call in one of them, or it is missing from the registry.
void registerViewClasses(rt::ClassRegistry& registry) {
    registerShipView(registry);
    registerGyroscope(registry);
    registerModelHelpers(registry);
}

}  // namespace quarn
