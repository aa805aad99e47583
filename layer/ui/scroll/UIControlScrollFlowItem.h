#pragma once
// One number item of a picker wheel (UIControlScrollFlow). Its position value v places it on the wheel's curve;
// Drag moves it by a step and updates its place, activity, scale and label colour from v.
//
// Drag(step): v += step; local y = the wheel's GetPosition(v / 100) (x and z kept); active exactly when
// −10 ≤ v ≤ 100; ToMiddle = |v − middleV|; uniform scale 1 − clamp(ToMiddle / 30, 0, 0.5); label colour from grey
// (179, 179, 179) at 15 or more away to orange (255, 155, 81) at the middle, its alpha fading to 0 at 150 away.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class TextLabel;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class UIControlScrollFlow;

class UIControlScrollFlowItem : public rt::Component {
    QUARN_OBJECT(UIControlScrollFlowItem, rt::Component)
public:
    UIControlScrollFlowItem() = default;

    rt::Ref<rt::UiRect> rect;  // its own rect, set by init
    int toMiddle = 0;          // |v − middleV|, updated by drag
    float sv = 0.0f;           // kept for scripts; the item does not use it
    int middleV = 45;          // the v of the wheel's middle

    // The position value v.
    int value() const noexcept { return value_; }
    void setValue(int v) noexcept;
    // The label showing the item's number (set by init).
    rt::TextLabel* label() const;
    void setLabel(rt::TextLabel* label) noexcept;
    UIControlScrollFlow* wheel() const;

    // Looks up its own rect and label (on its object, else the first below it), stores the wheel, middleV = 45.
    void init(UIControlScrollFlow& wheel);
    // Moves the item by `step` v units (see the file comment). Throws rt::EngineError before init.
    void drag(int step);
    // Its label's text as a decimal integer; throws rt::EngineError without a label or for any other text.
    int number() const;

    // Changes whenever any item's v or label is set: the wheel's renumbering leaves frames alone in which nothing
    // it reads has changed.
    static std::uint64_t changeEpoch() noexcept { return changeEpoch_; }

private:
    rt::Ref<UIControlScrollFlow> wheel_;
    rt::Ref<rt::TextLabel> label_;
    int value_ = 0;
    static inline std::uint64_t changeEpoch_ = 1;
};

}  // namespace quarn
