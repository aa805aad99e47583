#pragma once
// Counts a number label up or down to a target value over 2 s, through a tween: every update shows the current
// value rounded down, with a "+" in front when its style (the script and scene field "type") is 1.
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class TextLabel;
}

namespace quarn {

class FontJump : public rt::Component {
    QUARN_OBJECT(FontJump, rt::Component)
public:
    // Seconds a count takes.
    static constexpr float kDuration = 2.0f;

    // Scripts and scene files know `style` by this name (type() is every engine object's runtime type).
    static constexpr const char* kStyleField = "type";

    FontJump() = default;

    rt::Ref<rt::TextLabel> text;
    // 1: the number is shown with a "+" in front; anything else: the number alone.
    int style = 0;

    // Counts the label from 0 to `num`.
    void anim(int num);
    // Counts the label from `currValue` to `targetValue`. Nothing keeps or stops a count: a second call while one
    // runs starts a second counter, and both write to the label until they end.
    void increaseAnim(int currValue, int targetValue);

    // The label's text for value v: the largest whole number not above v, with "+" in front when style is 1.
    void show(double value);

private:
    void count(int from, int to);
};

}  // namespace quarn
