/*
 * Turns down tweens that would cover no distance or take no time.
 */
#include "layer/ui/tween/TweenParam.h"

#include "runtime/math/MathUtil.h"

namespace quarn {

bool TweenParam::canTween(float startValue) const {
    return !rt::approximately(value, startValue) && !rt::approximately(duration, 0.0f);
}

}  // namespace quarn
