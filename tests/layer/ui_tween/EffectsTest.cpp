// The small effects frame by frame: the per-frame spin, the number counter (plus sign, rounding down, racing
// counters, values no float holds), the bar fill runs, the gear's cadence and belt sprites, and the animation
// relay reached by name.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "layer/ui/tween/FontJump.h"
#include "layer/ui/tween/GearRotation.h"
#include "layer/ui/tween/PortButtonAnimationPlayer.h"
#include "layer/ui/tween/TweenRotation.h"
#include "layer/ui/tween/UIFillAmountChangeEffect.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "runtime/core/Log.h"
#include "runtime/math/Quaternion.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptMessages.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "tests/layer/ui_tween/EffectTestSupport.h"

using namespace quarn;
using quarn::rt::Quaternion;
using quarn::rt::Vector3;

namespace {

// Fixture in which one label is shared by the counters that counter() makes, so a test can watch
// what several of them write to it. A test asks for a count, calls begin() for the text of the
// starting update, then textsUntil() for the frames after it.
class Effects : public quarn::test::EffectTest {
protected:
    // Runs while the fixture is being constructed, before SetUp() sets the resource root, so an
    // initializer here must not load a sprite or a font from the temporary folder.
    rt::TextLabel* label = object("score")->addComponent<rt::TextLabel>();

    FontJump& counter() {
        auto* jump = object("counter")->addComponent<FontJump>();
        jump->text = label;
        return *jump;
    }
    // Runs the frame on which counts made since the last frame begin; its text is the first one shown.
    std::vector<std::string> begin() {
        startTweens();
        return {label->text()};
    }
    // The label's text after each further frame, until `seconds` of tween time have passed.
    std::vector<std::string> textsUntil(double seconds) {
        std::vector<std::string> texts;
        // `seconds` is a reading of the running clock, not a length: textsUntil(1.5) after
        // textsUntil(1.0) runs 32 frames of 1/64 s. The small tolerance keeps rounding in the sum
        // from dropping the last frame.
        while (clock + kFrame <= seconds + 1e-12) {
            engine.tick(kFrame);
            clock += kFrame;
            texts.push_back(label->text());
        }
        return texts;
    }
};

// --- TweenRotation ----------------------------------------------------------------------------------------------

TEST_F(Effects, TweenRotationTurnsByItsAngleEveryFrameAboutItsOwnZ) {
    rt::SceneObject* o = object("spinner");
    o->setLocalRotation(Quaternion::euler(30, 0, 0));  // tilted: its own z is not the parent's
    auto* spin = o->addComponent<TweenRotation>();
    EXPECT_FLOAT_EQ(spin->rotateZ, -5);
    engine.tick(1.0 / 60);
    engine.tick(1.0 / 15);  // a long frame turns no further: the speed is per frame
    engine.tick(1.0 / 60);
    // Three frames of -5 make -15 whatever their lengths. The turn stands to the right of the
    // tilt, which makes it a turn about the object's own z; the reverse order would turn it about
    // the parent's z.
    EXPECT_LT(Quaternion::angle(o->localRotation(), Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, -15)), 0.01f);
    spin->rotateZ = 7.5f;
    engine.tick(1.0 / 60);
    // -15 + 7.5 = -7.5: a changed rotateZ applies from the next frame on and adds to the turn
    // already made.
    EXPECT_LT(Quaternion::angle(o->localRotation(), Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, -7.5f)),
              0.01f);
}

// --- FontJump ---------------------------------------------------------------------------------------------------

TEST_F(Effects, FontJumpWithThePlusStyleCountsFromPlusZeroToItsTarget) {
    FontJump& jump = counter();
    jump.style = 1;
    jump.anim(25);
    EXPECT_EQ(label->text(), "") << "the count starts on the tween service's next update";
    EXPECT_EQ(begin().front(), "+0");
    // One frame short of the end t is 127/128, and the eased value is 25 (1 - (1/128)^2) = 24.998,
    // which rounds down to 24. Rounding to the nearest would show the target too early.
    textsUntil(2.0 - kFrame);
    EXPECT_NE(label->text(), "+25");
    textsUntil(2.0);
    EXPECT_EQ(label->text(), "+25");
    EXPECT_EQ(tweens.activeCount(), 0u) << "the count is over after 2 s";
}

