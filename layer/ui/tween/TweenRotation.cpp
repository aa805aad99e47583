#include "layer/ui/tween/TweenRotation.h"

#include "runtime/core/SceneObject.h"
#include "runtime/math/Quaternion.h"

namespace quarn {

void TweenRotation::onUpdate() {
    turn_ = {0, 0, rotateZ};
    rt::SceneObject& o = owner();
    // In the object's own axes: the old rotation followed by the turn.
    o.setLocalRotation(o.localRotation() * rt::Quaternion::euler(turn_));
}

}  // namespace quarn
