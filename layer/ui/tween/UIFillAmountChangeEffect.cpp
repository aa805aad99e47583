#include "layer/ui/tween/UIFillAmountChangeEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/core/Engine.h"
#include "runtime/ui/Image.h"

namespace quarn {

void UIFillAmountChangeEffect::setNum(int startNum, int endNum, int length) {
    startNum_ = startNum;
    endNum_ = endNum;
    length_ = length;
    isStart_ = startNum != endNum;
}

bool UIFillAmountChangeEffect::fillAt(float t, float& fill) const noexcept {
    // A bar of length 0 would make the remainder not a number; the fill is then left as it is.
    if (length_ == 0) return false;
    // The change in 64 bits: end - start overflows an int for values far apart.
    const float change = static_cast<float>(std::int64_t(endNum_) - std::int64_t(startNum_));
    const float a = static_cast<float>(startNum_) + change * std::clamp(t, 0.0f, 1.0f);
    const float length = static_cast<float>(length_);
    const float r = std::fmod(a, length);
    if (a != 0 && r == 0) {
        fill = startNum_ < endNum_ ? 1.0f : 0.0f;  // a whole number of bars: full counting up, empty counting down
    } else {
        fill = r / length;
    }
    return true;
}

void UIFillAmountChangeEffect::onUpdate() {
    if (!isStart_) return;
    if (timer_ > aniTotalTime_) {
        timer_ = 0;
        isStart_ = false;
        return;
    }
    timer_ += static_cast<float>(rt::Engine::current().clocks().deltaTime());
    float fill;
    if (fillAt(timer_, fill)) img->setFillAmount(fill);
}

}  // namespace quarn