TEST_F(Effects, FontJumpCountingDownShowsEveryValueRoundedDown) {
    FontJump& jump = counter();
    jump.increaseAnim(10, 3);
    auto texts = begin();
    // The starting text takes index 0, so texts[k] is the label after k frames. The returned
    // vector lives until the loop ends, so its strings can be moved out.
    for (std::string& t : textsUntil(2.0)) texts.push_back(std::move(t));
    ASSERT_EQ(texts.size(), 129u);  // the starting update and 128 frames of 1/64 s
    EXPECT_EQ(texts.front(), "10");
    EXPECT_EQ(texts.back(), "3");
    // The service's default ease (OutQuad) over 2 s: v = 10 - 7 (1 - (1 - t)^2).
    int checked = 0;
    // Works the curve out apart from the counter. At k = 64, t = 0.5 and v = 10 - 7 × 0.75 = 4.75,
    // so "4" is expected where rounding to the nearest would give "5".
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const double t = double(k) * kFrame / 2;
        const double v = 10 - 7 * (1 - (1 - t) * (1 - t));
        // A tiny rounding difference could put the shown number on either side of a whole one. The
        // two ends, 10 and 3, are skipped here as well, but front() and back() have checked them.
        if (std::abs(v - std::round(v)) < 1e-3) continue;  // too close to a whole number to call
        EXPECT_EQ(texts[k], std::to_string(static_cast<int>(std::floor(v)))) << "frame " << k << ", value " << v;
        ++checked;
    }
    // At most 8 of the 129 frames may be skipped, so the test cannot pass by comparing next to
    // nothing.
    EXPECT_GT(checked, 120);
}

TEST_F(Effects, FontJumpEndsOnValuesAFloatCannotHold) {
    struct Case {
        int from, to;
        const char* last;
    };
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it would come out as
    // 16777216, and -123456789 as -123456792. In the last two cases the distance does not fit an
    // int either: INT_MAX - INT_MIN is 4294967295.
    for (Case c : {Case{0, 16777217, "16777217"}, Case{INT_MIN, INT_MAX, "2147483647"},
                   Case{INT_MAX, -123456789, "-123456789"}}) {
        SCOPED_TRACE(c.last);
        FontJump& jump = counter();
        jump.increaseAnim(c.from, c.to);
        begin();
        textsUntil(2.0);
        EXPECT_EQ(label->text(), c.last);
    }
}

TEST_F(Effects, FontJumpCountersRaceOnTheLabelUntilEachHasEnded) {
    FontJump& jump = counter();
    jump.anim(40);
    begin();
    textsUntil(1.0);
    // At 1 s the first counter stands at 40 × 0.75 = 30 and has another second to run.
    jump.increaseAnim(900, 905);  // a second counter beside the first
    const auto both = textsUntil(1.5);
    EXPECT_EQ(tweens.activeCount(), 2u) << "nothing stops the first counter";
    // The first counter never exceeds 40, so a frame in which it wrote last would show a number
    // far below 900.
    for (const std::string& t : both) EXPECT_GE(std::stoi(t), 900) << "the later counter writes last in a frame";
    textsUntil(2.0);
    EXPECT_EQ(tweens.activeCount(), 1u) << "the first has ended";
    // The second counter begins on the frame after it was asked for, at 1 s plus one frame, and
    // takes 2 s, so it ends one frame after 3 s.
    textsUntil(3.0 + kFrame);
    EXPECT_EQ(label->text(), "905");
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Effects, FontJumpWithoutALabelFailsOnItsFirstUpdateAndStops) {
    rt::LogCapture log;
    auto* jump = object("counter")->addComponent<FontJump>();
    jump->anim(5);
    // Ten frames give a tween that kept failing the chance to log on each of them, so a single
    // entry shows that it was ended.
    for (int i = 0; i < 10; ++i) engine.tick(kFrame);
    EXPECT_TRUE(log.contains("TextLabel")) << "the missing label is named";
    EXPECT_EQ(log.entries().size(), 1u) << "the counting tween stopped at its first failure";
}

// --- UIFillAmountChangeEffect -----------------------------------------------------------------------------------

class FillRuns : public quarn::test::UiTweenTest {
protected:
    // Must stay declared before `fill`: members are initialised in declaration order, and the
    // lambda below hands this pointer to the effect.
    rt::Image* bar = object("bar")->addComponent<rt::Image>();
    UIFillAmountChangeEffect* fill = [this] {
        auto* f = object("effect")->addComponent<UIFillAmountChangeEffect>();
        f->img = bar;
        return f;
    }();

