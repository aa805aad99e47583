/*
 * Builds tween sequences in C++ and steps the engine in frames of 0.125 s to check member values,
 * callback order and lengths. A test lays out its timeline first and then ticks: the first tick
 * starts a sequence without advancing it, so frames(n, kDt) reaches (n - 1) * 0.125 s. Once
 * started, a sequence refuses new members. Tweens write into locals of the test through pointers
 * and lambdas, and a member reads its start value when the sequence reaches it. The closing test
 * counts heap allocations as well as checking values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Errors.h"
#include "tests/runtime/tween/TweenTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace quarn::rt;
using quarn::rt::test::Dial;
using Sequences = quarn::rt::test::TweenTest;

namespace {
using quarn::rt::test::kDt;

// Records "label@elapsed-seconds-of-the-sequence" so timelines can be compared as text.
struct Timeline {
    std::vector<std::string> events;
    // Read when a callback runs, not when mark makes it, so it has to be set before the first
    // frame. While it is null, events carry the time -1.
    TweenSequence* seq = nullptr;
    // The callback holds a pointer to this Timeline and its own copy of the label, so the Timeline
    // must stay in place until the last callback has run.
    TweenCallback mark(std::string label) {
        return [this, label] {
            char buf[32];
            // Three decimals write any multiple of the 0.125 s frame exactly, so timelines can be
            // compared as plain strings.
            std::snprintf(buf, sizeof buf, "@%.3f", seq ? seq->elapsed() : -1.0);
            events.push_back(label + buf);
        };
    }
};
}  // namespace

TEST_F(Sequences, AppendedTweensRunOneAfterAnotherAndReadStartValuesWhenReached) {
    float v = 0, w = 1;
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&v, 10, 0.5f).setEase(Ease::Linear)).append(floatTo(&w, 0, 0.5f).setEase(Ease::Linear));
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    frames(3, kDt);  // 0.25
    EXPECT_FLOAT_EQ(v, 5);
    EXPECT_FLOAT_EQ(w, 1);
    w = 7;           // the second member has not started: it will start from 7
    frames(2, kDt);  // 0.5: the first ends, the second starts
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_FLOAT_EQ(w, 7);
    frames(2, kDt);  // 0.75
    // Half of the way from 7 to 0. A start value read while the sequence was being built would
    // have been 1 and given 0.5 here.
    EXPECT_FLOAT_EQ(w, 3.5f);
    frames(2, kDt);
    EXPECT_FLOAT_EQ(w, 0);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, JoinRunsBesideTheLastAppendedAndAppendGoesAfterEverything) {
    float a = 0, b = 0, c = 0;
    TweenSequence seq = tweens.sequence();
    // All three share the start at 0: a ends at 0.5, b at 0.25, and c at 0.25 + 1.0 = 1.25.
    seq.append(floatTo(&a, 10, 0.5f).setEase(Ease::Linear))
        .join(floatTo(&b, 10, 0.25f).setEase(Ease::Linear))
        .join(floatTo(&c, 10, 1.0f).setEase(Ease::Linear).setDelay(0.25f));
    float d = 0;
    // Goes after the latest end so far, c's 1.25, and not after a, the last one appended; the
    // length becomes 1.25 + 0.5 = 1.75.
    seq.append(floatTo(&d, 10, 0.5f).setEase(Ease::Linear));
    EXPECT_FLOAT_EQ(seq.duration(), 1.75f);
    frames(3, kDt);  // 0.25
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(b, 10);
    EXPECT_FLOAT_EQ(c, 0) << "a joined tween's own delay is a wait in front of it";
    frames(8, kDt);  // 1.25: d started at 1.25 (after the joined c ends)
    EXPECT_FLOAT_EQ(c, 10);
    EXPECT_FLOAT_EQ(d, 0);
    frames(2, kDt);
    EXPECT_FLOAT_EQ(d, 5);
}

TEST_F(Sequences, InsertPrependIntervalsAndCallbacksLandAtTheirTimes) {
    Timeline tl;
    float x = 0, y = 0, z = 0;
    TweenSequence seq = tweens.sequence();
    tl.seq = &seq;
    // insert and insertCallback take absolute times, and later prepends move them along with the
    // rest. The second prepend lands in front of the first, so z comes before the 0.125 s
    // interval.
    seq.append(floatTo(&x, 1, 0.25f).onStart(tl.mark("x")))
        .appendInterval(0.25f)
        .appendCallback(tl.mark("after-interval"))
        .insert(1.0f, floatTo(&y, 1, 0.25f).onStart(tl.mark("y")))
        .insertCallback(0.125f, tl.mark("inserted"))
        .joinCallback(tl.mark("joined"))  // beside the last tween added: y, at 1.0
        .prependInterval(0.125f)
        .prepend(floatTo(&z, 1, 0.25f).onStart(tl.mark("z")))
        .appendCallback(tl.mark("end"));
    seq.onComplete(tl.mark("complete"));
    // z 0..0.25, then everything moved by 0.375: x 0.375, inserted 0.5, after-interval 0.875, y and joined 1.375.
    EXPECT_FLOAT_EQ(seq.duration(), 1.625f);
    // 14 frames of progress reach 1.75 s, one frame past the end. The event times are multiples of
    // the frame, so the elapsed times in the labels match them exactly.
    frames(15, kDt);
    EXPECT_EQ(tl.events, (std::vector<std::string>{"z@0.000", "x@0.375", "inserted@0.500", "after-interval@0.875",
                                                   "y@1.375", "joined@1.375", "end@1.625", "complete@1.625"}));
}

TEST_F(Sequences, ZeroLengthStepsWithDelaysToggleAtTheirTimes) {
    // Four instant steps to 1, 0, 1, 0, each after the one before by 0.125 s: a blink that ends hidden.
    float alpha = 0.5f;
    std::vector<float> seen;
    TweenSequence seq = tweens.sequence();
    // Step i lands at i * 0.125 s: the first has no delay, so the three delays alone make up the
    // length of 0.375 s.
    for (int i = 0; i < 4; ++i) {
        Tween step = floatTo(&alpha, i % 2 == 0 ? 1.0f : 0.0f, 0.0f);
        if (i > 0) step.setDelay(0.125f);
        seq.append(step);
    }
    EXPECT_FLOAT_EQ(seq.duration(), 0.375f);
    // The first tick already shows the step at time 0, and the fifth, past the end, shows that the
    // last value stays.
    for (int f = 0; f < 5; ++f) {
        engine.tick(kDt);
        seen.push_back(alpha);
    }
    EXPECT_EQ(seen, (std::vector<float>{1, 0, 1, 0, 0}));
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, ZeroLengthMembersAllCompleteInTheUpdateTheSequenceStarts) {
    float v = 0;
    std::vector<std::string> order;
    TweenSequence seq = tweens.sequence();
    seq.append(floatTo(&v, 5, 0.0f).onComplete([&] { order.push_back("a"); }))
        .append(floatTo(&v, 7, 0.0f).onComplete([&] { order.push_back("b"); }))
        .onComplete([&] { order.push_back("seq"); });
    // With a length of 0, a single tick both starts and ends the sequence, yet the members still
    // finish in order and before it.
    engine.tick(kDt);
    EXPECT_FLOAT_EQ(v, 7);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "seq"}));
}

TEST_F(Sequences, AnEmptySequenceCompletesOnTheNextUpdate) {
    int completions = 0;
    TweenSequence seq = tweens.sequence();
    seq.onComplete([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    engine.tick(kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, GroupDelaysStartEachGroupFromThePlayCall) {
    // Two groups started together: (0.25 s and 0.5 s parts), and a part of 0.25 s behind a delay of 0.375 s
    // (plus a shared extra delay). The second group ends last and carries the completion.
    for (double extra : {0.0, 1.0}) {
        float p1 = 0, p2 = 0, p3 = 0;
        int firstDone = 0, lastDone = 0;
        TweenSequence g1 = tweens.sequence();
        // With nothing appended before it, join places its tween at 0, so the parts run side by
        // side and g1 lasts 0.5 s, not 0.75.
        g1.join(floatTo(&p1, 1, 0.25f)).join(floatTo(&p2, 1, 0.5f)).setDelay(float(extra));
        g1.onComplete([&] { ++firstDone; });
        TweenSequence g2 = tweens.sequence();
        g2.join(floatTo(&p3, 1, 0.25f)).setDelay(float(0.375 + extra));
        g2.onComplete([&] { ++lastDone; });
        // With extra 0 this is 5 frames, or 0.5 s of progress: g1 ends right there, while g2, at
        // 0.375 + 0.25 = 0.625, needs one more tick. With extra 1 it is 13 frames and 1.5 s.
        const int framesToEnd = static_cast<int>((0.625 + extra) / kDt);
        frames(framesToEnd, kDt);  // the first update starts them; this is 0.625 + extra - 0.125 after
        EXPECT_EQ(firstDone, 1);
        EXPECT_EQ(lastDone, 0) << extra;
        engine.tick(kDt);
        EXPECT_EQ(lastDone, 1) << extra;
        EXPECT_FLOAT_EQ(p3, 1);
    }
}

TEST_F(Sequences, RestartLoopsReplayTheTimelineFromTheSameStartValues) {
    // A closed path (1,1) -> (0,0) -> (1,0) -> (1,1), half a second per leg, looping for ever.
    Vector2 pos{1, 1};
    auto leg = [&](Vector2 to) {
        return tweens.to([&] { return pos; }, [&](Vector2 v) { pos = v; }, to, 0.5f).setEase(Ease::Linear);
    };
    TweenSequence seq = tweens.sequence();
    seq.append(leg({0, 0})).append(leg({1, 0})).append(leg({1, 1})).setLoops(-1, LoopType::Restart);
    std::vector<Vector2> firstLap, secondLap;
    // The starting tick is taken outside the loops, so entry f of the first lap is at (f + 1) *
    // 0.125 s and 12 entries fill one lap of 1.5 s.
    engine.tick(kDt);
    for (int f = 0; f < 12; ++f) {
        engine.tick(kDt);
        firstLap.push_back(pos);
    }
    for (int f = 0; f < 12; ++f) {
        engine.tick(kDt);
        secondLap.push_back(pos);
    }
    EXPECT_EQ(firstLap, secondLap);
    EXPECT_EQ(firstLap[1], Vector2(0.5f, 0.5f));  // 0.25 s
    EXPECT_EQ(firstLap[5], Vector2(0.5f, 0.0f));  // 0.75 s
    EXPECT_EQ(firstLap[11], Vector2(1, 1));      // 1.5 s: lap done
    EXPECT_TRUE(seq.isActive());
    seq.kill();
    engine.tick(kDt);
    EXPECT_EQ(pos, Vector2(1, 1)) << "killed without completing: it stays where it is";
}

TEST_F(Sequences, YoyoLoopsPlayTheTimelineBackwards) {
    float v = 0;
    std::vector<std::string> order;
    TweenSequence seq = tweens.sequence();
    // The callback sits at 0.5, where the yoyo turns, so the first pass meets it at its end and
    // the second at its start.
    seq.append(floatTo(&v, 10, 0.5f).setEase(Ease::Linear))
        .appendCallback([&] { order.push_back("end"); })
        .setLoops(2, LoopType::Yoyo);
    seq.onComplete([&] { order.push_back("done"); });
    frames(5, kDt);  // 0.5
    EXPECT_FLOAT_EQ(v, 10);
    frames(2, kDt);  // 0.75: half way back
    EXPECT_FLOAT_EQ(v, 5);
    frames(2, kDt);  // 1.0
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"end", "end", "done"})) << "the callback is passed both ways";
}

TEST_F(Sequences, KillWithCompleteMovesEveryMemberToItsEndAndFiresPendingCompletionsInOrder) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    TweenSequence seq = tweens.sequence();
    // The join shares b's start at 0.25 and waits another 0.25, so a2 runs over 0.5..1.5. The
    // callback follows at 1.5, and c runs from there to 2.0.
    seq.append(floatTo(&a, 1, 0.25f).onComplete([&] { order.push_back("a"); }))
        .append(floatTo(&b, 2, 0.5f).onComplete([&] { order.push_back("b"); }))
        .join(floatTo(&a, 5, 1.0f).setDelay(0.25f).onComplete([&] { order.push_back("a2"); }))
        .appendCallback([&] { order.push_back("callback"); })
        .append(floatTo(&c, 3, 0.5f).onComplete([&] { order.push_back("c"); }));
    seq.onComplete([&] { order.push_back("seq"); });
    frames(4, kDt);  // 0.375: a done, b running
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    c = -1;  // c has not started: it reads this when the kill reaches it
    seq.kill(true);
    // The remaining events come in the order of their times: b at 0.75, a2 and the callback at
    // 1.5, c at 2.0, then the sequence. The completion of a has already run and is not repeated.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a2", "callback", "c", "seq"}));
    // Two members move a; the one that ends later decides its final value, 5 and not 1.
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(b, 2);
    EXPECT_FLOAT_EQ(c, 3);
    EXPECT_FALSE(seq.isActive());
    // The sequence has already ended, so another completing kill and more frames add nothing to
    // the six events.
    seq.kill(true);
    frames(3, kDt);
    EXPECT_EQ(order.size(), 6u);
}

TEST_F(Sequences, KillWithoutCompleteStopsMembersWhereTheyAre) {
    float a = 0;
    int completions = 0;
    TweenSequence seq = tweens.sequence();
    Tween member = floatTo(&a, 10, 1.0f).setEase(Ease::Linear);
    member.onComplete([&] { ++completions; });
    seq.append(member).onComplete([&] { ++completions; });
    frames(3, kDt);
    seq.kill();
    // The member's own handle still works inside a sequence and shows that the kill reached it
    // too.
    EXPECT_FALSE(member.isActive());
    frames(3, kDt);
    EXPECT_FLOAT_EQ(a, 2.5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(Sequences, KillingTheSequenceFromAMemberCallbackStopsIt) {
    float a = 0, b = 0;
    int seqDone = 0;
    TweenSequence seq = tweens.sequence();
    // seq is captured by reference, so the callback kills the sequence that is running it. The
    // rest of that update must then neither start b nor complete the sequence.
    seq.append(floatTo(&a, 1, 0.25f).onComplete([&] { seq.kill(); }))
        .append(floatTo(&b, 1, 0.25f))
        .onComplete([&] { ++seqDone; });
    frames(6, kDt);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_EQ(seqDone, 0);
}

TEST_F(Sequences, CompletingTheSequenceFromAMemberCallbackFinishesItOnce) {
    float a = 0, b = 0;
    int seqDone = 0, bDone = 0, callbackRuns = 0;
    TweenSequence seq = tweens.sequence();
    // complete() plays the rest of the timeline while the update that ran this callback is still
    // under way. Once control returns, that update must not play those steps again, hence the
    // counts of 1 below.
    seq.append(floatTo(&a, 1, 0.25f).onComplete([&] { seq.complete(); }))
        .appendCallback([&] { ++callbackRuns; })
        .append(floatTo(&b, 1, 0.25f).onComplete([&] { ++bDone; }))
        .onComplete([&] { ++seqDone; });
    frames(6, kDt);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(callbackRuns, 1);
    EXPECT_EQ(seqDone, 1);
}

TEST_F(Sequences, NestedSequencesPlayAsOneMember) {
    float a = 0, b = 0, c = 0;
    TweenSequence inner = tweens.sequence();
    inner.append(floatTo(&a, 1, 0.25f).setEase(Ease::Linear)).append(floatTo(&b, 1, 0.25f).setEase(Ease::Linear));
    TweenSequence outer = tweens.sequence();
    // The delay becomes part of inner's place in outer: 0.125 + 0.5 = 0.625, then c until 0.875.
    outer.append(inner.setDelay(0.125f)).append(floatTo(&c, 1, 0.25f).setEase(Ease::Linear));
    EXPECT_FLOAT_EQ(outer.duration(), 0.875f);
    frames(6, kDt);  // 0.625: inner's b has finished at 0.625
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(c, 0);
    frames(2, kDt);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_FALSE(outer.isActive());
}

TEST_F(Sequences, AMemberWhoseTargetIsDestroyedStopsAndTheRestGoesOn) {
    Dial& dial = makeDial();
    float after = 0;
    int memberDone = 0, seqDone = 0;
    TweenSequence seq = tweens.sequence();
    seq.append(dialTo(dial, 10, 0.5f).onComplete([&] { ++memberDone; }))
        .append(floatTo(&after, 1, 0.25f))
        .onComplete([&] { ++seqDone; });
    // 0.125 s in, a quarter of the member's length, so the target is destroyed while its tween is
    // running.
    frames(2, kDt);
    engine.destroyNow(dial.sceneObject());
    // Eight frames in all reach 0.875 s, past the whole length of 0.75 s.
    frames(6, kDt);
    EXPECT_EQ(memberDone, 0);
    EXPECT_FLOAT_EQ(after, 1);
    EXPECT_EQ(seqDone, 1);
}

TEST_F(Sequences, TimeScaleZeroHoldsAGameTimeSequenceButNotARealTimeOne) {
    float game = 0, real = 0;
    // No handle is kept here: a sequence goes on playing without one.
    tweens.sequence().append(floatTo(&game, 1, 0.5f).setEase(Ease::Linear));
    tweens.sequence().append(floatTo(&real, 1, 0.5f).setEase(Ease::Linear)).setUpdateOnRealTime(true);
    // Set before the first tick, so the game-time sequence gets no time at all, while the other
    // covers 0.25 of its 0.5 s.
    engine.clocks().setTimeScale(0);
    frames(3, kDt);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_FLOAT_EQ(real, 0.5f);
}

TEST_F(Sequences, MisuseIsRefusedWithAMessage) {
    float v = 0;
    Tween running = floatTo(&v, 1, 1.0f);
    // Starts running, which makes it unfit as a member. seq is created after this tick, so it is
    // still open to the appends below.
    engine.tick(kDt);
    TweenSequence seq = tweens.sequence();
    EXPECT_THROW(seq.append(running), EngineError) << "already started on its own";
    Tween fresh = floatTo(&v, 1, 1.0f);
    seq.append(fresh);
    EXPECT_THROW(seq.append(fresh), EngineError) << "already in a sequence";
    EXPECT_THROW(seq.append(Tween{}), EngineError) << "an empty handle";
    TweenSequence outer = tweens.sequence();
    // Sets up the cycle: with seq inside outer, appending outer to seq would make seq its own
    // ancestor.
    outer.append(seq);
    EXPECT_THROW(seq.append(outer), EngineError) << "a sequence inside itself";
    // Starts outer. The tween offered to it next is new and belongs to no sequence, so the refusal
    // comes from the state of outer.
    engine.tick(kDt);
    try {
        outer.append(floatTo(&v, 2, 1.0f));
        FAIL() << "a started sequence cannot change";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("already started"), std::string::npos);
    }
}

TEST_F(Sequences, AMemberPausedOrSetToRealTimeStillFollowsItsSequence) {
    float v = 0;
    Tween member = floatTo(&v, 1, 0.5f).setEase(Ease::Linear).setUpdateOnRealTime(true);
    tweens.sequence().append(member);
    engine.clocks().setTimeScale(0.5);
    // Two frames at half speed give 0.125 s, a quarter of the member's length. On real time it
    // would have covered 0.25 s and read 0.5.
    frames(3, kDt);  // 0.125 of game time
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(Sequences, AnEndlessLoopOfZeroLengthStaysPutWithoutSpinning) {
    // A closed path of one point: the only leg has length 0.
    Vector2 pos{3, 3};
    int legDone = 0;
    TweenSequence seq = tweens.sequence();
    seq.append(tweens.to([&] { return pos; }, [&](Vector2 v) { pos = v; }, Vector2{1, 2}, 0.0f)
                   .onComplete([&] { ++legDone; }))
        .setLoops(-1, LoopType::Restart);
    // Laps of length 0 use up no time, so one update could go round without end. The single
    // completion counted over ten frames shows that the leg is not replayed.
    frames(10, kDt);
    EXPECT_EQ(pos, Vector2(1, 2));
    EXPECT_TRUE(seq.isActive());
    EXPECT_EQ(legDone, 1);
    // An endless sequence has no last loop to run to, yet a completing kill must return and leave
    // it ended.
    seq.kill(true);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, AZeroLengthFirstLegOfALoopingPathTakesNoTime) {
    Vector2 pos{0, 0};
    auto leg = [&](Vector2 to, float d) {
        return tweens.to([&] { return pos; }, [&](Vector2 v) { pos = v; }, to, d).setEase(Ease::Linear);
    };
    TweenSequence seq = tweens.sequence();
    // The lap is 0 + 0.5 + 0.5 = 1.0 s. The zero-length leg must not shift later laps: 1.25 s is
    // again 0.25 into a lap, half way along the second leg.
    seq.append(leg({0, 0}, 0.0f)).append(leg({1, 0}, 0.5f)).append(leg({0, 0}, 0.5f)).setLoops(-1);
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    frames(3, kDt);  // 0.25
    EXPECT_EQ(pos, Vector2(0.5f, 0));
    frames(8, kDt);  // 1.25: a quarter into the second lap
    EXPECT_EQ(pos, Vector2(0.5f, 0));
}

// A free cold entry may go to a tween with a callback before the next sequence comes; the sequence after it
// still finds room for its items without the heap (the ended sequence's list waits for it).
TEST_F(Sequences, ASequenceAfterOthersEndedFindsRoomForItsItemsWithoutTheHeap) {
    float a = 0, b = 0, c = 0;
    int completions = 0;
    // The tweens last 0.1 s, less than one frame, so 10 frames are enough to end them. A round
    // takes a and b to 1 and back to 0, so it leaves them as it found them.
    auto round = [&] {
        TweenSequence seq = tweens.sequence();
        seq.append(floatTo(&a, 1, 0.1f)).join(floatTo(&b, 1, 0.1f));
        frames(10, kDt);  // the sequence ends; its cold entry is the next to be taken
        floatTo(&c, 1, 0.1f).onComplete([&completions] { ++completions; });  // takes that entry
        TweenSequence next = tweens.sequence();  // so this one takes an entry no sequence had
        next.append(floatTo(&a, 0, 0.1f)).join(floatTo(&b, 0, 0.1f));
        frames(10, kDt);
    };
    round();  // the pools grow here
    round();
    // Counting starts after two rounds, so it covers the third alone, once the pools have the size
    // that a round needs.
    quarn::test::startCountingAllocations();
    round();
    EXPECT_EQ(quarn::test::stopCountingAllocations(), 0u);
    // One completion per round: the tween with the callback ran to its end as well.
    EXPECT_EQ(completions, 3);
    EXPECT_FLOAT_EQ(a, 0);
}
