/*
 * Drives routines by hand with `Engine::tick` and checks when each kind of wait lets them go on:
 * the next frame, game seconds, real seconds, a fixed step and the end of a frame. The routines
 * are started on a Recorder component, whose disabling or destruction ends them, and they report
 * through references to the test's own variables, which therefore have to live as long as the
 * routine can still be resumed. The later tests cover a body that stops itself while running and
 * the heap use of routines started again after a warm-up.
 */
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "tests/runtime/core/Recorder.h"
#include "tests/support/AllocationCounter.h"

using namespace quarn::rt;
using test::Recorder;

namespace {
// Seconds per tick; the waits below are chosen against its multiples.
constexpr double kRoutineFrame = 0.1;

// Writes before it waits, so the first entry comes from the start itself and the next two from the
// two ticks after it.
Routine countFrames(std::vector<std::uint64_t>& seen, Engine& e) {
    for (int i = 0; i < 3; ++i) {
        seen.push_back(e.clocks().frameCount());
        co_await nextFrame();
    }
}

// The real-time wait begins when the game-time wait has ended, not at the start, so the two
// lengths add up along the way.
Routine waitThenMark(std::vector<double>& at, Engine& e, double gameSeconds, double realSeconds) {
    co_await waitSeconds(gameSeconds);
    at.push_back(e.clocks().time());
    co_await waitRealSeconds(realSeconds);
    at.push_back(e.clocks().realtimeSinceStartup());
}

Routine phases(std::vector<Engine::Phase>& seen, Engine& e) {
    co_await nextFixedStep();
    seen.push_back(e.phase());
    co_await endOfFrame();
    seen.push_back(e.phase());
}
}  // namespace

TEST(Routines, RunToFirstWaitAtOnceThenOncePerFrame) {
    Engine engine;
    auto* host = SceneObject::create("host")->addComponent<Recorder>();
    std::vector<std::uint64_t> seen;
    // The start runs the body up to its first wait before returning, hence frame 0 with no tick
    // done.
    host->startRoutine(countFrames(seen, engine));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0}));
    engine.tick(kRoutineFrame);
    engine.tick(kRoutineFrame);
    // This tick resumes the routine after its last wait; the loop ends and nothing more is
    // written.
    engine.tick(kRoutineFrame);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST(Routines, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    Engine engine;
    auto* host = SceneObject::create("host")->addComponent<Recorder>();
    std::vector<double> at;
    // Game time reaches 0.1, 0.2 and 0.3, so the 0.25 wait ends in the third tick. The 0.4 real
    // seconds then run from 0.3 to 0.7: three more ticks give 0.6, and the fourth ends the wait.
    host->startRoutine(waitThenMark(at, engine, 0.25, 0.4));
    engine.tick(kRoutineFrame);
    engine.tick(kRoutineFrame);
    EXPECT_TRUE(at.empty());
    engine.tick(kRoutineFrame);  // game time 0.3 >= 0.25
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 0.3, 1e-9);
    engine.clocks().setTimeScale(0);  // a paused game does not stop real-time waits
    for (int i = 0; i < 3; ++i) engine.tick(kRoutineFrame);
    EXPECT_EQ(at.size(), 1u);
    engine.tick(kRoutineFrame);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[1], 0.7, 1e-9);
    EXPECT_NEAR(engine.clocks().time(), 0.3, 1e-9) << "game time froze";
}

TEST(Routines, FixedStepAndEndOfFrameWaitsResumeAtThosePoints) {
    Engine engine;
    auto* host = SceneObject::create("host")->addComponent<Recorder>();
    std::vector<Engine::Phase> seen;
    host->startRoutine(phases(seen, engine));
    // One tick is enough for both waits, since the end of the frame comes after the fixed step in
    // the same tick.
    engine.tick(0.02);
    EXPECT_EQ(seen, (std::vector<Engine::Phase>{Engine::Phase::FixedUpdate, Engine::Phase::EndOfFrame}));
}

TEST(Routines, StopOnDisableDestroyOrRequestAndRefuseToStartWhenInactive) {
    Engine engine;
    SceneObject* o = SceneObject::create("host");
    auto* host = o->addComponent<Recorder>();
    std::vector<std::uint64_t> a, b, c;
    RoutineHandle ha = host->startRoutine(countFrames(a, engine));
    host->startRoutine(countFrames(b, engine));
    // `a` keeps the one entry from its start, while `b`, on the same host, goes on to a second.
    host->stopRoutine(ha);
    engine.tick(kRoutineFrame);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
    host->setEnabled(false);
    engine.tick(kRoutineFrame);
    EXPECT_EQ(b.size(), 2u) << "disabling stops routines";
    EXPECT_THROW(host->startRoutine(countFrames(c, engine)), EngineError);
    host->setEnabled(true);
    host->startRoutine(countFrames(c, engine));
    // Destroyed before any tick, so `c` has just the entry written at its start.
    engine.destroyNow(o);
    engine.tick(kRoutineFrame);
    EXPECT_EQ(c.size(), 1u);
}

TEST(Routines, StoppingItselfFromInsideIsSafe) {
    Engine engine;
    auto* host = SceneObject::create("host")->addComponent<Recorder>();
    int runs = 0;
    // A body written by hand in place of a coroutine: each `resume` does one step and returns the
    // next wait. On the second call it stops its host's routines while still on the stack, so it
    // has to stay alive until it returns, and the wait it then returns must not bring it back.
    struct SelfStop : RoutineBody {
        Recorder* host;
        int* runs;
        RoutineHandle self;
        RoutineWait resume() override {
            if (++*runs == 2) host->stopAllRoutines();
            return RoutineWait::nextFrame();
        }
    };
    auto body = std::make_unique<SelfStop>();
    body->host = host;
    body->runs = &runs;
    host->startRoutine(std::move(body));
    for (int i = 0; i < 4; ++i) engine.tick(kRoutineFrame);
    EXPECT_EQ(runs, 2);
}

namespace {
Routine releaseAfter(int& released, double seconds) {
    co_await waitSeconds(seconds);
    ++released;
}
}  // namespace

// A game starts a short routine per sound or popup; once such routines have run, starting more takes no heap.
TEST(Routines, StartingRoutinesAgainAfterWarmUpAllocatesNothing) {
    Engine engine;
    auto* host = SceneObject::create("host")->addComponent<Recorder>();
    int released = 0;
    // The waits run from 0.05 to 0.4 seconds and the eight ticks cover 0.8, so each burst ends
    // with its routines finished and their memory free for the next one.
    auto burst = [&] {
        for (int i = 0; i < 8; ++i) host->startRoutine(releaseAfter(released, 0.05 * (i + 1)));
        for (int f = 0; f < 8; ++f) engine.tick(kRoutineFrame);
    };
    burst();
    ASSERT_EQ(released, 8);
    quarn::test::startCountingAllocations();
    burst();
    // Counting stops before the checks, which could allocate themselves.
    const std::size_t allocations = quarn::test::stopCountingAllocations();
    EXPECT_EQ(released, 16) << "the pooled routines ran as before";
    EXPECT_EQ(allocations, 0u);
}
