#pragma once
// Resizes a UI rect's size delta from `originSize` to `targetSize`, switching on the clipping mask of its own
// object (rectangle kind first, else stencil kind) when it plays, so that the content is cut to the growing rect.
#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class UIDeltaSizeTweener : public UITweenerBase {
    QUARN_OBJECT(UIDeltaSizeTweener, UITweenerBase)
public:
    // Only Horizontal, Vertical, Both and CenterStretch change anything in recomputeValues.
    enum class eDirection {
        Horizontal = 0,
        Vertical = 1,
        Both = 2,
        TopToBottom = 3,
        BottomToTop = 4,
        LeftToRight = 5,
        RightToLeft = 6,
        CenterStretch = 7,
        LeftTopToRightBottom = 8,
        RightBottomToLeftTop = 9,
        LeftBottomToRightTop = 10,
        RightTopToLeftBottom = 11,
    };

    UIDeltaSizeTweener() = default;
    // A copy does not take the original's tween.
    UIDeltaSizeTweener(const UIDeltaSizeTweener& other);

    rt::Ref<rt::UiRect> target;
    rt::Vector2 originSize;
    rt::Vector2 targetSize;
    eDirection direction = eDirection::Horizontal;
    // The tween the last play() made.
    rt::Tween currentTween;

    // Size delta := originSize (with a target); the mask is looked up again on every call.
    void init() override;
    // Switches the mask on if set; size-delta tween of the target to targetSize, no pixel snapping; kept in
    // currentTween.
    rt::Tween play(float duration) override;

    // Authoring reset: the target is the own UiRect, then recomputeValues.
    void reset() override;

    // The clipping mask (a rectangle or a stencil mask) init found, or null.
    rt::Component* currentMask() const { return mask_.get(); }

protected:
    // From the target's current size delta (w, h), read now; the rect itself is not changed:
    //   Horizontal     (0, h) -> (w, h), hiding (w, h) -> (0, h)
    //   Vertical       (w, 0) -> (w, h), hiding (w, h) -> (w, 0)
    //   Both           (0, 0) -> (w, h), hiding (w, h) -> (0, 0)
    //   CenterStretch  (0, 0) -> (w, h), hiding (w, h) -> (0, 0)
    // Other directions leave both sizes as they are.
    void recomputeValues() override;

private:
    rt::Ref<rt::Component> mask_;
};

}  // namespace quarn
