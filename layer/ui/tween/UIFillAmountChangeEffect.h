#pragma once
// Runs a filled bar through one or more bar lengths, from a start value to an end value, in 1 s of game time: a
// run from 150 to 420 over bars of 100 fills the bar from half to full (at 200), then twice from empty to full
// (at 300 and 400), and ends at 0.2.
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class Image;
}

namespace quarn {

class UIFillAmountChangeEffect : public rt::Component {
    QUARN_OBJECT(UIFillAmountChangeEffect, rt::Component)
public:
    UIFillAmountChangeEffect() = default;

    rt::Ref<rt::Image> img;

    // Stores the run's values; a run goes on while the start and end differ. The timer is not reset, so a run
    // set during another continues on its clock, and equal values stop a run where it is.
    void setNum(int startNum, int endNum, int length);

    bool isStart() const noexcept { return isStart_; }
    float timer() const noexcept { return timer_; }

    // The fill shown at `t` (0..1 of the run); false when there is none to show (a bar length of 0).
    bool fillAt(float t, float& fill) const noexcept;

    void onUpdate() override;

private:
    int startNum_ = 0;
    int endNum_ = 0;
    int length_ = 1;  // the value one full bar stands for
    bool isStart_ = false;
    float timer_ = 0;  // game seconds since the run started
    float aniTotalTime_ = 1;
};

}  // namespace quarn
