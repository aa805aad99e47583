#pragma once
// Shows an object when its step of a sequence starts: init switches the target off, play switches it on at once
// and returns an instant tween (so a sequence step holding it ends when it starts).
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class UIDelayTurnOnTweener : public UITweenerBase {
    QUARN_OBJECT(UIDelayTurnOnTweener, UITweenerBase)
public:
    UIDelayTurnOnTweener() = default;

    rt::Ref<rt::SceneObject> target;

    // Switches the target off; the target must be set.
    void init() override;
    // Switches the target on now, whatever the duration; returns a zero-length tween that sets the uniform
    // local scale of the tweener's own object to 1.
    rt::Tween play(float duration) override;

    // Authoring reset: the target is the own object.
    void reset() override;

protected:
    void recomputeValues() override {}
};

}  // namespace quarn
