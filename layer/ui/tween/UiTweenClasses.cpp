/*
 * Describes the UI tween classes to the script class registry: their names, bases, fields, methods
 * and help texts. registerUiTweenClasses is the entry point; it adds the tweener base, the move
 * and scale tweeners and UITweenSequence with its records, then calls the two helpers for the
 * scene-only classes and the effects. Each entry ties a string to a C++ member, and the string is
 * the name that scenes and scripts use. A C++ member can therefore be renamed freely, while
 * changing its string breaks the content that uses it.
 */
#include "layer/ui/tween/UiTweenClasses.h"

#include <optional>
#include <utility>

#include "layer/ui/tween/DamageTextHelper.h"
#include "layer/ui/tween/DamageTextParam.h"
#include "layer/ui/tween/FixSpeedTrail.h"
#include "layer/ui/tween/FontJump.h"
#include "layer/ui/tween/GearRotation.h"
#include "layer/ui/tween/PortButtonAnimationPlayer.h"
#include "layer/ui/tween/TweenParam.h"
#include "layer/ui/tween/TweenRotation.h"
#include "layer/ui/tween/UIBlinkTweener.h"
#include "layer/ui/tween/UIDelayTurnOnTweener.h"
#include "layer/ui/tween/UIDeltaSizeTweener.h"
#include "layer/ui/tween/UIFillAmountChangeEffect.h"
#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIFilledImageTweener.h"
#include "layer/ui/tween/UIGroupFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UIRotateTweener.h"
#include "layer/ui/tween/UIScaleTweener.h"
#include "layer/ui/tween/UITweenSequence.h"
#include "layer/ui/tween/UITweenSequencePanelSelect.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/tween/Tween.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