    // The fill after every frame while the run lasts (and the frame that ends it).
    std::vector<float> run(int startNum, int endNum, int length) {
        // Equal start and end numbers begin no run, so the result would then be empty and back()
        // must not be called on it.
        fill->setNum(startNum, endNum, length);
        std::vector<float> fills;
        // The cap is about three times the 66 frames of a full run, so a run that never ended
        // shows up as a wrong result instead of a hang.
        for (int i = 0; i < 200 && fill->isStart(); ++i) {
            engine.tick(kFrame);
            fills.push_back(bar->fillAmount());
        }
        return fills;
    }
    // Counts the frames on which the fill falls. While the number counts up, a fall marks the wrap
    // at a whole bar.
    static int drops(const std::vector<float>& v) {
        int n = 0;
        for (std::size_t i = 1; i < v.size(); ++i) n += v[i] < v[i - 1];
        return n;
    }
    // The mirror of drops(): while the number counts down, a rise marks the step into the next
    // lower bar.
    static int rises(const std::vector<float>& v) {
        int n = 0;
        for (std::size_t i = 1; i < v.size(); ++i) n += v[i] > v[i - 1];
        return n;
    }
};

TEST_F(FillRuns, ARunThroughSeveralBarsWrapsAtEveryWholeBarAndEndsOnTheRemainder) {
    bar->setFillAmount(0.9f);
    // The change of 270 over 64 frames is 4.21875 a frame, so the first frame stands at 154.21875
    // and shows 0.542. The 0.9 set above must leave no trace, as the fill comes from the numbers
    // alone.
    const auto up = run(150, 420, 100);
    ASSERT_EQ(up.size(), 66u) << "64 frames to t = 1, one past it, and the frame that ends the run";
    EXPECT_NEAR(up.front(), 0.5f + 2.7f / 64, 1e-5);
    EXPECT_EQ(drops(up), 3) << "at 200, 300 and 400";
    EXPECT_FLOAT_EQ(up.back(), 0.2f);
    EXPECT_FALSE(fill->isStart());
    EXPECT_FLOAT_EQ(fill->timer(), 0);

    const auto down = run(420, 150, 100);
    EXPECT_EQ(rises(down), 3) << "counting down, every whole bar shows empty and the next frame nearly full";
    EXPECT_FLOAT_EQ(down.back(), 0.5f);
}

