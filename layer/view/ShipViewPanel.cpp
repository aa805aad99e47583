/*
 * Runs the forward and return animations from one shared timer. playViewAni and playReverseAni
 * each set their own flag and clear the other's; onUpdate then advances the timer and hands the
 * scaled fraction to the matching pose method. Both poses need the rest position that init stores.
 */
#include "layer/view/ShipViewPanel.h"

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

namespace {
// The spherical interpolation of anchored positions: an arc about the anchor reference point.
rt::Vector2 slerp2(rt::Vector2 a, rt::Vector2 b, float f) {
    return rt::Vector3::slerp(rt::Vector3(a), rt::Vector3(b), f).toVector2();
}
}  // namespace

rt::UiRect& ShipViewPanel::panelRect() const {
    rt::UiRect* r = getComponent<rt::UiRect>();
    if (!r) throw rt::EngineError(std::string(type().name) + ": the panel's object has no UiRect");
    return *r;
}

void ShipViewPanel::init() {
    anchoredPosition_ = panelRect().anchoredPosition();
    // Uses the offset held before the next line sets it; playViewAni and goToFinalPos work out
    // finalPos_ again for themselves.
    finalPos_ = anchoredPosition_.value + offsetVec_.value;
    offsetVec_ = kSlide;
    finalScale_ = rt::Vector3(aniScale, aniScale, aniScale);
}

void ShipViewPanel::onFirstFrame() { init(); }

void ShipViewPanel::playViewAni() {
    timer_ = 0.0f;
    isReverse_ = false;
    isStart_ = true;
    finalPos_ = anchoredPosition_.value + offsetVec_.value;
}

void ShipViewPanel::playReverseAni() {
    isStart_ = false;
    isReverse_ = true;
    timer_ = 0.0f;
}

// Each call shifts the panel further: from x = 50 it goes to 250, and a second call takes 250 as
// rest and goes to 450.
void ShipViewPanel::goToFinalPos() {
    init();
    finalPos_ = anchoredPosition_.value + kSlide;
    panelRect().setAnchoredPosition(finalPos_);
    rt::SceneObject& o = owner();
    o.setEulerAngles({0.0f, 0.0f, kTurn});
    o.setLocalScale({aniScale, aniScale, aniScale});
}

void ShipViewPanel::setScale(float value) {
    // With the defaults, 0 gives 1.2, 0.5 gives 1.85 and 1 gives 2.5.
    const float s = aniScale + (maxScale - aniScale) * value;
    finalScale_ = rt::Vector3(s, s, s);
    owner().setLocalScale(finalScale_);
}

void ShipViewPanel::onBeginDrag(rt::PointerEvent&) { isDrag_ = true; }

void ShipViewPanel::onEndDrag(rt::PointerEvent&) {
    if (isDrag_) finalPos_ = panelRect().anchoredPosition();
}

// Starts from the stored rest position, no turn and scale 1, not from the panel's present pose, so
// starting midway makes it jump.
void ShipViewPanel::poseForward(float f) {
    panelRect().setAnchoredPosition(slerp2(anchoredPosition_, anchoredPosition_.value + offsetVec_.value, f));
    rt::SceneObject& o = owner();
    o.setEulerAngles(rt::Vector3::slerp(rt::Vector3::zero(), {0.0f, 0.0f, kTurn}, f));
    o.setLocalScale(rt::Vector3::slerp(rt::Vector3::one(), {aniScale, aniScale, aniScale}, f));
}

void ShipViewPanel::poseBackward(float f) {
    rt::SceneObject& o = owner();
    // The flag limits this to one reading; taking the scale every frame would use the already
    // shrinking value as the start. onUpdate clears it when the return runs out.
    if (!isSetScaleBeforePlay_) {
        // The return starts from the current zoom.
        finalScale_ = o.localScale();
        isSetScaleBeforePlay_ = true;
    }
    panelRect().setAnchoredPosition(slerp2(finalPos_, anchoredPosition_, f));
    o.setEulerAngles(rt::Vector3::slerp({0.0f, 0.0f, kTurn}, rt::Vector3::zero(), f));
    o.setLocalScale(rt::Vector3::slerp(finalScale_, rt::Vector3::one(), f));
}

void ShipViewPanel::onUpdate() {
    const auto step = static_cast<float>(rt::Engine::current().clocks().deltaTime());
    if (isStart_) {
        if (timer_ > aniTotalTime) {
            timer_ = 0.0f;
            isStart_ = false;
            // Skips nothing below, as isReverse_ is false whenever isStart_ is true.
            return;
        }
        timer_.value += step;
        // With steps of 0.1 s the fractions run 0.3, 0.6, 0.9, 1.2; holding the end pose relies on
        // slerp stopping at 1.
        poseForward(kPoseRate * timer_);
    }
    if (isReverse_) {
        if (timer_ > aniTotalTime) {
            timer_ = 0.0f;
            isReverse_ = false;
            isSetScaleBeforePlay_ = false;
        } else {
            timer_.value += step;
            poseBackward(kPoseRate * timer_);
        }
    }
}

}  // namespace quarn
