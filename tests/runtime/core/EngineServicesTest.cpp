/*
 * Pins down what happens inside one Engine::tick and how the clocks turn the real seconds passed
 * to it into game time, fixed steps and a smoothed frame time. The ordering test lets a service
 * and a component write to one shared Journal, so the sequence of lines shows how service phases
 * interleave with component hooks. The clock tests drive tick with chosen durations and compare
 * step counts or clock readings. The last test covers captured log entries and needs no engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "tests/runtime/core/Recorder.h"

using namespace quarn::rt;
using test::Journal;
using test::Recorder;

namespace {
class PhaseProbe : public EngineService {
public:
    explicit PhaseProbe(Engine& e) : engine(e) {}
    std::uint32_t phases() const override {
        return FramePhase::PhysicsStep | FramePhase::Input | FramePhase::Tween | FramePhase::Layout;
    }
    // The last branch can label whatever is left as "layout" because phases() asks for just four
    // phases. Adding a phase there needs a new branch here, or it is journaled under the wrong
    // name.
    void runPhase(FramePhase p) override {
        const char* name = p == FramePhase::PhysicsStep ? "physics"
                           : p == FramePhase::Input     ? "input"
                           : p == FramePhase::Tween     ? "tween"
                                                        : "layout";
        // The engine builds the service before the test can hand it a journal, so the pointer may
        // still be null.
        if (journal) journal->add("svc", name);
    }
    Engine& engine;
    Journal* journal = nullptr;
};
}  // namespace

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    engine.service<PhaseProbe>().journal = &j;
    SceneObject::create("o")->addComponent<Recorder>(&j, "r");
    // Discards the create and enable lines that addComponent has already written.
    j.take();
    engine.tick(0.02);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"svc:physics", "svc:input", "r:first", "r:update", "svc:tween",
                                                  "r:late", "svc:layout"}))
        << "a component gets no fixed update before its first frame";
    engine.tick(0.02);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"r:fixed", "svc:physics", "svc:input", "r:update", "svc:tween",
                                                  "r:late", "svc:layout"}));
    EXPECT_EQ(&engine.service<PhaseProbe>(), engine.tryService<PhaseProbe>());
}

TEST(FrameLoop, FixedStepsFollowGameTimeAndTimeScaleZeroPausesThem) {
    Engine engine;
    auto* r = SceneObject::create("o")->addComponent<Recorder>();
    int fixed = 0;
    r->onHook = [&](Recorder&, const char* w) { fixed += std::string(w) == "fixed"; };
    engine.tick(0.0);  // first frame
    for (int i = 0; i < 10; ++i) engine.tick(0.05);  // 0.5 s of game time at 0.02 per step
    // 10 ticks of 0.05 s make 0.5 s, and 0.5 / 0.02 = 25. A single tick holds 2.5 steps, so the
    // remainder has to carry over to the next one.
    EXPECT_EQ(fixed, 25);
    engine.clocks().setTimeScale(0);
    engine.tick(0.5);
    EXPECT_EQ(fixed, 25);
    // Real time counts the paused tick as well, 0.5 + 0.5 = 1.0, while game time stays at 0.5.
    EXPECT_NEAR(engine.clocks().realtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(engine.clocks().time(), 0.5, 1e-9);
    engine.clocks().setTimeScale(2);
    engine.tick(0.1);
    // At double speed 0.1 s becomes 0.2 s of game time, which is 10 more steps.
    EXPECT_EQ(fixed, 35);
}

TEST(FrameLoop, NaNAndNegativeClockSettingsAreClampedInsteadOfPoisoningTime) {
    Engine engine;
    engine.clocks().setTimeScale(std::nan(""));
    EXPECT_EQ(engine.clocks().timeScale(), 0);
    engine.clocks().setTimeScale(-2);
    EXPECT_EQ(engine.clocks().timeScale(), 0);
    engine.clocks().setFixedDeltaTime(std::nan(""));
    EXPECT_GT(engine.clocks().fixedDeltaTime(), 0);
    engine.clocks().setTimeScale(1);
    engine.tick(std::nan(""));
    engine.tick(0.1);
    // The NaN tick adds nothing. Had it been summed, time would remain NaN from then on.
    EXPECT_NEAR(engine.clocks().time(), 0.1, 1e-9);
}

TEST(FrameLoop, TheSmoothedFrameTimeStartsAtTheFirstFrameAndMovesAFifthOfTheWayEachFrame) {
    Engine engine;
    engine.tick(1.0 / 60);
    // The first frame sets the value outright; blending up from zero would give a fifth of 1/60.
    EXPECT_EQ(engine.clocks().smoothDeltaTime(), 1.0 / 60);
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.clocks().smoothDeltaTime(), 1.0 / 60);  // a steady rate stays exactly as it is
    engine.tick(0.3);  // one slow frame
    const double once = 1.0 / 60 + (0.3 - 1.0 / 60) * 0.2;
    EXPECT_DOUBLE_EQ(engine.clocks().smoothDeltaTime(), once);
    engine.clocks().setTimeScale(0);  // it follows game time
    engine.tick(0.3);
    // Game delta is now 0, so the step is once + (0 - once) * 0.2, or once * 0.8.
    EXPECT_DOUBLE_EQ(engine.clocks().smoothDeltaTime(), once * 0.8);
}

TEST(FrameLoop, LogSubscribersSeeLevelsAndTraces) {
    LogCapture log;
    Log::error("bad thing", "at line 3");
    Log::warning("careful");
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[0].stackTrace, "at line 3");
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}
