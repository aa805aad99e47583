// Tweens made straight from Lua: chained settings, jumps and time scales, sequences looping as a whole, kills with
// and without completion, targets destroyed mid-tween, wrong arguments, and frames that allocate nothing.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/tween/TweenService.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptMarshal.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "tests/runtime/tween/LuaCallsTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt {
namespace {

// A frame here is 1/64 s, and a tween's first update starts it without moving it. So frames(1 +
// 16) puts a fresh tween without a delay 0.25 s into its time.
class ScriptTweens : public ::testing::Test, protected test::LuaCalls {
protected:
    // The members below are initialised before this body, so the objects exist when they are
    // handed to the script. The fill starts at 0, so a one-second linear fill to 1 reads 0.25
    // after a quarter of a second.
    ScriptTweens() {
        open(false);
        rect->setSizeDelta({100, 100});
        image->setFillAmount(0);
        setGlobal("panel", panel);
        setGlobal("rect", rect);
        setGlobal("image", image);
    }

    // Declared first because rect and image use it in their own initialisers, which run in
    // declaration order. rect is a component of panel itself, so Tweens.KillAll(panel) reaches
    // tweens on rect too.
    SceneObject* panel = SceneObject::create("panel");
    UiRect* rect = panel->addComponent<UiRect>();
    Image* image = SceneObject::create("bar", panel)->addComponent<Image>();
};

TEST_F(ScriptTweens, ChainedSettingsShapeTheTweenAndItsCallbacksRun) {
    run(R"(
        updates, done = 0, 0
        t = Tweens.AnchoredPosition(rect, Vector2.New(96, -40), 0.75)
            :SetEase(Ease.Linear):SetDelay(0.25):OnUpdate(function() updates = updates + 1 end)
            :OnComplete(function() done = done + 1 end)
    )");
    frames(1 + 16);  // start, then the delay
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0);
    frames(24);  // half way
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 48);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -20);
    frames(24);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 96);
    EXPECT_EQ(num("done"), 1);
    // The 0.75 s of movement take 48 frames; the extra call comes in an update that makes no
    // progress.
    EXPECT_EQ(num("updates"), 49);
    EXPECT_EQ(num("t:IsActive() and 1 or 0"), 0);
    frames(4);
    EXPECT_EQ(num("done"), 1);
}

