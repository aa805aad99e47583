#pragma once
// Turns a UI object's local rotation from `origin_rotate` to `target_rotate` (Euler angles in degrees) the short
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
    rt::Vector3 origin_rotate;
    rt::Vector3 target_rotate;

    // Local rotation := origin_rotate (nothing without a target).
    void Init() override;
    // Local-rotation tween of the target to target_rotate along the shortest turn (0 -> 270 turns -90).
    rt::Tween Play(float duration) override;

    // Authoring reset: the target is the own UiRect.
    void reset() override;

protected:
    void OnValueChanged() override {}
};

}  // namespace quarn
