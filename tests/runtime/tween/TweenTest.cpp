/*
 * Drives tweens by hand, one engine tick at a time, and compares the animated values, the callback
 * counts and what the handles report. An undelayed tween spends its first tick reading its start
 * value at elapsed time zero, so n ticks of kDt (0.125 s) give n - 1 steps of progress, and the
 * frame counts below rest on that. The fixture supplies the engine, its tween service and the
 * helpers that make tweens and dials. Tweens write into variables local to the test, so none may
 * be ticked after its variable has gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/tween/KeyframeCurve.h"
#include "tests/runtime/tween/TweenTestSupport.h"

using namespace quarn::rt;
using quarn::rt::test::Dial;
using TweenBasics = quarn::rt::test::TweenTest;

namespace {
using quarn::rt::test::kDt;
}

// The start value belongs to the first update, not to the call that makes the tween. With 5 read
// there, one step of 0.125 s towards 9 gives 5 + 4 * 0.125 = 5.5; a start captured at creation
// would give 1 + 8 * 0.125 = 2 instead.
TEST_F(TweenBasics, StartsOnTheNextUpdateAndReadsItsStartValueThenNotAtCreation) {
    float v = 1;
    Tween t = floatTo(&v, 9, 1.0f).setEase(Ease::Linear);
    v = 5;  // changed after the tween was made, before it starts
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.hasStarted());
    engine.tick(kDt);  // starts here: reads 5, time runs from the next update
    EXPECT_TRUE(t.hasStarted());
    EXPECT_FLOAT_EQ(v, 5);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 5.5f);
}

// The step that reaches the duration must write the exact end value and complete in that same
// tick, neither a frame early nor a frame late.
TEST_F(TweenBasics, RunsToItsEndOnTimeAndCompletesExactlyOnce) {
    float v = 0;
    int updates = 0, completions = 0;
    Tween t = floatTo(&v, 8, 0.5f).setEase(Ease::Linear);
    t.onUpdate([&] { ++updates; }).onComplete([&] { ++completions; });
    frames(4, kDt);  // start + 0.375 s
    EXPECT_FLOAT_EQ(v, 6);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.isActive());
    engine.tick(kDt);  // 0.5 s
    EXPECT_FLOAT_EQ(v, 8);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());
    frames(3, kDt);
    EXPECT_EQ(completions, 1);
    // The starting tick counts as an update too: one at elapsed zero plus four steps makes five.
    // The three ticks after completion must add nothing.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// With no duration there is no progress fraction to compute, so the start, the end value and the
// completion all fall into a single tick.
TEST_F(TweenBasics, ZeroLengthTweenCompletesOnTheUpdateInWhichItStarts) {
    float v = 0;
    int completions = 0;
    floatTo(&v, 3, 0.0f).onComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(v, 0) << "nothing happens before the service's next update";
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 3);
    EXPECT_EQ(completions, 1);
}

// The first tick sets the delay running at zero, so the delay of 0.25 s is over on the third tick.
// Reading the start value only then is what lets the write of 2 during the wait count as the
// start.
TEST_F(TweenBasics, DelayWaitsAndTheStartValueIsReadWhenTheDelayEnds) {
    float v = 0;
    int starts = 0;
    Tween t = floatTo(&v, 10, 0.5f).setEase(Ease::Linear).setDelay(0.25f);
    t.onStart([&] { ++starts; });
    engine.tick(kDt);
    v = 2;
    engine.tick(kDt);  // 0.125: still waiting
    EXPECT_FLOAT_EQ(v, 2);
    EXPECT_FALSE(t.hasStarted());
    engine.tick(kDt);  // 0.25: starts from 2
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(v, 2);
    engine.tick(kDt);
    // One step after the delay is a quarter of 0.5 s, which gives 2 + 8 * 0.25 = 4.
    EXPECT_FLOAT_EQ(v, 2 + 8 * 0.25f);
    frames(3, kDt);  // 0.75 = delay + duration
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(starts, 1);
}

// Half way, OutQuad gives 1 - (1 - 0.5)^2 = 0.75 where Linear gives 0.5, so the value alone tells
// which default was applied.
TEST_F(TweenBasics, UnsetEaseTakesTheServiceDefaultWhichStartsAsOutQuad) {
    EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
    float a = 0, b = 0;
    floatTo(&a, 1, 1.0f);
    frames(5, kDt);  // half way
    EXPECT_FLOAT_EQ(a, 0.75f);
    tweens.setDefaultEase(Ease::Linear);
    // Setting Unset explicitly has to act like setting no ease at all: the tween takes the new
    // default.
    floatTo(&b, 1, 1.0f).setEase(Ease::Unset);
    frames(5, kDt);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

// The sample at 0.625 s lies a quarter into the second loop, where the three kinds differ: Restart
// begins again from 0 and reads 2.5, Yoyo runs back from 10 and reads 7.5, Incremental carries on
// from 10 and reads 12.5.
TEST_F(TweenBasics, LoopKindsRepeatAsDescribed) {
    struct Case {
        LoopType type;
        float at025, at0625, atEnd;
    };
    // 0 -> 10 in 0.5 s, two loops, linear.
    const Case cases[] = {{LoopType::Restart, 5, 2.5f, 10}, {LoopType::Yoyo, 5, 7.5f, 0}, {LoopType::Incremental, 5, 12.5f, 20}};
    for (const Case& c : cases) {
        float v = 0;
        int completions = 0;
        Tween t = floatTo(&v, 10, 0.5f).setEase(Ease::Linear).setLoops(2, c.type);
        t.onComplete([&] { ++completions; });
        frames(3, kDt);  // 0.25
        EXPECT_FLOAT_EQ(v, c.at025) << int(c.type);
        frames(3, kDt);  // 0.625
        EXPECT_FLOAT_EQ(v, c.at0625) << int(c.type);
        frames(3, kDt);  // 1.0
        // The end depends on the loop count as well as the kind: a second Yoyo loop finishes back
        // on the start, and two Incremental loops add up to 20.
        EXPECT_FLOAT_EQ(v, c.atEnd) << int(c.type);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.isActive());
    }
}

// A loop count of -1 never runs out, so completing such a tween has no final loop to jump to and
// uses the end of the current one. Loops count from 0 and the even ones run forward: 2.25 s is
// four whole loops of 0.5 s plus half of loop 4.
TEST_F(TweenBasics, EndlessLoopsNeverCompleteUntilKilledWithCompletion) {
    float v = 0;
    int completions = 0;
    Tween t = floatTo(&v, 10, 0.5f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    t.onComplete([&] { ++completions; });
    frames(1 + 18, kDt);  // 2.25 s: loop 4 (forward), a quarter... half way through it
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_TRUE(t.isActive());
    engine.tick(kDt);  // 2.375: three quarters into the forward loop
    t.kill(true);      // ends the loop it is in: a forward loop ends at 10
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(completions, 1);
}

// Both tweens start on the first tick even though game time stands still. After five ticks the
// real-time one has four steps, 0.5 s, while the game one has none.
TEST_F(TweenBasics, TimeScaleZeroFreezesGameTimeTweensButNotRealTimeOnes) {
    float game = 0, real = 0;
    floatTo(&game, 10, 1.0f).setEase(Ease::Linear);
    floatTo(&real, 10, 1.0f).setEase(Ease::Linear).setUpdateOnRealTime(true);
    engine.clocks().setTimeScale(0);
    frames(5, kDt);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_FLOAT_EQ(real, 5);
    // At scale 2 one tick is worth 0.25 s of game time, hence 2.5, while real time gains its usual
    // 0.125 s and reaches 0.625 s.
    engine.clocks().setTimeScale(2);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(game, 2.5f);
    EXPECT_FLOAT_EQ(real, 6.25f);
}

// Game time only accumulates, so a single infinite step would spoil every later frame. The three
// scales run on the same engine, which makes each pass also a check that the previous one left the
// clock usable.
TEST_F(TweenBasics, OneFrameOfAnAbsurdTimeScaleLeavesGameTimeFiniteAndTweensMovingAfterwards) {
    for (double scale : {1e308, std::numeric_limits<double>::infinity(), 1e6}) {
        engine.clocks().setTimeScale(scale);
        engine.tick(kDt);
        EXPECT_TRUE(std::isfinite(engine.clocks().time())) << scale;
        EXPECT_LE(engine.clocks().timeScale(), Clocks::kMaxTimeScale) << scale;
        engine.clocks().setTimeScale(1);
        float v = 0;
        Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
        frames(3, kDt);  // start + 0.25 s
        EXPECT_FLOAT_EQ(v, 2.5f) << scale;
        // The tween is only a quarter done and writes to a variable of this loop pass, so it has
        // to be stopped before the next pass ticks the engine.
        t.kill(false);
    }
}

// Losing the target is not a completion: the tween ends without its completion callback. The dial
// is gone after destroyNow, so the test reads only counters and the handle from there on.
TEST_F(TweenBasics, TargetDestroyedMidTweenStopsQuietly) {
    Dial& dial = makeDial();
    SceneObject* owner = dial.sceneObject();
    int completions = 0, updates = 0;
    Tween t = dialTo(dial, 10, 1.0f).setEase(Ease::Linear);
    t.onComplete([&] { ++completions; }).onUpdate([&] { ++updates; });
    frames(3, kDt);
    EXPECT_FLOAT_EQ(dial.value, 2.5f);
    engine.destroyNow(owner);
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(completions, 0);
    // Three updates came from the three ticks before the destruction, and none from the two after
    // it.
    EXPECT_EQ(updates, 3);
    t.kill(true);  // harmless on a stopped, recycled tween
    EXPECT_EQ(completions, 0);
}

// The third tick brings the dial to 2.5 and requests the destruction. The callback itself reads
// the dial, so the tween has to notice the loss before it would call back again.
TEST_F(TweenBasics, TargetDestroyedFromItsOwnCallbackStopsAtTheNextUpdate) {
    Dial& dial = makeDial();
    SceneObject* owner = dial.sceneObject();
    int completions = 0;
    Tween t = dialTo(dial, 10, 1.0f).setEase(Ease::Linear);
    t.onUpdate([&] {
         if (dial.value >= 2.5f) engine.destroy(owner);  // at the end of this frame
     }).onComplete([&] { ++completions; });
    frames(3, kDt);
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(completions, 0);
}

// The getter is first called when the tween starts, so the check that the target still exists has
// to come before that first read.
TEST_F(TweenBasics, TargetDestroyedBeforeTheTweenStartsNeverTouchesIt) {
    Dial& dial = makeDial();
    Tween t = dialTo(dial, 10, 1.0f);
    engine.destroyNow(dial.sceneObject());
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
}

// A plain kill defaults to no completion: the value stays where the last tick put it, at a quarter
// of the way, and the second call finds nothing left to stop.
TEST_F(TweenBasics, KillWithoutCompleteLeavesTheValueAndRunsNoCallback) {
    float v = 0;
    int completions = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
    t.onComplete([&] { ++completions; });
    frames(3, kDt);
    t.kill();
    t.kill();  // twice is harmless
    frames(3, kDt);
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.isActive());
}

// Completion covers all remaining loops, not just the current one. Each Incremental loop adds 10,
// so three loops end at 30, whatever the ease did on the way.
TEST_F(TweenBasics, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    float v = 0;
    int completions = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::InQuad).setLoops(3, LoopType::Incremental);
    t.onComplete([&] { ++completions; });
    frames(3, kDt);
    t.kill(true);
    EXPECT_FLOAT_EQ(v, 30) << "the end of the last loop";
    EXPECT_EQ(completions, 1);
    t.kill(true);
    frames(2, kDt);
    EXPECT_EQ(completions, 1);
}

// Completing skips the delay of 5 s but not the start: the start value is still read and onStart
// still runs once before onComplete, all inside the call and without a tick.
TEST_F(TweenBasics, KillWithCompleteBeforeTheFirstUpdateReadsTheStartThenEnds) {
    float v = 4;
    int starts = 0, completions = 0;
    Tween t = floatTo(&v, 10, 1.0f).setDelay(5);
    t.onStart([&] { ++starts; }).onComplete([&] { ++completions; });
    t.complete();
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
    frames(2, kDt);
    EXPECT_EQ(completions, 1);
}

// A callback that ends its own tween pulls it away while the service is still busy with it. The
// service therefore must not write, call back or complete a second time once the callback returns.
// The handles are captured by reference because each callback needs the handle assigned before it
// was attached.
TEST_F(TweenBasics, KillingFromInsideItsOwnCallbacksIsSafe) {
    float a = 0, b = 0, c = 0;
    int aUpdates = 0, bCompletions = 0, cCompletions = 0;
    Tween ta = floatTo(&a, 10, 1.0f).setEase(Ease::Linear);
    ta.onUpdate([&] {
        if (++aUpdates == 3) ta.kill();
    });
    Tween tb = floatTo(&b, 10, 1.0f).setEase(Ease::Linear);
    tb.onUpdate([&] {
          if (b >= 2.5f) tb.complete();  // completes itself from inside its update
      }).onComplete([&] {
        ++bCompletions;
        tb.kill(true);  // and kills itself from inside its completion
    });
    Tween tc = floatTo(&c, 10, 0.25f).setEase(Ease::Linear);
    tc.onComplete([&] {
        ++cCompletions;
        tc.kill();
    });
    frames(8, kDt);
    // Tween a stops in its third update, at 0.25 s. Tween b reaches 2.5 in that same tick and
    // jumps to 10 from there, and its kill(true) inside the completion must not trigger another
    // completion.
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_EQ(aUpdates, 3);
    EXPECT_FLOAT_EQ(b, 10);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_FLOAT_EQ(c, 10);
    EXPECT_EQ(cCompletions, 1);
}

// Tweens b and c are made before a, so both have already written 2.5 in the tick in which a
// completes. Completing b then lifts it to 10, and killing c leaves it at 2.5.
TEST_F(TweenBasics, CallbacksMayKillOrCompleteOtherTweensAndMakeNewOnes) {
    float a = 0, b = 0, c = 0, d = 0;
    int bCompletions = 0;
    Tween tb = floatTo(&b, 10, 1.0f).setEase(Ease::Linear);
    tb.onComplete([&] { ++bCompletions; });
    Tween tc = floatTo(&c, 10, 1.0f).setEase(Ease::Linear);
    Tween fresh;
    Tween ta = floatTo(&a, 10, 0.25f).setEase(Ease::Linear);
    ta.onComplete([&] {
        tb.complete();
        tc.kill();
        fresh = floatTo(&d, 4, 0.0f);  // starts on the next update
    });
    frames(3, kDt);  // a completes at 0.25
    EXPECT_FLOAT_EQ(b, 10);
    EXPECT_EQ(bCompletions, 1);
    EXPECT_FLOAT_EQ(c, 2.5f);
    // A tween made during an update waits for the next one, even with zero length, so d is still
    // untouched here.
    EXPECT_FLOAT_EQ(d, 0);
    EXPECT_TRUE(fresh.isActive());
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(d, 4);
    EXPECT_FLOAT_EQ(c, 2.5f);
}

// The returned number counts the tweens stopped, not the callbacks run: two tweens drive the first
// dial but only one has a completion callback.
TEST_F(TweenBasics, KillTweensOfATargetStopsOnlyThatTargetsTweens) {
    Dial& one = makeDial("one");
    Dial& two = makeDial("two");
    float tagged = 0;
    int completions = 0;
    dialTo(one, 10, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    dialTo(one, 10, 1.0f).setEase(Ease::Linear);
    dialTo(two, 10, 1.0f).setEase(Ease::Linear);
    Tween byInt = floatTo(&tagged, 10, 1.0f).setTarget(TweenTag::ofInteger(7));
    frames(3, kDt);
    EXPECT_TRUE(tweens.isTweening(TweenTag::of(&one)));
    EXPECT_EQ(tweens.killTweensOf(&one, true), 2);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(one.value, 10);
    EXPECT_FALSE(tweens.isTweening(TweenTag::of(&one)));
    EXPECT_EQ(tweens.killTweensOf(TweenTag::ofInteger(7)), 1);
    EXPECT_FALSE(byInt.isActive());
    EXPECT_EQ(tweens.killTweensOf(TweenTag::ofInteger(7)), 0);
    frames(2, kDt);
    // The second dial got five ticks in all, four steps or half the duration, undisturbed by the
    // kills on the other targets.
    EXPECT_FLOAT_EQ(two.value, 10 * 0.5f);
    EXPECT_EQ(byInt.target(), TweenTag{}) << "a recycled tween's handle reads as empty";
}

// A tween still waiting for its first update must be found by its target too. No writes at all
// shows that it was dropped before its start.
TEST_F(TweenBasics, KillTweensOfReachesTweensThatHaveNotStartedYet) {
    Dial& dial = makeDial();
    Tween t = dialTo(dial, 10, 1.0f);
    EXPECT_EQ(tweens.killTweensOf(&dial), 1);
    engine.tick(kDt);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(dial.writes, 0);
}

// A handle must tell its own tween from a later one that occupies the same record, so every call
// through the old handle has to be ignored.
TEST_F(TweenBasics, StaleHandlesAreHarmless) {
    float a = 0, b = 0;
    Tween old = floatTo(&a, 1, 0.0f);
    engine.tick(kDt);  // completes and is recycled
    EXPECT_FALSE(old.isValid());
    Tween next = floatTo(&b, 10, 1.0f).setEase(Ease::Linear);  // very likely reuses the same record
    old.kill();
    // Had these settings reached the new tween, b would still be 0 because of the delay, instead
    // of 1.25 after one linear step.
    old.setDelay(3).setEase(Ease::InBack);
    frames(2, kDt);
    EXPECT_TRUE(next.isActive());
    EXPECT_FLOAT_EQ(b, 1.25f);
    EXPECT_FALSE(old == next);
    Tween empty;
    EXPECT_FALSE(empty.isActive());
    empty.kill(true);
    // An empty handle answers with neutral values instead of failing, so callers may query it
    // without checking first.
    EXPECT_FLOAT_EQ(empty.duration(), 0);
}

// Uses its own engine in an inner block so that the engine dies before the handle does. Every call
// afterwards has to find out that the service is gone without reaching into it.
TEST(TweenHandles, AHandleOutlivingItsEngineIsStale) {
    Tween kept;
    float v = 0;
    {
        Engine engine;
        kept = engine.service<TweenService>().to([&v] { return v; }, [&v](float x) { v = x; }, 5.0f, 1.0f);
        EXPECT_TRUE(kept.isActive());
    }
    EXPECT_FALSE(kept.isActive());
    EXPECT_FALSE(kept.isValid());
    kept.kill(true);
}

// The callback throws on the second tick, when a is 1.25. The exception must not escape the tick,
// or the tween made after it would miss its step; b reaching 5 shows that it lost none.
TEST_F(TweenBasics, AFailingCallbackIsLoggedAndStopsOnlyItsTween) {
    LogCapture log;
    float a = 0, b = 0;
    Tween bad = floatTo(&a, 10, 1.0f).setEase(Ease::Linear);
    bad.onUpdate([&] {
        if (a > 1) throw std::runtime_error("boom");
    });
    Tween good = floatTo(&b, 10, 1.0f).setEase(Ease::Linear);
    frames(5, kDt);
    EXPECT_FALSE(bad.isActive());
    EXPECT_TRUE(good.isActive());
    EXPECT_FLOAT_EQ(b, 5);
    // Exactly one entry, because the failed tween is stopped and does not throw again on the three
    // remaining ticks.
    ASSERT_EQ(log.count(LogLevel::Exception), 1u);
    EXPECT_NE(log.entries()[0].message.find("boom"), std::string::npos);
}

// A relative end of 2 from a start of 3 means 5. Snapping rounds only what is written: 2.5 becomes
// 2, not 3, and the next values still follow the unrounded progress.
TEST_F(TweenBasics, RelativeEndsCountFromTheStartAndSnappingRoundsHalvesToEven) {
    float rel = 3, snap = 0;
    floatTo(&rel, 2, 0.5f).setRelative();
    floatTo(&snap, 10, 1.0f).setEase(Ease::Linear).setSnapping();
    frames(2, kDt);
    EXPECT_FLOAT_EQ(snap, 1);  // 1.25
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(snap, 2);  // 2.5 -> 2
    frames(2, kDt);
    EXPECT_FLOAT_EQ(rel, 5);
    EXPECT_FLOAT_EQ(snap, 5);  // 5.0
}

// The curve's own time span is stretched over the duration, so a quarter of 1 s samples the curve
// at time 1 of 4. With s = 0.25 that is 3 * 0.0625 - 2 * 0.015625 = 0.15625, or 1.5625 on the way
// to 10.
TEST_F(TweenBasics, CurveEasingSpreadsTheTweenTimeOverTheCurveSpan) {
    float v = 0, half = 0;
    // Keys at time 0 and 4 with flat tangents: the smooth step 3s^2 - 2s^3 over s = time / 4.
    KeyframeCurve curve = KeyframeCurve::easeInOut(0, 0, 4, 1);
    floatTo(&v, 10, 1.0f).setEase(curve);
    // A curve that ends at 0.5 stops half way.
    floatTo(&half, 10, 0.5f).setEase(KeyframeCurve::linear(0, 0, 1, 0.5f));
    curve.addKey(2, 100);  // editing our copy does not change the tween's
    frames(3, kDt);        // 0.25 of the time
    EXPECT_NEAR(v, 10 * (3 * 0.0625f - 2 * 0.015625f), 1e-5);
    frames(6, kDt);
    EXPECT_FLOAT_EQ(v, 10);
    // The curve's last value decides where the tween ends, even when that is short of the
    // requested end: 10 * 0.5 = 5.
    EXPECT_FLOAT_EQ(half, 5);
}

// Time spent paused must not be made up on resuming. One step after play() gives 3.75; counting
// the four paused frames would give 8.75.
TEST_F(TweenBasics, PauseHoldsATweenAndPlayResumesIt) {
    float v = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
    frames(3, kDt);
    t.pause();
    EXPECT_FALSE(t.isPlaying());
    EXPECT_TRUE(t.isActive());
    frames(4, kDt);
    EXPECT_FLOAT_EQ(v, 2.5f);
    t.play();
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 3.75f);
    EXPECT_TRUE(t.isPlaying());
}

// There is no variable to read here, so the start is given as a number. Ten ticks yield nine
// values: the start, then eight steps, the last of which completes the tween.
TEST_F(TweenBasics, AFloatValueCanDriveACallback) {
    std::vector<int> shown;
    tweens.toValue(10, 3, 1.0f, [&](float value) { shown.push_back(static_cast<int>(std::floor(value))); })
        .setEase(Ease::Linear);
    frames(10, kDt);
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown.front(), 10);
    EXPECT_EQ(shown[4], 6);  // 10 - 7 * 0.5 = 6.5
    EXPECT_EQ(shown.back(), 3);
}

// At half way each component is the plain average of its ends, alpha included, while the rotation
// is half the angle, 45 degrees. The angle gets a tolerance because it comes back through a
// conversion to Euler angles.
TEST_F(TweenBasics, VectorColourAndRotationValuesBlendAsTheirTypesDo) {
    Vector2 pos{0, 0};
    Color color{1, 0, 0, 0};
    Quaternion rot = Quaternion::identity();
    tweens.to([&] { return pos; }, [&](Vector2 v) { pos = v; }, Vector2{4, -8}, 1.0f).setEase(Ease::Linear);
    tweens.to([&] { return color; }, [&](Color c) { color = c; }, Color{0, 0, 1, 1}, 1.0f).setEase(Ease::Linear);
    tweens.to([&] { return rot; }, [&](Quaternion q) { rot = q; }, Quaternion::euler(0, 90, 0), 1.0f)
        .setEase(Ease::Linear);
    frames(5, kDt);
    EXPECT_FLOAT_EQ(pos.x, 2);
    EXPECT_FLOAT_EQ(pos.y, -4);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    EXPECT_NEAR(rot.eulerAngles().y, 45, 1e-3);
}

// Capacity should follow the largest number of tweens alive at once, not the number ever made. The
// warm-up holds 600 at once, and each later round reuses those records because its tweens finish
// within two ticks: one to start, one for 0.125 s.
TEST_F(TweenBasics, ThePoolIsReusedOnceWarm) {
    std::vector<float> values(600, 0.0f);
    for (float& v : values) floatTo(&v, 1, 0.0f);
    engine.tick(kDt);
    const std::size_t capacity = tweens.recordCapacity();
    for (int round = 0; round < 5; ++round) {
        for (float& v : values) floatTo(&v, 2.0f + round, 0.125f);
        frames(2, kDt);
    }
    EXPECT_EQ(tweens.recordCapacity(), capacity);
    EXPECT_FLOAT_EQ(values[599], 6);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// What only some tweens have (callbacks, a tag, a time scale, ease parameters, a large property state) lives beside
// the record and is recycled with it: the next tween on the same record must see none of it.
TEST_F(TweenBasics, ARecycledRecordKeepsNothingOfItsPreviousTween) {
    Dial& a = makeDial("a");
    Dial& b = makeDial("b");
    Color first{1, 0, 0, 0};
    Color second{0, 0, 0, 1};
    int completions = 0;
    // Loads the first record with every optional setting at once. At time scale 2 the 0.25 s are
    // over after 0.125 s of game time, well within the three ticks below.
    dialTo(a, 10, 0.25f).setTarget(TweenTag::ofInteger(7)).setTimeScale(2).setEase(Ease::OutBack, 3.0f).onComplete([&] {
        ++completions;
    });
    tweens.to([&] { return first; }, [&](Color c) { first = c; }, Color{0, 1, 0, 1}, 0.25f);
    // Taken while both tweens are alive, so an unchanged capacity later means the second pair
    // needed no further records.
    const std::size_t capacity = tweens.recordCapacity();
    frames(3, kDt);
    ASSERT_EQ(completions, 1);
    ASSERT_EQ(tweens.activeCount(), 0u);

    int updates = 0;
    // A callback takes the cold entry the first tween let go of.
    Tween plain = dialTo(b, 10, 1.0f).setEase(Ease::Linear).onUpdate([&] { ++updates; });
    Tween colour =
        tweens.to([&] { return second; }, [&](Color c) { second = c; }, Color{1, 1, 1, 1}, 1.0f).setEase(Ease::Linear);
    EXPECT_EQ(tweens.recordCapacity(), capacity) << "the records were reused";
    EXPECT_FLOAT_EQ(plain.timeScale(), 1.0f);
    EXPECT_TRUE(plain.target() == TweenTag::of(&b));
    EXPECT_FALSE(tweens.isTweening(TweenTag::ofInteger(7)));
    // Leftovers would show in these numbers: a time scale of 2 would put b at 5 instead of 2.5,
    // and OutBack would not give a straight quarter.
    frames(3, kDt);
    EXPECT_FLOAT_EQ(b.value, 2.5f);  // linear at a quarter, no overshoot, normal speed
    EXPECT_EQ(updates, 3);
    EXPECT_TRUE(colour.isActive());
    EXPECT_FLOAT_EQ(second.r, 0.25f);
    EXPECT_FLOAT_EQ(second.a, 1.0f);
    EXPECT_FLOAT_EQ(first.g, 1.0f);  // the first colour tween ended at its end and wrote nothing since
    frames(6, kDt);
    EXPECT_FALSE(plain.isActive());
    // The plain tween has just completed, on the ninth tick, without running the completion
    // callback of the tween before it.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.killTweensOf(&b), 0);
}

// NaN would defeat any comparison with the elapsed time, so it is rejected when the tween is made.
// A negative duration is accepted but counts as zero length.
TEST_F(TweenBasics, ANanDurationIsRefusedWithAMessage) {
    float v = 0;
    EXPECT_THROW(floatTo(&v, 1, std::nanf("")), std::invalid_argument);
    Tween negative = floatTo(&v, 1, -3.0f);
    EXPECT_FLOAT_EQ(negative.duration(), 0);
}

// Value and time advance at the same rate, one unit a second, so any timing error can be read
// straight from v. The first tick only starts the tween; 1200 more make 300 s, another 1199 make
// 599.75 s, and the last one must complete it.
TEST_F(TweenBasics, LongTweensKeepExactTimingOverManyMinutes) {
    // Ten minutes at four frames a second: the service's clocks are rebased several times meanwhile.
    float v = 0;
    int completions = 0;
    Tween t = floatTo(&v, 600, 600.0f).setEase(Ease::Linear);
    t.onComplete([&] { ++completions; });
    frames(1 + 4 * 300, 0.25);
    EXPECT_NEAR(v, 300, 1e-3);
    EXPECT_NEAR(t.elapsed(), 300, 1e-3);
    frames(4 * 300 - 1, 0.25);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(v, 599.75f, 1e-3);
    engine.tick(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(v, 600);
}

// Switching clocks keeps the elapsed time and changes only where further time comes from. The
// first switch adds one real frame to 0.25 s, giving 3.75; after the switch back, frozen game time
// adds nothing, and the real frame already earned is not lost.
TEST_F(TweenBasics, SwitchingToRealTimeWhileRunningKeepsTheProgress) {
    float v = 0;
    Tween t = floatTo(&v, 10, 1.0f).setEase(Ease::Linear);
    frames(3, kDt);  // 0.25
    engine.clocks().setTimeScale(0);
    t.setUpdateOnRealTime(true);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 3.75f);
    t.setUpdateOnRealTime(false);
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 3.75f);
}

// The write of 0 on the first tick passes, then 1.25 makes the setter throw before it assigns, so
// a keeps 0. The failing setter gets the same treatment as a failing callback: one log entry, and
// the other tween goes on.
TEST_F(TweenBasics, AFailingSetterIsLoggedAndStopsOnlyItsTween) {
    LogCapture log;
    float a = 0, b = 0;
    float* pa = &a;
    Tween bad = tweens.to([pa] { return *pa; },
                          [pa](float x) {
                              if (x > 1) throw std::runtime_error("setter refused");
                              *pa = x;
                          },
                          10.0f, 1.0f)
                    .setEase(Ease::Linear);
    Tween good = floatTo(&b, 10, 1.0f).setEase(Ease::Linear);
    frames(4, kDt);
    EXPECT_FALSE(bad.isActive());
    EXPECT_TRUE(good.isActive());
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FLOAT_EQ(b, 3.75f);
    EXPECT_EQ(log.count(LogLevel::Exception), 1u);
}

// Running float tweens that share a setter are written together; what one write does to the others must still
// count from the next write on, as if each were written on its own.
TEST_F(TweenBasics, ASetterThatKillsOrFailsInARunOfTweensStopsOnlyThoseTweens) {
    struct Cell {
        float value = 0;
        bool fail = false;
        // Empty by default, so the setter's kill does nothing until a test step assigns a handle.
        Tween victim;
    };
    LogCapture log;
    // Sized once and never grown, because the lambdas below keep pointers to its elements.
    std::vector<Cell> cells(6);
    std::vector<Tween> runs;
    for (Cell& cell : cells) {
        Cell* c = &cell;
        // Each pass of the loop uses the same two lambda expressions, so all six tweens have one
        // setter type and differ only in the captured pointer.
        runs.push_back(tweens
                           .to([c] { return c->value; },
                               [c](float x) {
                                   if (c->fail) throw std::runtime_error("setter refused");
                                   c->value = x;
                                   if (c->victim.isActive()) c->victim.kill();
                               },
                               10.0f, 1.0f)
                           .setEase(Ease::Linear));
    }
    frames(3, kDt);
    for (const Cell& c : cells) ASSERT_FLOAT_EQ(c.value, 2.5f);
    cells[1].victim = runs[3];  // written after cell 1 in the same frame
    cells[4].fail = true;
    frames(1, kDt);
    // Cell 1 takes its own step and then kills tween 3 before that one's turn, so cell 3 stays at
    // 2.5. Cell 4 throws before assigning and stays at 2.5 as well. Cell 5 comes after both and
    // still has to get its 3.75.
    const float afterOne[] = {3.75f, 3.75f, 3.75f, 2.5f, 2.5f, 3.75f};
    for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_FLOAT_EQ(cells[k].value, afterOne[k]) << "cell " << k;
    frames(1, kDt);
    const float afterTwo[] = {5.0f, 5.0f, 5.0f, 2.5f, 2.5f, 5.0f};
    for (std::size_t k = 0; k < cells.size(); ++k) {
        EXPECT_FLOAT_EQ(cells[k].value, afterTwo[k]) << "cell " << k;
        EXPECT_EQ(runs[k].isActive(), k != 3 && k != 4) << "cell " << k;
    }
    // Cell 4 still has its fail flag set on the second tick, so a single entry also proves that
    // its setter was not called again.
    EXPECT_EQ(log.count(LogLevel::Exception), 1u);
}

TEST_F(TweenBasics, ATargetDestroyedInARunOfTweensStopsOnlyItsTween) {
    std::vector<Dial*> dials;
    std::vector<Tween> runs;
    for (int k = 0; k < 5; ++k) {
        dials.push_back(&makeDial());
        runs.push_back(dialTo(*dials.back(), 10, 1.0f).setEase(Ease::InOutQuad));
    }
    frames(3, kDt);
    // The pointer in dials[2] dangles from here on, which is why the loop below leaves index 2 out
    // and only the tween's handle is checked for it.
    engine.destroyNow(dials[2]->sceneObject());
    frames(1, kDt);
    // InOutQuad at 3/8 of the way: 2 × (3/8)² = 0.28125.
    for (int k : {0, 1, 3, 4}) {
        EXPECT_FLOAT_EQ(dials[static_cast<std::size_t>(k)]->value, 2.8125f) << "dial " << k;
        // Four ticks, four writes: the starting tick writes the start value as well.
        EXPECT_EQ(dials[static_cast<std::size_t>(k)]->writes, 4) << "dial " << k;
        EXPECT_TRUE(runs[static_cast<std::size_t>(k)].isActive());
    }
    EXPECT_FALSE(runs[2].isActive());
}

// Appending hands a tween over to the sequence, so the two members and the sequence count as one,
// and the loose tween makes two.
TEST_F(TweenBasics, ActiveCountFollowsTweensAndSequencesButNotTheirMembers) {
    float v = 0;
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&v, 1, 0.25f)).append(floatTo(&v, 2, 0.25f));
    floatTo(&v, 3, 1.0f);
    EXPECT_EQ(tweens.activeCount(), 2u);
    frames(5, kDt);  // 0.5 s: the sequence has ended
    EXPECT_EQ(tweens.activeCount(), 1u);
    tweens.killAll();
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenBasics, KillingATargetsTweensWithCompletionSparesTweensItsCallbacksStart) {
    // A pulse that restarts itself from its completion callback, on the same target.
    Dial& dial = makeDial();
    int pulses = 0;
    // A std::function, because a lambda cannot name itself: the completion callback calls it
    // through this variable, which must therefore outlive the tweens.
    std::function<void()> pulse = [&] {
        ++pulses;
        dialTo(dial, pulses % 2 ? 1.0f : 0.0f, 0.5f).onComplete([&] { pulse(); });
    };
    pulse();
    frames(3, kDt);
    // The sweep may complete only tweens that existed when it began. Otherwise it would also
    // complete the pulse just started, whose callback starts another, and would never come to an
    // end.
    EXPECT_EQ(tweens.killTweensOf(&dial, true), 1);
    EXPECT_EQ(pulses, 2) << "the completed pulse started the next one";
    EXPECT_TRUE(tweens.isTweening(TweenTag::of(&dial)));
    EXPECT_EQ(tweens.killAll(), 1);
    EXPECT_FALSE(tweens.isTweening(TweenTag::of(&dial)));
}

// Curves that leave 0 steeply (InExpo jumps to 2^-10, OutCirc rises like a square root) show any time error at the
// start. Game times whose float rounds down, before and after the service's clocks are rebased, an hour in.
TEST_F(TweenBasics, EveryCurveIsExactlyItsStartAtElapsedZeroAndItsEndAtTheEndAtAnyGameTime) {
    constexpr float kStart = 0.1f, kEnd = 0.7f;  // kStart + (kEnd - kStart) rounds below kEnd in float
    for (double gameTime : {100.1, 300.3, 3600.3}) {
        Engine e;
        TweenService& s = e.service<TweenService>();
        // The arguments are time steps, not absolute times. This moves the clocks far from zero
        // before any tween exists.
        s.update(gameTime, gameTime);
        constexpr int kCurves = Easing::kLastCode + 1;
        float plain[kCurves], delayed[kCurves], watched[kCurves];
        for (int code = 0; code < kCurves; ++code) {
            const Ease ease = static_cast<Ease>(code);
            plain[code] = delayed[code] = watched[code] = kStart;
            float* p = &plain[code];
            float* d = &delayed[code];
            float* w = &watched[code];
            s.to([p] { return *p; }, [p](float x) { *p = x; }, kEnd, 0.5f).setEase(ease);
            s.to([d] { return *d; }, [d](float x) { *d = x; }, kEnd, 0.5f).setEase(ease).setDelay(0.25f);
            // The empty callback changes nothing by itself; it makes the tween one that has to
            // call back, so that such tweens are held to the same exact values.
            s.to([w] { return *w; }, [w](float x) { *w = x; }, kEnd, 0.5f).setEase(ease).onUpdate([] {});
        }
        const auto expectAll = [&](const float* values, float expected, const char* what) {
            for (int code = 0; code < kCurves; ++code) {
                float want = expected;
                // Flash curves land where their flash count says: after an even number of flashes, on the start.
                if (expected == kEnd && code >= static_cast<int>(Ease::Flash) &&
                    (static_cast<int>(Easing::kDefaultFlashCount) % 2 == 0)) {
                    want = kStart;
                }
                // Compares exactly, without tolerance: at the end the value has to be kEnd itself,
                // since blending from kStart would land just below it.
                EXPECT_EQ(values[code], want) << what << ", " << Easing::name(static_cast<Ease>(code)) << " at game time "
                                              << gameTime;
            }
        };
        s.update(0, 0);  // the tweens start; their time runs from here
        s.update(0, 0);  // no time has passed
        expectAll(plain, kStart, "no time passed");
        expectAll(watched, kStart, "no time passed, with an update callback");
        s.update(0.125, 0.125);
        s.update(0.125, 0.125);  // the delay has just ended
        expectAll(delayed, kStart, "at the end of the delay");
        // Only the undelayed tweens end here. The delayed ones started at 0.25 s and are half way,
        // so they need the further 0.25 s below.
        s.update(0.25, 0.25);  // 0.5 s after the start
        expectAll(plain, kEnd, "at the end");
        expectAll(watched, kEnd, "at the end, with an update callback");
        s.update(0.25, 0.25);
        expectAll(delayed, kEnd, "at the end after the delay");
    }
}

// Kills in a frame that has no update yet: a handle still reads how its tween ended until the next update, every
// waiting tween is reached even when completion callbacks kill others or make new ones, and those made meanwhile
// run.
TEST_F(TweenBasics, KillsBeforeTheFirstUpdateReachEveryWaitingTweenAndHandlesReadTheOutcomeUntilTheUpdate) {
    Dial& a = makeDial("a");
    Dial& b = makeDial("b");
    Dial& c = makeDial("c");
    float fresh = 0;
    int completions = 0;
    // The order matters: a is completed first, and its callback acts on c, which is still ahead in
    // the same sweep.
    Tween ta = dialTo(a, 4, 1.0f).setEase(Ease::Linear);
    Tween tb = dialTo(b, 6, 1.0f).setEase(Ease::Linear);
    Tween tc = dialTo(c, 8, 1.0f).setEase(Ease::Linear);
    Tween made;
    ta.onComplete([&] {
        ++completions;
        tweens.killTweensOf(&c);  // a waiting tween further on, without completion
        made = floatTo(&fresh, 2, 0.5f).setEase(Ease::Linear);
    });
    tb.onComplete([&] { ++completions; });
    tc.onComplete([&] { ++completions; });
    Tween killedEarly = dialTo(a, 9, 1.0f);
    killedEarly.kill();  // ended before the sweep below: it leaves the waiting list with the others
    // Counts a and b only: c was killed by the callback before the sweep got to it, killedEarly
    // had ended already, and the tween made meanwhile is spared.
    EXPECT_EQ(tweens.killAll(true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(a.value, 4);
    EXPECT_FLOAT_EQ(b.value, 6);
    EXPECT_FLOAT_EQ(c.value, 0);
    EXPECT_TRUE(ta.isComplete() && tb.isComplete() && ta.isValid() && tc.isValid() && killedEarly.isValid());
    EXPECT_FALSE(tc.isComplete());
    EXPECT_TRUE(made.isActive()) << "made by a completion callback during the kill";
    EXPECT_EQ(tweens.killTweensOf(&c), 0);
    EXPECT_EQ(tweens.activeCount(), 1u);
    // This tick both recycles the ended records and starts the new tween, which still reads 0
    // afterwards. The next tick brings it half way through 0.5 s, to 1.
    engine.tick(0.25);
    EXPECT_FALSE(ta.isValid() || tb.isValid() || tc.isValid() || killedEarly.isValid())
        << "recycled by the update after they ended";
    // Still 4, so the early-killed tween towards 9 never wrote to the same dial.
    EXPECT_FLOAT_EQ(a.value, 4);
    engine.tick(0.25);
    EXPECT_FLOAT_EQ(fresh, 1);
    EXPECT_TRUE(made.isActive());
}
