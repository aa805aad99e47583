#pragma once
// Fades a whole subtree through its group fader's alpha, from `from` to `to`.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class GroupFader;
}

namespace quarn {

class UIGroupFadeTweener : public UITweenerBase {
    QUARN_OBJECT(UIGroupFadeTweener, UITweenerBase)
public:
    UIGroupFadeTweener() = default;

    float from = 0;
    float to = 1;
    rt::Ref<rt::GroupFader> target;

    // Group alpha := from (nothing without a target).
    void init() override;
    // Alpha tween of the group fader to `to`.
    rt::Tween play(float duration) override;

    // Authoring reset: the own group fader.
    void reset() override;

protected:
    // from, to := 1, 0 when isReverse, else 0, 1.
    void recomputeValues() override;
};

}  // namespace quarn
