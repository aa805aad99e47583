#pragma once
// Scales an object's local scale from `from` to `to`; `direction` picks the axes that grow from (or shrink to)
// zero when recomputeValues fills the values.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class UIScaleTweener : public UITweenerBase {
    QUARN_OBJECT(UIScaleTweener, UITweenerBase)
public:
    enum class eDirection { Horizontal = 0, Vertical = 1, Both = 2 };

    UIScaleTweener() = default;

    eDirection direction = eDirection::Horizontal;
    rt::Vector3 from;
    rt::Vector3 to;
    rt::Ref<rt::SceneObject> target;

    // Local scale := from (nothing without a target).
    void init() override;
    // Local-scale tween of the target to `to`.
    rt::Tween play(float duration) override;

    // Authoring reset: the target is the own object, then recomputeValues.
    void reset() override;

protected:
    // By direction: Horizontal (0,1,1) <-> (1,1,1), Vertical (1,0,1) <-> (1,1,1), Both (0,0,0) <-> (1,1,1),
    // showing when isReverse is false and hiding when it is true. Other values leave both as they are.
    void recomputeValues() override;
};

}  // namespace quarn
