#pragma once
// Turns a UI object's local rotation from `originRotation` to `targetRotation` (Euler angles in degrees) the short
// way round.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class UIRotateTweener : public UITweenerBase {
    QUARN_OBJECT(UIRotateTweener, UITweenerBase)
public:
    UIRotateTweener() = default;

    rt::Ref<rt::UiRect> target;
    rt::Vector3 originRotation;
    rt::Vector3 targetRotation;

    // Local rotation := originRotation (nothing without a target).
    void init() override;
    // Local-rotation tween of the target to targetRotation along the shortest turn (0 -> 270 turns -90).
    rt::Tween play(float duration) override;

    // Authoring reset: the target is the own UiRect.
    void reset() override;

protected:
    void recomputeValues() override {}
};

}  // namespace quarn