namespace {

using rt::ScriptCallback;

// Stands in for the member function because a member pointer carries no default arguments.
// Arguments a script leaves out arrive as empty optionals and get the defaults of
// UITweenSequence::play: false and 0.
float playForward(UITweenSequence& s, ScriptCallback<> onComplete, std::optional<bool> isInteractable,
                  std::optional<float> delay) {
    // The extra delay shifts every step: a step at 0.2 starts 0.2 seconds after the call when
    // delay is left out, and 0.7 seconds after it when delay is 0.5.
    return s.play(std::move(onComplete), isInteractable.value_or(false), delay.value_or(0));
}
// The reverse counterpart, with the same defaults. With isInteractable left out it becomes false,
// so a plain PlayReverse does set isPlaying.
float playReverse(UITweenSequence& s, ScriptCallback<> onComplete, std::optional<bool> isInteractable,
                  std::optional<float> delay) {
    return s.playReverse(std::move(onComplete), isInteractable.value_or(false), delay.value_or(0));
}

// The tweeners and the panel-select sequence that scripts do not see: scene files place them and set every
// field (the inherited easeType, keepAlive and isReverse as well).
void registerSceneOnlyTweenClasses(rt::ClassRegistry& reg) {
    // The field strings differ from the C++ names here: origin_rotate is originRotation and
    // target_rotate is targetRotation. Scene files have to use the strings.
    reg.add<UIRotateTweener>("UIRotateTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Turns a UI rect's local rotation from origin_rotate to target_rotate (Euler degrees).")
        .field("target", &UIRotateTweener::target, "the UI rect that turns")
        .field("origin_rotate", &UIRotateTweener::originRotation, "start Euler angles")
        .field("target_rotate", &UIRotateTweener::targetRotation, "end Euler angles");

    // Scripts cannot name this class, yet they reach it through AddPlayFadeList, which looks up
    // the first UIFadeTweener on a cell and adds it to a sequence.
    reg.add<UIFadeTweener>("UIFadeTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Fades a graphic's alpha from `from` to `to`.")
        .field("from", &UIFadeTweener::from, "start alpha")
        .field("to", &UIFadeTweener::to, "end alpha")
        .field("target", &UIFadeTweener::target, "the graphic that fades")
        .field("mask", &UIFadeTweener::mask, "a mask switched off while the graphic is see-through");

    // Uses the same field names as UIFadeTweener, but target is a GroupFader rather than a
    // Graphic, so a reference to one does not fit the other, and there is no mask field.
    reg.add<UIGroupFadeTweener>("UIGroupFadeTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Fades a group fader's alpha from `from` to `to`.")
        .field("from", &UIGroupFadeTweener::from, "start alpha")
        .field("to", &UIGroupFadeTweener::to, "end alpha")
        .field("target", &UIGroupFadeTweener::target, "the group fader that fades");

    reg.add<UIFilledImageTweener>("UIFilledImageTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Runs a filled image's fill amount from `from` to `to`.")
        .field("target", &UIFilledImageTweener::target, "the filled image")
        .field("from", &UIFilledImageTweener::from, "start fill amount")
        .field("to", &UIFilledImageTweener::to, "end fill amount");

    using Size = UIDeltaSizeTweener::eDirection;
    // The module keeps this eDirection apart from the one registered for UIScaleTweener. A scene
    // may give a direction as a number, and the numbers come from the C++ enum, so reordering its
    // enumerators would change the meaning of such scenes; new ones belong at the end.
    reg.add<Size>("eDirection")
        .module("UIDeltaSizeTweener")
        .sceneOnly()
        .doc("How a UIDeltaSizeTweener's rect grows.")
        .value("Horizontal", Size::Horizontal)
        .value("Vertical", Size::Vertical)
        .value("Both", Size::Both)
        .value("TopToBottom", Size::TopToBottom)
        .value("BottomToTop", Size::BottomToTop)
        .value("LeftToRight", Size::LeftToRight)
        .value("RightToLeft", Size::RightToLeft)
        .value("CenterStretch", Size::CenterStretch)
        .value("LeftTopToRightBottom", Size::LeftTopToRightBottom)
        .value("RightBottomToLeftTop", Size::RightBottomToLeftTop)
        .value("LeftBottomToRightTop", Size::LeftBottomToRightTop)
        .value("RightTopToLeftBottom", Size::RightTopToLeftBottom);

    reg.add<UIDeltaSizeTweener>("UIDeltaSizeTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Resizes a UI rect's size delta from originSize to targetSize.")
        .field("target", &UIDeltaSizeTweener::target, "the UI rect that resizes")
        .field("originSize", &UIDeltaSizeTweener::originSize, "start size delta")
        .field("targetSize", &UIDeltaSizeTweener::targetSize, "end size delta")
        .field("direction", &UIDeltaSizeTweener::direction, "how the rect grows (eDirection name or number)");

    reg.add<UIBlinkTweener>("UIBlinkTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Blinks an image blinkCount times.")
        .field("target", &UIBlinkTweener::target, "the image that blinks")
        .field("blinkCount", &UIBlinkTweener::blinkCount, "blinks in one play")
        .field("mask", &UIBlinkTweener::mask, "a mask switched with the image");

    // The duration of the part acts as the waiting time. In a step that starts at 0.3 with a part
    // of 0.5 seconds, the target comes on 0.8 seconds after the play call. The target is a field
    // of its own, separate from the tweener's object that the sequences switch on and off.
    reg.add<UIDelayTurnOnTweener>("UIDelayTurnOnTweener")
        .base<UITweenerBase>()
        .sceneOnly()
        .doc("Switches an object on when its play ends.")
        .field("target", &UIDelayTurnOnTweener::target, "the object switched on");

    using PanelSteps = UITweenSequencePanelSelect::ParamList;
    // Shares its name with UITweenSequence's ParamList and is told apart by the module. It has no
    // delay field, since the parts of an entry all start together. Its list holds the Param type
    // of UITweenSequence, so no second part record is registered.
    reg.add<PanelSteps>("ParamList")
        .module("UITweenSequencePanelSelect")
        .sceneOnly()
        .doc("One panel's parts (UITweenSequence.Param records).")
        .constructor<>("a panel without parts")
        .field("list", &PanelSteps::list, "the parts played together for this panel");

    // The position in a list is the panelIndex that play and playReverse take, so moving an entry
    // in the scene changes which panel it animates, and both lists need the same order. No methods
    // are registered: starting a play is left to C++ callers.
    reg.add<UITweenSequencePanelSelect>("UITweenSequencePanelSelect")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Show and hide animations chosen by panel index.")
        .field("playList", &UITweenSequencePanelSelect::playList, "per panel: the parts of its showing animation")
        .field("reversePlayList", &UITweenSequencePanelSelect::reversePlayList,
               "per panel: the parts of its hiding animation");

    // The two method strings must match the names the animations call. The callbacks they run are
    // not registered as fields, so they are set from C++.
    reg.add<PortButtonAnimationPlayer>("PortButtonAnimationPlayer")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Relays two animation-finished notifications (called by name from animations) to callbacks.")
        .method("OnInAnimationFinished", &PortButtonAnimationPlayer::inAnimationFinished,
                "runs onInAnimationFinished, if set")
        .method("OnOutAnimationFinished", &PortButtonAnimationPlayer::outAnimationFinished,
                "runs onOutAnimationFinished, if set");

    // Because the speed is fixed, the time for a stretch follows from its length: 300 units at
    // speed 100 take 3 seconds. The field rectTransform is bound to movingRect.
    reg.add<FixSpeedTrail>("FixSpeedTrail")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Moves a UI rect round a closed path of anchored positions at one speed, over and over.")
        .method("StartMove", &FixSpeedTrail::startMove, "starts the loop from the last point")
        .method("Stop", &FixSpeedTrail::stop, "switches this object off and stops the loop where it is")
        .field("targetPoints", &FixSpeedTrail::targetPoints, "the path's anchored positions, in order")
        .field("rectTransform", &FixSpeedTrail::movingRect, "the UI rect that moves")
        .field("speed", &FixSpeedTrail::speed, "anchored-position units per second");

    // A plain record without a component base, held by the four tween fields of DamageTextParam.
    // Delay and Duration add up: 0.2 and 0.3 end the tween 0.5 seconds after its popup's animation
    // begins.
    reg.add<TweenParam>("TweenParam")
        .sceneOnly()
        .doc("How one property of a damage popup is animated.")
        .field("Value", &TweenParam::value, "end value")
        .field("Delay", &TweenParam::delay, "seconds before the tween starts")
        .field("Duration", &TweenParam::duration, "seconds; 0 makes no tween")
        .field("Curve", &TweenParam::curve, "the easing, a KeyframeCurve over the tween's time");
}

// The small effects and the damage popups that scripts see.
void registerEffectClasses(rt::ClassRegistry& reg) {
    // The step is per frame, not per second, so the visible speed follows the frame rate: -5 gives
    // 150 degrees a second at 30 frames and 300 at 60.
    reg.add<TweenRotation>("TweenRotation")
        .base<rt::Component>()
        .doc("Spins its object about its own z axis by rotateZ degrees every frame.")
        .field("rotateZ", &TweenRotation::rotateZ, "degrees per frame (default -5: 300 a second at 60 frames)");

    // The style field takes its name from a constant of the class, so changing kStyleField also
    // renames the field for scripts and scenes.
    reg.add<FontJump>("FontJump")
        .base<rt::Component>()
        .doc("Counts a number label to a target value over 2 s, showing whole numbers rounded down.")
        .method("Anim", &FontJump::anim, "counts from 0 to num", {"num"})
        .method("IncreaseAnim", &FontJump::increaseAnim, "counts from currValue to targetValue",
                {"currValue", "targetValue"})
        .field("text", &FontJump::text, "the label that shows the number")
        .field(FontJump::kStyleField, &FontJump::style, "1: a \"+\" in front of the number");

    // The length sets how often the bar fills: a run from 50 to 250 with length 100 goes from half
    // of one bar to half of the bar two further on, all within the same second. A longer distance
    // therefore moves faster, not longer.
    reg.add<UIFillAmountChangeEffect>("UIFillAmountChangeEffect")
        .base<rt::Component>()
        .doc("Runs a filled bar through bar lengths from a start value to an end value in 1 s.")
        .method("SetNum", &UIFillAmountChangeEffect::setNum,
                "starts a run from startNum to endNum, `length` being one full bar (equal values stop a run; the "
                "timer is not reset)",
                {"startNum", "endNum", "length"})
        .field("img", &UIFillAmountChangeEffect::img, "the filled image");

    // At 10 degrees per 0.3 seconds a full turn takes 36 steps, or 10.8 seconds.
    reg.add<GearRotation>("GearRotation")
        .base<rt::Component>()
        .doc("Turns a gear 10 degrees and moves its belt to the next sprite every 0.3 s.")
        .field("gear", &GearRotation::gear, "the scene object that turns")
        .field(GearRotation::kBeltField, &GearRotation::gearBelt, "the belt image whose sprite changes");

    // The four tween fields are limited to scenes because their type, TweenParam, is itself
    // scene-only. Scripts can still change Duration, Color and Size, but only by assigning the
    // whole list back to the helper, as the list they read is a copy.
    reg.add<DamageTextParam>("DamageTextParam")
        .doc("The style of one popup type (a value: read the list, change an entry, assign the list back). Its "
             "four tweens are set in the scene.")
        .field("Duration", &DamageTextParam::duration, "lifetime in seconds of the real-time clock")
        .field("TweenX", &DamageTextParam::tweenX, rt::Access::SceneOnly)
        .field("TweenY", &DamageTextParam::tweenY, rt::Access::SceneOnly)
        .field("TweenRotateZ", &DamageTextParam::tweenRotateZ, rt::Access::SceneOnly)
        .field("Color", &DamageTextParam::color, "text colour")
        .field("Size", &DamageTextParam::size, "starting font size (truncated to a whole size)")
        .field("TweenSize", &DamageTextParam::tweenSize, rt::Access::SceneOnly);

    // There are five popup types but only four styles and fonts: kill, type 4, shares index 3 with
    // crit. Both lists are therefore indexed 0 to 3, and a change to entry 3 alters crit and kill
    // together.
    reg.add<DamageTextHelper>("DamageTextHelper")
        .base<rt::Component>()
        .doc("Floating damage and heal numbers over world points, from a pool of copies of a template.")
        .method("SetRoot", &DamageTextHelper::setRoot, "the parent of popups while they are shown", {"root"})
        .method("Add", &DamageTextHelper::add,
                "shows a popup: type 0 heal, 1 normal, 2 miss, 3 crit, 4 kill; `sign` mirrors the sideways move; "
                "tacticsIcon may be nil",
                {"damageEffectType", "worldPos", "message", "sign", "tacticsIcon"})
        .field("damageTextParamList", &DamageTextHelper::damageTextParamList,
               "per type 0..3: its DamageTextParam (kill uses entry 3)")
        .field("damageTextTemplate", &DamageTextHelper::damageTextTemplate, "the object popups are copied from")
        .field("font", &DamageTextHelper::font, "per type 0..3: its FontAsset (kill uses index 3)");
}

}  // namespace