TEST_F(ScriptTweens, EaseTakesANameACodeOrACurve) {
    // The ease stretches over the curve's whole key range: 0.25 of the tween reads the curve at
    // 0.5 of its 0..2, which gives 0.25, so the fill is 0.8 * 0.25 = 0.2.
    run(R"(
        curve = KeyframeCurve.New()
        curve:AddKey(0, 0) curve:AddKey(2, 1)
        k = curve.keys
        k[2].inTangent = 0.5 k[1].outTangent = 0.5
        curve.keys = k                                         -- a straight line over 0..2
        a = Tweens.Fill(image, 0.8, 1):SetEase(curve)
        b = Tweens.Alpha(image, 0, 1):SetEase(1)               -- Linear by its code
        c = Tweens.Scale(panel, Vector3.New(3, 3, 3), 1):SetEase("OutBack", 3)  -- by its name
    )");
    frames(1 + 16);
    EXPECT_NEAR(image->fillAmount(), 0.2, 1e-5);
    EXPECT_NEAR(image->color().a, 0.75, 1e-6);
    frames(32);  // 0.75: OutBack with overshoot 3 is 1 + 4 (t - 1)^3 + 3 (t - 1)^2 = 1.125 of the way
    // From 1 to 3, 1.125 of the way is 1 + 2 * 1.125 = 3.25: the overshoot is not clamped to the
    // end value.
    EXPECT_NEAR(panel->localScale().x, 3.25, 1e-5);
    // A number that is no ease code, an overshoot beside a curve and an unknown name all raise an
    // error that names the method.
    EXPECT_NE(errorOf("Tweens.Fill(image, 1, 1):SetEase(36)").find("'SetEase'"), std::string::npos);
    EXPECT_NE(errorOf("Tweens.Fill(image, 1, 1):SetEase(curve, 2)").find("SetEase"), std::string::npos);
    const std::string unknown = errorOf("Tweens.Fill(image, 1, 1):SetEase('fast')");
    EXPECT_NE(unknown.find("SetEase"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("no value named 'fast'"), std::string::npos) << unknown;
}

TEST_F(ScriptTweens, GotoAndTimeScaleMoveATweenFromLua) {
    // The jump comes before the first update, so it has to start the tween itself: 1.5 of 2 s
    // along 64 units gives 48 at once. The next frame adds nothing, and the scale is changed after
    // it.
    run(R"(
        done = false
        t = Tweens.LocalPosition(panel, Vector3.New(64, 0, 0), 2):SetEase(Ease.Linear)
            :OnComplete(function() done = true end)
        t:Goto(1.5)
    )");
    EXPECT_FLOAT_EQ(panel->localPosition().x, 48);
    frames(1);
    run("t.timeScale = 0.5");
    frames(16);  // 0.125 s of its own
    EXPECT_FLOAT_EQ(panel->localPosition().x, 52);
    EXPECT_EQ(num("t.timeScale"), 0.5);
    // A time past the end is clamped to it, and the tween completes inside the call, with no frame
    // needed.
    run("t:Goto(99)");
    EXPECT_FLOAT_EQ(panel->localPosition().x, 64);
    EXPECT_EQ(num("done and 1 or 0"), 1);
    // The tween has ended by now, yet bad values given through its handle still raise errors; 0/0
    // is NaN in Lua.
    EXPECT_NE(errorOf("t.timeScale = -2").find("timeScale"), std::string::npos);
    EXPECT_NE(errorOf("t:Goto(0/0)").find("Goto"), std::string::npos);
}

TEST_F(ScriptTweens, ASequenceLoopsAsAWholeAndItsCallbacksRunOncePerPass) {
    // The position runs over 0..0.25 and the fill over 0..0.5; the interval moves the end to 0.75,
    // where the callback sits. Insert takes an absolute time, so the scale runs over 0.25..0.5 and
    // does not lengthen the sequence.
    run(R"(
        marks, done = {}, 0
        s = Tweens.Sequence()
            :Append(Tweens.LocalPosition(panel, Vector3.New(32, 0, 0), 0.25):SetEase(Ease.Linear))
            :Join(Tweens.Fill(image, 0.5, 0.5):SetEase(Ease.Linear))
            :AppendInterval(0.25)
            :AppendCallback(function() marks[#marks + 1] = string.format('%.3f', s.elapsed) end)
            :Insert(0.25, Tweens.Scale(panel, Vector3.New(2, 2, 2), 0.25):SetEase(Ease.Linear))
            :SetLoops(3, LoopType.Yoyo)
            :OnComplete(function() done = done + 1 end)
    )");
    EXPECT_EQ(num("s.duration"), 0.75);
    frames(1 + 72);  // 1.125: the second pass, backwards, is at 0.375 of the timeline
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.375f);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(panel->localPosition().x, 32);
    // The callback sits at the turning point: the first pass reaches it at its end, and the
    // backward pass crosses it as it sets out.
    EXPECT_EQ(num("#marks"), 2);
    EXPECT_NE(errorOf("s:Append(Tweens.Value(0, 1, 1, print))").find("started"), std::string::npos)
        << "a started sequence refuses more";
    frames(72);  // 2.25: three passes
    EXPECT_EQ(num("done"), 1);
    EXPECT_EQ(num("#marks"), 3) << "the callback at the end runs on every pass, backwards too";
    // Three yoyo passes go forward, back and forward, so the values finish at the far side.
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(panel->localScale().x, 2);
}

TEST_F(ScriptTweens, KillAllStopsATargetsTweensWithOrWithoutCompletion) {
    run(R"(
        done = 0
        local function count() done = done + 1 end
        move = Tweens.AnchoredPosition(rect, Vector2.New(80, 0), 1):SetEase(Ease.Linear):OnComplete(count)
        spin = Tweens.LocalRotation(panel, Vector3.New(0, 0, 90), 1):SetEase(Ease.Linear):OnComplete(count)
        fill = Tweens.Fill(image, 1, 1):SetEase(Ease.Linear):OnComplete(count)
    )");
    frames(1 + 16);
    // Without the second argument the value stays where it is, 16 frames into 64, and no
    // completion runs. The call returns how many tweens it stopped.
    EXPECT_EQ(num("Tweens.KillAll(image)"), 1);
    EXPECT_EQ(num("done"), 0);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    // The scene object's own rotation tween and its rect's position tween, completed.
    EXPECT_EQ(num("Tweens.KillAll(panel, true)"), 2);
    EXPECT_EQ(num("done"), 2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 80);
    EXPECT_NEAR(panel->localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(num("(move:IsActive() or spin:IsActive() or fill:IsActive()) and 1 or 0"), 0);
    // The tweens had 48 frames left when they were killed, so one that had survived would have
    // moved or completed within these 70.
    frames(70);
    EXPECT_EQ(num("done"), 2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(num("Tweens.KillAll(panel)"), 0);
    EXPECT_NE(errorOf("Tweens.KillAll(nil)").find("KillAll"), std::string::npos);
}

TEST_F(ScriptTweens, ATargetDestroyedMidTweenStopsItQuietlyAndTheHandleGoesStale) {
    run(R"(
        done, ticks = 0, 0
        t = Tweens.Fill(image, 1, 1):SetEase(Ease.Linear):OnComplete(function() done = 1 end)
        v = Tweens.Value(0, 10, 1, function(x) ticks = ticks + 1 end)
        deadBar = image
    )");
    frames(9);
    run("Object.Destroy(image)");
    // The value tween needs 65 updates, one to start and 64 for its second, and 80 frames run in
    // all.
    frames(70);
    EXPECT_EQ(num("done"), 0);
    EXPECT_EQ(num("t:IsActive() and 1 or 0"), 0);
    EXPECT_EQ(num("ticks"), 65) << "the value tween, which has no target, runs to its end";
    // The calls are chained, so SetDelay has to give back a handle even for an ended tween.
    // Kill(true) must not run a completion that the destruction has already ruled out.
    run("t:Kill(true) t:SetDelay(3):Goto(0.5) t.timeScale = 2 t:Pause()");  // a stale handle does nothing
    EXPECT_EQ(num("done"), 0);
    // deadBar still refers to the destroyed image. Making a new tween on it is an error, unlike
    // the calls on the old handle above.
    const std::string e = errorOf("Tweens.Fill(deadBar, 1, 1)");
    EXPECT_NE(e.find("'Fill'"), std::string::npos) << e;
}

TEST_F(ScriptTweens, AHandleTellsHowItsTweenEndedAfterTheRecordWouldHaveBeenReused) {
    // Three different endings: a fill that completes at 0.125 + 0.25 = 0.375 s, a value tween
    // killed on its way, and a sequence that completes at 0.25 s.
    run(R"(
        done = Tweens.Fill(image, 1, 0.25):SetEase(Ease.Linear):SetDelay(0.125)
        killed = Tweens.Value(0, 1, 1, function() end)
        finished = Tweens.Sequence():Append(Tweens.Value(0, 1, 0.25, function() end))
    )");
    frames(1 + 8 + 8);  // the delay, then half of the fill
    run("killed:Kill()");
    frames(8 + 4);  // the fill and the sequence have ended, and their records were let go of
    run(R"(
        -- Many new tweens: none may take a record that a script handle still reads.
        later = {}
        for i = 1, 50 do later[i] = Tweens.Value(0, 1, 10, function() end) end
    )");
    frames(2);
    EXPECT_EQ(num("done:IsComplete() and 1 or 0"), 1);
    EXPECT_EQ(num("done:IsActive() and 1 or 0"), 0);
    EXPECT_DOUBLE_EQ(num("done.elapsed"), 0.375) << "its delay and its length";
    EXPECT_EQ(num("finished:IsComplete() and 1 or 0"), 1);
    EXPECT_DOUBLE_EQ(num("finished.elapsed"), 0.25);
    EXPECT_EQ(num("killed:IsComplete() and 1 or 0"), 0);
    EXPECT_DOUBLE_EQ(num("killed.elapsed"), 0.25) << "where it was stopped";
    // A record taken too early would show here as a new tween that equals one of the three old
    // handles.
    for (int i = 1; i <= 50; ++i) {
        const std::string h = "later[" + std::to_string(i) + "]";
        ASSERT_EQ(num(h + ":IsActive() and 1 or 0"), 1) << h;
        ASSERT_EQ(num("(" + h + " == done or " + h + " == killed or " + h + " == finished) and 1 or 0"), 0) << h;
    }
    // Once the scripts let go of the handles, the records go back to the pool.
    const std::size_t capacity = tweens.recordCapacity();
    // The order matters: clearing the globals lets the collection free the handles, killAll ends
    // the 10 s tweens that would still be running, and the frame gives the service an update
    // before new tweens are made.
    run("done, killed, finished, later = nil, nil, nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
    tweens.killAll();
    frames(1);
    run("again = {} for i = 1, 200 do again[i] = Tweens.Value(0, 1, 1, function() end) end");
    EXPECT_EQ(tweens.recordCapacity(), capacity);
}

// Bursts of tweens made and killed in frames without an update (a list rebuilt twice in one frame, a screen
// closed as it opens): the records come back to the pool as the scripts let go of their handles, while a handle
// still held reads how its tween ended and never shares its record with a newer tween.
TEST_F(ScriptTweens, BurstsKilledBeforeAnyUpdateGiveTheirRecordsBackWhenTheHandlesGo) {
    // burst returns its last tween alone, so the handles of the others are garbage once the loop
    // has moved on.
    run(R"(
        function burst(n)
            local t
            for i = 1, n do t = Tweens.AnchoredPosition(rect, Vector2.New(i, -i), 0.5) end
            return t
        end
    )");
    // Storing the new burst in last drops the previous round's handle. The collection comes after
    // killAll, so the handles it frees belong to tweens that have already ended.
    const auto round = [&](bool complete) {
        run("last = burst(300)");
        tweens.killAll(complete);
        lua_gc(L, LUA_GCCOLLECT, 0);
    };
    // The second burst is made while last still holds a handle from the first, so the capacity is
    // read after two rounds, not one.
    round(false);
    round(false);
    const std::size_t warm = tweens.recordCapacity();
    round(true);
    // kept holds on to the completed tween while last is replaced 20 times. Even rounds complete
    // and odd ones do not, so the final round, i = 19, leaves last uncompleted.
    run("kept = last");
    for (int i = 0; i < 20; ++i) round(i % 2 == 0);
    EXPECT_EQ(tweens.recordCapacity(), warm) << "no update ran, yet every dropped record was reused";
    EXPECT_TRUE(truth("kept:IsComplete() and not kept:IsActive() and kept.elapsed == 0.5"));
    EXPECT_TRUE(truth("kept ~= last and not last:IsComplete()"));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(300, -300)) << "the completed burst's last tween jumped to its end";
    run("fresh = burst(1):SetEase(Ease.Linear)");
    frames(1 + 16);
    // Half of the way from (300, -300) to (1, -1): 300 - 299 / 2 = 150.5.
    EXPECT_EQ(rect->anchoredPosition(), Vector2(150.5f, -150.5f));
    EXPECT_TRUE(truth("kept:IsComplete() and fresh:IsActive() and kept ~= fresh"));
}

// A script's last handle collected while its tween's completion callback runs (the tween completed from C++
// before its first update): the record outlives the callback, and goes back to the pool with the next update.
TEST_F(ScriptTweens, AHandleCollectedInsideItsTweensCompletionLeavesTheRecordUntilTheCallbackEnds) {
    // The callback drops the script's last handle and collects twice, because Lua frees a value
    // with a finalizer in a later cycle than the one that finalizes it. KillAll(panel) then covers
    // this very tween, which must not complete again.
    run(R"(
        done = 0
        t = Tweens.AnchoredPosition(rect, Vector2.New(40, 8), 1):OnComplete(function()
            t = nil
            collectgarbage() collectgarbage()
            Tweens.KillAll(panel)
            done = done + 1
        end)
    )");
    lua_getglobal(L, "t");
    Tween copy =
        *static_cast<Tween*>(detail::readValue(L, -1, typeSlot<Tween>(), detail::Marshal<Tween>::desc()));
    // A value left on the Lua stack stays reachable, so without this pop the collections in the
    // callback could not free the handle.
    lua_pop(L, 1);
    copy.kill(true);
    EXPECT_EQ(num("done"), 1);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(40, 8));
    EXPECT_TRUE(copy.isComplete() && copy.isValid()) << "recycled while its callback ran";
    // copy does not hold on to the record: one update later it is stale, although the C++ object
    // still exists.
    frames(1);
    EXPECT_FALSE(copy.isValid());
    run(R"(
        again = Tweens.AnchoredPosition(rect, Vector2.New(0, 0), 0.25):SetEase(Ease.Linear)
            :OnComplete(function() done = 2 end)
    )");
    frames(1 + 16);
    EXPECT_EQ(num("done"), 2);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0));
}

TEST_F(ScriptTweens, AFailingCallbackIsLoggedAndStopsOnlyItsTween) {
    LogCapture log;
    run(R"(
        Tweens.Fill(image, 1, 1):OnUpdate(function() error('boom') end)
        Tweens.Value(0, 1, 0.25, function() end)
        Tweens.Scale(panel, Vector3.New(2, 2, 2), 0.25):SetEase(Ease.Linear)
    )");
    frames(1 + 16);
    EXPECT_FLOAT_EQ(panel->localScale().x, 2);
    // The value and scale tweens end by themselves at 0.25 s. The fill had a whole second to run,
    // so it is gone because its callback failed.
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_NE(errorOf("Tweens.Value(0, 1, 1)").find("#4 to 'Value' (function expected"), std::string::npos);
    EXPECT_NE(errorOf("Tweens.Scale(panel, Vector3.one, 0/0)").find("NaN"), std::string::npos);
}

TEST_F(ScriptTweens, RunningScriptTweensAllocateNothingPerFrame) {
    run(R"(
        last = 0
        local s = Tweens.Sequence()
            :Append(Tweens.AnchoredPosition(rect, Vector2.New(300, 0), 2):OnUpdate(function() last = last + 1 end))
            :Join(Tweens.Value(0, 1, 2, function(v) last = v end))
        s:SetLoops(-1)
        Tweens.LocalRotation(panel, Vector3.New(0, 0, 720), 4, RotateMode.FastBeyond360):SetLoops(-1, LoopType.Yoyo)
        Tweens.Fill(image, 1, 3):SetLoops(-1)
    )");
    frames(200);  // every pool and list has grown
    // Collect first, or garbage from the setup could be freed during the measured frames and hide
    // new garbage.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int luaBefore = lua_gc(L, LUA_GCCOUNT, 0);
    quarn::test::startCountingAllocations();
    // These 9.375 s take the 2 s sequence, the 4 s rotation and the 3 s fill across loop ends, so
    // wrapping round is measured too.
    frames(600);
    const std::size_t allocations = quarn::test::stopCountingAllocations();
    EXPECT_EQ(allocations, 0u);
    EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), luaBefore) << "the Lua side makes no garbage either";
    // The sequence counts as one; its two members are not counted beside it.
    EXPECT_EQ(tweens.activeCount(), 3u);
}

}  // namespace
}  // namespace quarn::rt
