/*
 * Turns a wheel item's position value into everything that shows: height on the curve, activity,
 * scale and label colour. init has to come before drag, because drag reads the curve through the
 * stored wheel. Both setters bump a counter shared by all items, by which the wheel can tell
 * whether its numbers may need rewriting.
 */
#include "layer/ui/scroll/UIControlScrollFlowItem.h"

#include <cstdint>
#include <limits>
#include <string>

#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "layer/ui/scroll/internal/DecimalText.h"
#include "layer/ui/scroll/internal/IntArithmetic.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Color.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

namespace {

// |a − b| without overflow, saturating at the int range.
int distance(int a, int b) noexcept {
    // Widening before subtracting keeps this exact; INT_MAX − (−1) would overflow an int.
    const std::int64_t d = std::int64_t(a) - std::int64_t(b);
    const std::int64_t m = d < 0 ? -d : d;
    return m > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(m);
}

}  // namespace

void UIControlScrollFlowItem::setValue(int v) noexcept {
    // Storing the same v again must not bump the epoch, or the wheel would renumber for nothing.
    if (v == value_) return;
    value_ = v;
    ++changeEpoch_;
}

rt::TextLabel* UIControlScrollFlowItem::label() const { return label_.get(); }

void UIControlScrollFlowItem::setLabel(rt::TextLabel* label) noexcept {
    if (label_.id() == (label ? label->id() : rt::ObjectId{})) return;
    label_ = label;
    ++changeEpoch_;
}

UIControlScrollFlow* UIControlScrollFlowItem::wheel() const { return wheel_.get(); }

void UIControlScrollFlowItem::init(UIControlScrollFlow& wheel) {
    rt::SceneObject& o = owner();
    rect = o.getComponent<rt::UiRect>();
    setLabel(o.getComponentInChildren<rt::TextLabel>(true));
    wheel_ = &wheel;
    // Fixed at 45 rather than copied from the wheel, whose own middleV a script may have changed;
    // drag measures against this one.
    middleV = 45;
}

void UIControlScrollFlowItem::drag(int step) {
    UIControlScrollFlow* w = wheel_.get();
    if (!w) throw rt::EngineError("the item has no wheel: Init it with its UIControlScrollFlow first");
    setValue(detail::wrapAdd(value_, step));
    rt::SceneObject& o = owner();
    const rt::Vector3& p = o.localPosition();
    o.setLocalPosition({p.x, w->curvePosition(static_cast<float>(value_) / 100.0f), p.z});
    o.setActive(value_ >= -10 && value_ <= 100);
    // With middleV 45 and v = 65, toMiddle is 20: s stops at its floor of 0.5, near is 0 (plain
    // grey) and alpha is 1 − 20 / 150, about 0.87.
    toMiddle = distance(value_, middleV);
    const float away = static_cast<float>(toMiddle);
    const float s = 1.0f - rt::clamp(away / 30.0f, 0.0f, 0.5f);
    o.setLocalScale({s, s, s});
    if (rt::TextLabel* t = label_.get()) {
        const float near = 1.0f - rt::clamp(away / 15.0f, 0.0f, 1.0f);
        const float alpha = 1.0f - rt::clamp(away / 150.0f, 0.0f, 1.0f);
        t->setColor({(179.0f + 76.0f * near) / 255.0f, (179.0f - 24.0f * near) / 255.0f,
                     (179.0f - 98.0f * near) / 255.0f, alpha});
    }
}

int UIControlScrollFlowItem::number() const {
    const rt::TextLabel* t = label_.get();
    if (!t) throw rt::EngineError("the item has no text label (txt)");
    int n = 0;
    if (!detail::parseDecimal(t->text(), n)) {
        throw rt::EngineError("the item's text \"" + t->text() + "\" is not a decimal integer");
    }
    return n;
}

}  // namespace quarn