// Adds UITweenerBase first, so that every tweener naming it as a base refers to a class already in
// the registry. Keep that order when adding a tweener.
void registerUiTweenClasses(rt::ClassRegistry& reg) {
    // Init and Play are bound to virtual functions, so a call through the base reaches the
    // override of the actual tweener; the scene-only tweeners register neither method themselves.
    // The sequences call init before play, and a script that drives a tweener directly has to do
    // the same to begin from the start state.
    reg.add<UITweenerBase>("UITweenerBase")
        .base<rt::Component>()
        .doc("Base of the tweeners: one animation of one UI property between a start state and an end state set "
             "on the component. Init puts the target into the start state; Play(duration) returns the tween "
             "that takes it to the end state (it starts on the next update unless a group takes it).")
        .method("Init", &UITweenerBase::init, "puts the target into the start state at once")
        .method("Play", &UITweenerBase::play,
                "the tween to the end state in `duration` seconds, with this tweener's easing; Play does not call "
                "Init first",
                {"duration"})
        .field("easeType", &UITweenerBase::easeType, "easing code 0..35 of Play's tween (default 21, OutCirc)")
        .field("keepAlive", &UITweenerBase::keepAlive,
               "true: the sequences never switch this tweener's object on or off")
        .field("isReverse", &UITweenerBase::isReverse,
               "marks a hiding animation (the reverse list of a sequence's authoring reset)");

    // The order of these components on a cell matters to UITweenSequence: AddPlayMoveList takes
    // the first one and AddPlayMoveReverseList the second, so a cell used with both needs two, the
    // showing one first.
    reg.add<UIMoveTweener>("UIMoveTweener")
        .base<UITweenerBase>()
        .doc("Moves a UI rect's anchored position from `from` to `to`.")
        .method("Init", &UIMoveTweener::init, "anchored position := from")
        .method("Play", &UIMoveTweener::play, "anchored-position tween to `to`, no pixel snapping", {"duration"})
        .field("target", &UIMoveTweener::target, "the UI rect that moves")
        .field("from", &UIMoveTweener::from, "start anchored position")
        .field("to", &UIMoveTweener::to, "end anchored position");

    // A separate enum from UIDeltaSizeTweener's eDirection, with three values; the module tells
    // scripts which one they are naming.
    reg.add<UIScaleTweener::eDirection>("eDirection")
        .module("UIScaleTweener")
        .doc("The axes a UIScaleTweener grows from zero (or shrinks to zero).")
        .value("Horizontal", UIScaleTweener::eDirection::Horizontal)
        .value("Vertical", UIScaleTweener::eDirection::Vertical)
        .value("Both", UIScaleTweener::eDirection::Both);

    // Init and Play work from the from and to fields. Assigning direction in a script writes just
    // that field and leaves from and to as they were, so a script that wants other axes sets the
    // two scales itself.
    reg.add<UIScaleTweener>("UIScaleTweener")
        .base<UITweenerBase>()
        .doc("Scales an object's local scale from `from` to `to`.")
        .method("Init", &UIScaleTweener::init, "local scale := from")
        .method("Play", &UIScaleTweener::play, "local-scale tween to `to`", {"duration"})
        .field("direction", &UIScaleTweener::direction, "the axes that the authoring reset's values animate")
        .field("from", &UIScaleTweener::from, "start local scale")
        .field("to", &UIScaleTweener::to, "end local scale")
        .field("target", &UIScaleTweener::target, "the scene object that scales");

    using Param = UITweenSequence::Param;
    using ParamList = UITweenSequence::ParamList;
    // The one constructor offered takes both values, so a script names the tweener when it makes
    // the part. The tweener is held as a reference that becomes empty once the tweener is
    // destroyed, and a play that meets an empty one throws.
    reg.add<Param>("Param")
        .module("UITweenSequence")
        .doc("One part of a sequence step: the tweener it plays and for how long (a value: assigning copies it).")
        .constructor<UITweenerBase*, float>("a part playing `tweener` for `duration` seconds",
                                            {"tweener", "duration"})
        .field("tweener", &Param::tweener, "the tweener played; a part must have one")
        .field("duration", &Param::duration, "seconds, handed to the tweener's Play");
    // Since list reads as a copy, writing step.list[1] = part changes the copy and not the step.
    // Delays count from the play call, not from the step before: steps at 0 and 0.2 with parts of
    // 0.5 and 0.4 seconds overlap, and the animation lasts 0.6.
    reg.add<ParamList>("ParamList")
        .module("UITweenSequence")
        .doc("One sequence step: its start time from the play call and its parts, which run together (a value; "
             "`list` reads as a copy: build the table and assign it, `step.list = { part1, part2 }`).")
        .constructor<>("a step at delay 0 without parts")
        .field("delay", &ParamList::delay, "start time of the step in seconds, counted from the play call")
        .field("list", &ParamList::list, "the parts of the step (a list of UITweenSequence.Param)");

    // Play and PlayReverse go through the free functions above for their optional arguments; the
    // other methods are bound directly. Names taken from the class's constants also appear in its
    // error messages, so a rename there keeps both in step. For the cell methods, listIndex 3 with
    // cellPos 120 and duration 0.2 gives x = 240 and 0.4 seconds. isPlaying is given a getter
    // alone, as its value belongs to the plays and to Kill.
    reg.add<UITweenSequence>("UITweenSequence")
        .base<rt::Component>()
        .doc("A panel's show (playList) and hide (reversePlayList) animation in timed steps of tweener parts. "
             "The lists read as copies: change the table and assign it back, `seq.playList = steps`.")
        .method(UITweenSequence::kPlayMethod, &playForward,
                "plays playList; returns its length in seconds (without `delay`). onComplete runs when the step "
                "that ends last has ended; isInteractable keeps earlier forward plays within reach of Kill",
                {"onComplete", "isInteractable", "delay"})
        .method(UITweenSequence::kPlayReverseMethod, &playReverse,
                "plays reversePlayList; each part switches its object off when its tween ends (unless keepAlive); "
                "isInteractable leaves isPlaying alone",
                {"onComplete", "isInteractable", "delay"})
        .method("Kill", &UITweenSequence::kill, "finishes the current animation at once (completions run)")
        .method(UITweenSequence::kResetPartsMethod, &UITweenSequence::resetParts,
                "Init on every part of playList, then reversePlayList")
        .method(UITweenSequence::kAddPlayMoveListMethod, &UITweenSequence::addPlayMoveList,
                "forward part number listIndex (from 1, across all steps) plays the cell's first UIMoveTweener to "
                "x = cellPos * (listIndex - 1), for (listIndex - 1) * 0.1 + duration seconds",
                {"listIndex", "cell", "duration", "cellPos"})
        .method(UITweenSequence::kAddPlayMoveReverseListMethod, &UITweenSequence::addPlayMoveReverseList,
                "reverse part number listIndex plays the cell's second UIMoveTweener from x = cellPos * "
                "(listIndex - 1), for (listIndex - 1) * 0.1 + duration seconds",
                {"listIndex", "cell", "duration", "cellPos"})
        .method(UITweenSequence::kAddPlayFadeListMethod, &UITweenSequence::addPlayFadeList,
                "forward part number listIndex plays the cell's first fade tweener for (listIndex - 1) * 0.1 + "
                "duration seconds",
                {"listIndex", "cell", "duration"})
        .field("playList", &UITweenSequence::playList, "steps of the forward (showing) animation")
        .field("reversePlayList", &UITweenSequence::reversePlayList, "steps of the reverse (hiding) animation")
        .property("isPlaying", &UITweenSequence::isPlaying,
                  "true from a play until its completion or Kill (reverse plays with isInteractable leave it)");

    // Runs after the code above because its tweeners derive from UITweenerBase and the
    // panel-select lists hold UITweenSequence's Param, both registered by now.
    registerSceneOnlyTweenClasses(reg);
    // Comes after the scene-only classes, which include TweenParam, the type of four
    // DamageTextParam fields.
    registerEffectClasses(reg);
}

}  // namespace quarn
