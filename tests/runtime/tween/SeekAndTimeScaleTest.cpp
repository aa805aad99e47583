// A tween's own time scale and jumps in its time (goTo): progress kept across changes, the float lane and the
// record path alike, sequences with loops, callbacks skipped by a jump, and jumps made from callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/runtime/tween/TweenTestSupport.h"

using namespace quarn::rt;
using TimeScales = quarn::rt::test::TweenTest;
using Jumps = quarn::rt::test::TweenTest;

namespace {
using quarn::rt::test::kDt;
}

TEST_F(TimeScales, AScaledTweenRunsFasterOrSlowerAndKeepsItsProgressWhenTheScaleChanges) {
    // With and without an update callback: the float lane and the record path must agree.
    for (bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "record path" : "float lane");
        float v = 0;
        int updates = 0;
        Tween t = floatTo(&v, 12, 1.5f).setEase(Ease::Linear).setTimeScale(3);
        if (withCallback) t.onUpdate([&] { ++updates; });
        engine.tick(kDt);  // starts
        frames(2, kDt);    // 0.25 s of clock, 0.75 s of its own
        EXPECT_NEAR(v, 6, 1e-5);
        t.setTimeScale(0.6f);
        frames(2, kDt);  // + 0.15
        EXPECT_NEAR(v, 7.2, 1e-4);
        t.setTimeScale(0);
        frames(5, kDt);
        EXPECT_NEAR(v, 7.2, 1e-4) << "scale 0 holds the tween where it is";
        EXPECT_TRUE(t.isPlaying());
        t.setTimeScale(1);
        frames(4, kDt);  // + 0.5
        EXPECT_NEAR(v, 11.2, 1e-4);
        EXPECT_FLOAT_EQ(t.timeScale(), 1);
        frames(2, kDt);
        EXPECT_FLOAT_EQ(v, 12);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(TimeScales, TheDelayRunsOnTheScaledTimeAndSequencesScaleTheirMembers) {
    float v = 0, w = 0;
    floatTo(&v, 8, 1.0f).setEase(Ease::Linear).setDelay(0.5f).setTimeScale(2);
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&w, 1, 0.5f).setEase(Ease::Linear)).append(floatTo(&w, 3, 0.5f).setEase(Ease::Linear));
    seq.setTimeScale(4);
    engine.tick(kDt);
    frames(2, kDt);  // 0.25 s: v's delay has just ended; the sequence is at 1.0 of its own time
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_FLOAT_EQ(w, 3);
    EXPECT_FALSE(seq.isActive());
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 2);
}

TEST_F(TimeScales, ARealTimeTweenKeepsItsScaleWhenGameTimeStops) {
    float v = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear).setTimeScale(0.5f);
    engine.tick(kDt);
    engine.clocks().setTimeScale(0);
    t.setUpdateOnRealTime(true);
    frames(4, kDt);  // 0.5 s of real time, 0.25 s of its own
    EXPECT_NEAR(v, 2.5, 1e-5);
}

TEST_F(TimeScales, NegativeInfiniteAndNanScalesAreRefused) {
    float v = 0;
    Tween t = floatTo(&v, 1, 1.0f);
    for (float bad : {-0.5f, INFINITY, NAN}) EXPECT_THROW(t.setTimeScale(bad), std::invalid_argument) << bad;
    EXPECT_THROW(Tween().setTimeScale(-1), std::invalid_argument) << "a stale handle still checks the value";
    EXPECT_FLOAT_EQ(t.timeScale(), 1);
}

TEST_F(Jumps, AJumpBeforeTheStartReadsTheStartValueThereAndPlayGoesOnFromThatPlace) {
    float v = 2;
    Tween t = floatTo(&v, 10, 2.0f).setEase(Ease::Linear).setDelay(5);
    t.goTo(0.75);  // the delay is skipped: the tween begins now
    EXPECT_TRUE(t.hasStarted());
    EXPECT_FLOAT_EQ(v, 5);
    engine.tick(kDt);  // its first update does not advance it
    EXPECT_FLOAT_EQ(v, 5);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 5.5f);
    EXPECT_NEAR(t.elapsed(), 5 + 0.875, 1e-6);
}

TEST_F(Jumps, JumpingBackRunsNoCompletionAndJumpingToTheEndCompletesOnce) {
    float v = 0;
    int updates = 0, completions = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
    t.onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
    frames(7, kDt);  // 0.75
    t.goTo(0.25);
    EXPECT_FLOAT_EQ(v, 2.5f);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 3.75f);
    const int before = updates;
    t.goTo(40);  // past the end: clamped, completes
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(updates, before + 1) << "the tween's own update callback runs on a jump";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());
    frames(3, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_THROW(t.goTo(NAN), std::invalid_argument);
}

