#pragma once
// Moves a UI rect's anchored position from `from` to `to`.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class UIMoveTweener : public UITweenerBase {
    QUARN_OBJECT(UIMoveTweener, UITweenerBase)
public:
    UIMoveTweener() = default;

    rt::Ref<rt::UiRect> target;
    rt::Vector2 from;
    rt::Vector2 to;

    // Anchored position := from (nothing without a target).
    void init() override;
    // Anchored-position tween of the target to `to`, without pixel snapping.
    rt::Tween play(float duration) override;

    // Authoring reset: the target is the own UiRect, `from` its current anchored position.
    void reset() override;

protected:
    void recomputeValues() override {}
};

}  // namespace quarn
