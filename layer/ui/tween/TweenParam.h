#pragma once
// How one property of a damage popup is animated: towards `value`, after `delay`, over `duration`, eased by
// `curve`. Stored in the scene, one per animated property of each popup type.
#include <utility>

#include "runtime/tween/KeyframeCurve.h"
#include "runtime/tween/Tween.h"

namespace quarn {

struct TweenParam {
    float value = 0;     // end value
    float delay = 0;     // seconds before the tween starts
    float duration = 0;  // seconds
    rt::KeyframeCurve curve;

    // False when there is nothing to animate: the end value is (approximately) `startValue`, or the duration is
    // (approximately) 0.
    bool canTween(float startValue) const;

    // make(value, duration) makes the tween; it then gets this record's delay and curve.
    template <class Make>
    rt::Tween tween(Make&& make) const {
        rt::Tween t = std::forward<Make>(make)(value, duration);
        t.setDelay(delay).setEase(curve);
        return t;
    }
};

}  // namespace quarn