TEST_F(Jumps, LoopsFollowOneAnotherAndAPausedTweenStaysPaused) {
    float v = 0;
    Tween t = floatTo(&v, 8, 1.0f).setEase(Ease::Linear).setLoops(4, LoopType::Yoyo);
    engine.tick(kDt);
    t.pause();
    t.goTo(1.375);  // second loop, on its way back
    EXPECT_FLOAT_EQ(v, 5);
    frames(3, kDt);
    EXPECT_FLOAT_EQ(v, 5);
    t.play();
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 4);
    t.goTo(2.625);  // third loop, forward again
    EXPECT_FLOAT_EQ(v, 5);
}

TEST_F(Jumps, ASequenceJumpSkipsTheCallbacksItPassesAndReplaysThemAfterAJumpBack) {
    std::vector<std::string> events;
    float a = 0, b = 0;
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&a, 4, 0.5f).setEase(Ease::Linear).onComplete([&] { events.push_back("a done"); }))
        .appendCallback([&] { events.push_back("half"); })
        .append(floatTo(&b, 6, 0.5f).setEase(Ease::Linear))
        .appendCallback([&] { events.push_back("end"); })
        .onComplete([&] { events.push_back("seq done"); });
    seq.goTo(0.75);
    EXPECT_FLOAT_EQ(a, 4);
    EXPECT_FLOAT_EQ(b, 3);
    EXPECT_TRUE(events.empty()) << events.front();
    seq.goTo(0.25);  // back: everything starts over, silently, up to 0.25
    EXPECT_FLOAT_EQ(a, 2);
    EXPECT_FLOAT_EQ(b, 0) << "the second member is back at its start value";
    engine.tick(kDt);  // the first update after a jump does not advance it
    frames(2, kDt);    // 0.5: the first member ends, the callback after it runs
    EXPECT_EQ(events, (std::vector<std::string>{"a done", "half"}));
    frames(4, kDt);
    EXPECT_FLOAT_EQ(b, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"a done", "half", "end", "seq done"}));
}

TEST_F(Jumps, AJumpIntoALaterLoopOfASequencePutsEveryMemberWhereThatLoopHasIt) {
    // A closed two-leg path, as a trail builds it: each leg starts where the previous one ended.
    float x = 0;
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&x, 10, 1.0f).setEase(Ease::Linear))
        .append(floatTo(&x, 0, 0.25f).setEase(Ease::Linear))
        .setLoops(-1);
    engine.tick(kDt);
    seq.goTo(3 * 1.25 + 1.125);  // fourth loop, halfway down the second leg
    EXPECT_FLOAT_EQ(x, 5);
    seq.goTo(0.5);  // back into the first loop
    EXPECT_FLOAT_EQ(x, 5);
    frames(4, kDt);
    EXPECT_FLOAT_EQ(x, 10);
    frames(2, kDt);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_TRUE(seq.isActive());
}

TEST_F(Jumps, ACallbackThatJumpsItsOwnTweenBackKeepsItFromCompleting) {
    float v = 0;
    int completions = 0, rewinds = 0;
    Tween t = floatTo(&v, 10, 0.5f).setEase(Ease::Linear);
    t.onUpdate([&] {
         if (v == 10 && rewinds == 0) {
             ++rewinds;
             t.goTo(0.125);
         }
     }).onComplete([&] { ++completions; });
    frames(5, kDt);  // reaches its end; the callback sends it back
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(t.isActive());
    frames(3, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(v, 10);
}

TEST_F(Jumps, JumpsAndTimeScalesCombine) {
    float v = 0;
    Tween t = floatTo(&v, 20, 2.0f).setEase(Ease::Linear).setTimeScale(1.5f);
    frames(3, kDt);  // 0.375 of its own
    t.goTo(1.25);
    EXPECT_FLOAT_EQ(v, 12.5f);
    engine.tick(kDt);  // + 0.1875
    EXPECT_NEAR(v, 14.375, 1e-4);
}

TEST_F(Jumps, MembersOfASequenceIgnoreJumpsAndScales) {
    float v = 0;
    Tween member = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
    TweenSequence seq = tweens.sequence();
    seq.append(member);
    member.goTo(0.5).setTimeScale(4);
    EXPECT_FLOAT_EQ(v, 0);
    frames(5, kDt);
    EXPECT_FLOAT_EQ(v, 5);
}
