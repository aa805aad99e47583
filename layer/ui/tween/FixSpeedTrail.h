#pragma once
// Moves a UI object round a closed path of anchored positions, over and over, at one speed: each leg takes a time
// proportional to its length. startMove builds and starts the looping path from the last point (so the first leg
// runs from the last point to the first); stop() switches the component's object off and leaves the moved rect
// where it is.
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/tween/TweenSequence.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class FixSpeedTrail : public rt::Component {
    QUARN_OBJECT(FixSpeedTrail, rt::Component)
public:
    FixSpeedTrail() = default;
    // A copy takes the path, not the running loop.
    FixSpeedTrail(const FixSpeedTrail& other);

    // Anchored positions in the mover's parent, visited in order; the last one leads back to the first.
    std::vector<rt::Vector2> targetPoints;
    rt::Ref<rt::UiRect> movingRect;  // the rect that moves
    // Anchored-position units per second; positive.
    float speed = 0;

    // Puts movingRect on the last point and starts the looping path; switches the component's object on. A path
    // without points throws before anything changes. A second startMove while one runs starts a second loop
    // beside it.
    void startMove();
    // Switches the component's object off and kills the loop of the last startMove without completing it.
    void stop();

    // The loop made by the last startMove (stale when there is none).
    const rt::TweenSequence& sequence() const noexcept { return sequence_; }

    void onDestroy() override;

private:
    rt::TweenSequence sequence_;
};

}  // namespace quarn
