#pragma once
// The ship panel's animator, shared by ShipViewAnimator and ShipViewControl, which differ only in their drag
// handler. On request the panel animates into its viewing pose: it slides kSlide units right of its rest
// position along the spherical interpolation of the two anchored positions (an arc about the anchor reference
// point), turns to kTurn degrees about z and grows to aniScale; later it can be zoomed between aniScale and
// maxScale and dragged, and on request it animates back from where it is to the rest pose.
//
// Each animation poses the panel with the fraction 3 x its timer (game time), so it reaches its end pose after
// 1/3 s and holds it, set again every frame (overwriting drags and zooms), until the timer is past aniTotalTime
// (1 s), when it stops. Positions are the UiRect's anchored position, the turn is the world rotation in Euler
// degrees, the growth the local scale. The panel's object must carry a UiRect.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class ShipViewPanel : public rt::Component,
                      public rt::BeginDragHandler,
                      public rt::DragHandler,
                      public rt::EndDragHandler {
    QUARN_OBJECT(ShipViewPanel, rt::Component)
public:
    static constexpr rt::Vector2 kSlide{200.0f, 0.0f};
    static constexpr float kTurn = 90.0f;
    // The pose fraction per second of the timer.
    static constexpr float kPoseRate = 3.0f;

    float aniTotalTime = 1.0f;  // seconds an animation stays running
    float aniScale = 1.2f;      // the scale of the viewing pose
    float maxScale = 2.5f;      // the largest zoom

    // Starts the forward animation from any state.
    void playViewAni();
    // Starts the return animation from any state.
    void playReverseAni();
    // Takes the current position as the new rest position and jumps to the viewing pose; no animation starts or
    // stops.
    void goToFinalPos();
    // Zooms to aniScale + (maxScale - aniScale) x value on all axes at once; value is not clamped.
    void setScale(float value);

    void onBeginDrag(rt::PointerEvent& e) override;
    // Records the current anchored position as where the return animation starts.
    void onEndDrag(rt::PointerEvent& e) override;

    void onFirstFrame() override;
    void onUpdate() override;

    // --- state, for tests and tools
    bool playingForward() const noexcept { return isStart_.value; }
    bool playingBack() const noexcept { return isReverse_.value; }
    float timer() const noexcept { return timer_.value; }
    rt::Vector2 restPosition() const noexcept { return anchoredPosition_.value; }
    rt::Vector2 offset() const noexcept { return offsetVec_.value; }
    rt::Vector2 finalPos() const noexcept { return finalPos_.value; }
    rt::Vector3 finalScale() const noexcept { return finalScale_.value; }
    bool dragged() const noexcept { return isDrag_.value; }

protected:
    ShipViewPanel() = default;
    ShipViewPanel(const ShipViewPanel&) = default;

    rt::UiRect& panelRect() const;

private:
    void init();
    void poseForward(float f);
    void poseBackward(float f);

    rt::Transient<bool> isStart_;
    rt::Transient<bool> isReverse_;
    rt::Transient<float> timer_;
    rt::Transient<rt::Vector2> anchoredPosition_;
    rt::Transient<rt::Vector2> offsetVec_;
    rt::Transient<rt::Vector2> finalPos_;
    rt::Transient<rt::Vector3> finalScale_;
    rt::Transient<bool> isSetScaleBeforePlay_;
    rt::Transient<bool> isDrag_;
};

}  // namespace quarn
