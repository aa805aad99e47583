#pragma once
// One damage popup on screen: the popup and the moment (real-time clock) it is taken back into the pool.
#include "runtime/core/Ref.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

struct DamageTextPrograssData {
    double finishedTime = 0;  // seconds of the real-time clock; removed on the first frame past it
    rt::Ref<rt::SceneObject> currentDamageText;
};

}  // namespace quarn
