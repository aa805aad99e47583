#pragma once
// Keeps a UI element over the on-screen position of a 3D object, every frame, such as a health bar above a
// unit. startTrace() resolves the camera and the canvas; from then on each frame (and right away whenever the
// component is enabled, so the element is in place before it is first drawn) the target's world position is
// projected with targetCamera: on an overlay canvas the element's world position becomes the screen point plus
// offset (world units are pixels there); on a camera or world-space canvas its local position becomes the
// point in the canvas's space plus offset, which is right when the element is a direct child of the canvas.
//
// stopFloat() freezes the follower at the target's current world position (fixedPos): the element then stays
// over that world point, still moving with the camera. The zero vector means not frozen, so freezing a target
// that stands exactly at the world origin leaves the follower following.
//
// Without a target, a known canvas or an element the frame does nothing. Neither a target behind the camera nor
// one off screen is treated specially. Nothing is allocated per frame. Main thread only.

#include "layer/ui/chart/ScreenFollower.h"

namespace quarn {

class FilledBarFollowHelper : public ScreenFollower {
    QUARN_OBJECT(FilledBarFollowHelper, ScreenFollower)
public:
    FilledBarFollowHelper() = default;

    // Resolves targetCamera and canvas (logging "targetCamera is null" or "no canvas in parent"); places nothing.
    void startTrace();
    // Freezes at the target's current world position. Throws rt::EngineError without a target.
    void stopFloat();

    // The frozen world position; zero while following.
    const rt::Vector3& fixedPos() const noexcept { return fixedPos_; }
    void setFixedPos(const rt::Vector3& p) noexcept { fixedPos_ = p; }

    void onEnable() override;
    void onUpdate() override;

private:
    void follow();

    rt::Vector3 fixedPos_;
};

}  // namespace quarn
