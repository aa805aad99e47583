#pragma once
// The style of one damage popup type: its lifetime on the real-time clock, colour, starting font size and the
// four tweens (sideways, upwards, tilt, font size) that run on it.
#include "layer/ui/tween/TweenParam.h"
#include "runtime/math/Color.h"

namespace quarn {

struct DamageTextParam {
    float duration = 0;  // lifetime in seconds of the real-time clock (which ignores the game's time scale)
    TweenParam tweenX;   // end anchored x is sign × value
    TweenParam tweenY;   // end anchored y is value
    TweenParam tweenRotateZ;  // end rotation about z, degrees
    rt::Color color{1, 1, 1, 1};
    float size = 0;          // starting font size, truncated to a whole size
    TweenParam tweenSize;    // end font size: value truncated to a whole size
};

}  // namespace quarn