TEST_F(FillRuns, WholeBarsAtTheEndShowFullCountingUpAndEmptyCountingDown) {
    struct Case {
        int start, end, length;
        float last;
    };
    // A plain remainder would be 0 at each whole bar, so the direction has to decide: 100 is empty
    // when reached from 300, while 300 is full when reached from 0. The last case is no whole bar;
    // counting down to -130 is expected to show empty too.
    for (Case c : {Case{0, 300, 100, 1.0f}, Case{300, 0, 100, 0.0f}, Case{300, 100, 100, 0.0f},
                   Case{-50, 200, 100, 1.0f}, Case{7, 33, 11, 1.0f}, Case{-250, -100, 100, 1.0f},
                   Case{0, -130, 100, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        EXPECT_FLOAT_EQ(run(c.start, c.end, c.length).back(), c.last);
    }
}

TEST_F(FillRuns, EqualValuesRunNothing) {
    bar->setFillAmount(0.35f);
    fill->setNum(50, 50, 100);
    EXPECT_FALSE(fill->isStart());
    engine.tick(kFrame);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.35f);
}

TEST_F(FillRuns, SetNumDuringARunChangesTheValuesAtOnceAndKeepsTheTimer) {
    fill->setNum(0, 100, 100);
    for (int i = 0; i < 32; ++i) engine.tick(kFrame);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    fill->setNum(0, 1000, 100);
    engine.tick(kFrame);  // t = 33/64: 515.625
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.15625f);
    // Starts at 1 for the tick just made. The 32 frames before setNum and the 34 counted here add
    // up to the 66 of one undisturbed run.
    int frames = 1;
    while (fill->isStart()) {
        engine.tick(kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 34) << "the run ends on its first timer, not a new one";
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

TEST_F(FillRuns, EqualValuesDuringARunStopItWhereItIsAndTheNextRunIsShorter) {
    fill->setNum(0, 100, 100);
    for (int i = 0; i < 32; ++i) engine.tick(kFrame);
    // Equal values stop the run but leave the timer at 0.5, unlike a run that ends by itself and
    // sets it to 0. The next run therefore starts half way and has only 34 of the 66 frames left.
    fill->setNum(7, 7, 100);
    EXPECT_FALSE(fill->isStart());
    for (int i = 0; i < 10; ++i) engine.tick(kFrame);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(fill->timer(), 0.5f);
    const auto rest = run(0, 200, 100);
    EXPECT_EQ(rest.size(), 34u);
    EXPECT_FLOAT_EQ(rest.front(), 0.03125f);  // 200 × 33/64 = 103.125
}

TEST_F(FillRuns, ABarLengthOfZeroLeavesTheFillAsItIs) {
    bar->setFillAmount(0.3f);
    // No fraction of a bar of length zero exists, so the fill is left alone, while the timer still
    // advances and ends the run.
    const auto fills = run(0, 100, 0);
    EXPECT_EQ(fills.size(), 66u) << "the run still runs its course";
    for (float f : fills) EXPECT_FLOAT_EQ(f, 0.3f);
}

// --- GearRotation -----------------------------------------------------------------------------------------------

TEST_F(Effects, GearTurnsAndItsBeltMovesOnEvery18Or19FramesAt60Fps) {
    rt::SceneObject* g = object("gear");
    auto* belt = object("belt")->addComponent<rt::Image>();
    auto* gear = object("gears")->addComponent<GearRotation>();
    gear->gear = g;
    gear->gearBelt = belt;
    std::vector<int> stepFrames, beltFrames;
    float z = 0;
    // 600 frames hold at least 31 steps even if each gap is 19 frames, which is why 30 can be
    // demanded below.
    for (int frame = 1; frame <= 600; ++frame) {
        engine.tick(1.0 / 60);
        const float now = g->localEulerAngles().z;
        if (std::abs(now - z) > 1e-3f) {
            // Adding 360 before fmod covers the full turn: from 350 to 0 the difference is -350,
            // and -350 + 360 = 10.
            EXPECT_NEAR(std::fmod(now - z + 360.0f, 360.0f), 10.0f, 1e-3f) << "frame " << frame;
            stepFrames.push_back(frame);
            beltFrames.push_back(frameOf(belt->sprite()));
            z = now;
        }
    }
    ASSERT_GE(stepFrames.size(), 30u);
    for (std::size_t i = 1; i < stepFrames.size(); ++i) {
        const int gap = stepFrames[i] - stepFrames[i - 1];
        // 18 frames of 1/60 s make 0.3 s only up to rounding, so a step can fall one frame later.
        EXPECT_TRUE(gap == 18 || gap == 19) << "gap " << gap << " before step " << i;
    }
    EXPECT_TRUE(stepFrames[0] == 18 || stepFrames[0] == 19) << stepFrames[0];
    for (std::size_t i = 0; i < beltFrames.size(); ++i) {
        // The fourth step, i = 3, gives 4 % 4 + 1 = 1, the wrap back to the first sprite.
        EXPECT_EQ(beltFrames[i], int((i + 1) % 4) + 1) << "the belt runs 2, 3, 4, 1, ...";
    }
}

TEST_F(Effects, AMissingBeltSpriteEmptiesTheBeltAndTheGearStillTurns) {
    // Removed before the gear exists, so the gear cannot have loaded it already.
    std::filesystem::remove(root / "internal/ui/res/login/geer_bat_3.png");
    rt::LogCapture quiet;
    rt::SceneObject* g = object("gear");
    auto* belt = object("belt")->addComponent<rt::Image>();
    auto* gear = object("gears")->addComponent<GearRotation>();
    gear->gear = g;
    gear->gearBelt = belt;
    std::vector<int> belts;
    for (int frame = 0; frame < 19 * 6; ++frame) {
        engine.tick(0.3);  // a step every frame
        belts.push_back(frameOf(belt->sprite()));
    }
    EXPECT_EQ(belts[0], 2);
    EXPECT_EQ(belts[1], 0) << "frame 3 has no sprite";
    EXPECT_EQ(belts[2], 4);
    EXPECT_EQ(belts[5], 0);
    // 114 steps of 10 degrees make 1140, which is 60 after three full turns: the missing sprite
    // cost no step.
    EXPECT_NEAR(g->localEulerAngles().z, std::fmod(10.0f * belts.size(), 360.0f), 1e-2);
}

// --- PortButtonAnimationPlayer ----------------------------------------------------------------------------------

TEST_F(Effects, PortButtonRelaysReachTheirCallbacksAlsoByNameFromAnimations) {
    // sendMessage looks methods up by name, so the dispatcher has to be in place before the
    // messages below. The names sent start with a capital, unlike those of the C++ methods.
    rt::installMessageDispatcher(engine, rt::registryFor({&layerUiTweenModule}));

    rt::SceneObject* button = object("port");
    auto* relay = button->addComponent<PortButtonAnimationPlayer>();
    relay->inAnimationFinished();  // no callbacks set: nothing happens
    relay->outAnimationFinished();
    int in = 0, out = 0;
    relay->onInAnimationFinished = rt::ScriptCallback<>([&] { ++in; });
    relay->onOutAnimationFinished = rt::ScriptCallback<>([&] { ++out; });
    EXPECT_TRUE(button->sendMessage("OnInAnimationFinished", ""));
    EXPECT_TRUE(button->sendMessage("OnOutAnimationFinished", ""));
    EXPECT_TRUE(button->sendMessage("OnOutAnimationFinished", ""));
    // The unequal counts, one in and two out, would reveal callbacks wired crosswise.
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 2);
}

}  // namespace
