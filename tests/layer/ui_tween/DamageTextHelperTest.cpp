// Damage popups: styling by type (kill with the crit entry and its own decoration), placement at the viewport
// point of a world position, the tween rules, lifetimes on the real-time clock, the pool, popups destroyed
// elsewhere, the failures, and the helper as scene files and scripts see it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "layer/ui/tween/DamageTextHelper.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "runtime/core/Errors.h"
#include "runtime/math/Quaternion.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "tests/layer/ui_tween/EffectTestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace quarn;
using quarn::rt::Color;
using quarn::rt::Vector2;
using quarn::rt::Vector3;

namespace {

// Drives a damage popup helper against a camera, a canvas and a template popup, and checks the
// popups it shows. An add picks a table entry by type, takes a free popup from the pool or copies
// the template, places it under the root, records it with its end time and starts its tweens.
// Later engine ticks take back popups whose time is over, switch them off and keep them for reuse.
// Type 4 has no entry of its own and shares entry 3, so the table and the font list have four
// entries for five types.
enum Type { kHeal = 0, kNormal = 1, kMiss = 2, kCrit = 3, kKill = 4 };

std::shared_ptr<const rt::ClassRegistry> popupRegistry() { return rt::registryFor({&layerUiTweenModule}); }

TweenParam tween(float value, float duration, float delay = 0) {
    TweenParam p;
    p.value = value;
    p.duration = duration;
    p.delay = delay;
    return p;  // an empty curve eases linearly
}

class Popups : public quarn::test::EffectTest {
protected:
    void SetUp() override {
        // The base fixture goes first; the objects below are made with its help.
        EffectTest::SetUp();
        rt::SceneObject* cam = object("camera");
        cam->setPosition({0, 0, -10});
        camera = cam->addComponent<rt::Camera>();
        // The helper is handed no camera in this fixture, so the main camera is the one that the
        // placement test compares with.
        camera->setMainCamera(true);
        canvas = uiObject("canvas");
        canvas->addComponent<rt::Canvas>();

        popupTemplate = uiObject("popup", nullptr, {200, 50});
        popupTemplate->addComponent<rt::TextLabel>();
        // The helper looks these children up by name: three mark a type, and tactics holds the
        // image for an optional icon.
        for (const char* name : {"miss", "crit", "kill", "tactics"}) object(name, popupTemplate);
        object("tactics_img", popupTemplate->find("tactics"))->addComponent<rt::Image>();
        // The template itself stays off; a popup copied from it has to be switched on when shown.
        popupTemplate->setActive(false);

        helper = object("helper")->addComponent<DamageTextHelper>();
        helper->damageTextTemplate = popupTemplate;
        const Color colors[4] = {{0, 1, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 0.25f, 0, 1}};
        for (int e = 0; e < 4; ++e) {
            DamageTextParam p;
            // Lifetimes come out as 0.5, 0.75, 1 and 1.25 seconds, and tests choose how many
            // frames to run from them.
            p.duration = 0.5f + 0.25f * e;
            p.color = colors[e];
            p.size = 30.7f + e;  // whole sizes 30, 31, 32, 33
            // The sideways targets 40 to 43 differ by entry, so a result tells which entry was
            // used. With the delay the move ends at 0.125 + 0.5 = 0.625.
            p.tweenX = tween(40 + e, 0.5f, 0.125f);
            p.tweenY = tween(80, 0.5f);
            p.tweenRotateZ = tween(15, 0.5f);
            p.tweenSize = tween(44.9f, 0.5f);
            helper->damageTextParamList.push_back(p);
            // Fonts are matched to table entries by index, so both lists grow together here.
            helper->font.emplace_back(fontAsset(e));
        }
        helper->setRoot(canvas);
    }

    rt::SceneObject* add(int type, Vector3 at = {0, 0, 0}, const char* message = "123", int sign = 1,
                         rt::Sprite* icon = nullptr) {
        helper->add(type, at, message, sign, icon);
        // New records go to the back of the shown list, so the last one belongs to this add.
        return helper->shown().back().currentDamageText.get();
    }
    // Reads the child's own switch, which does not depend on whether its parents are active.
    static bool on(rt::SceneObject* popup, const char* child) { return popup->find(child)->activeSelf(); }
    static rt::TextLabel& label(rt::SceneObject* popup) { return *popup->getComponent<rt::TextLabel>(); }
    static rt::UiRect& rectOf(rt::SceneObject* popup) { return *popup->getComponent<rt::UiRect>(); }
    double realNow() const { return engine.clocks().realtimeSinceStartup(); }

    rt::Camera* camera = nullptr;
    rt::SceneObject* canvas = nullptr;
    rt::SceneObject* popupTemplate = nullptr;
    DamageTextHelper* helper = nullptr;
};

TEST_F(Popups, EachTypeShowsItsDecorationAndKillTakesTheCritEntryWithItsOwn) {
    struct Case {
        int type;
        int entry;
        bool miss, crit, kill;
    };
    for (Case c : {Case{kHeal, 0, false, false, false}, Case{kNormal, 1, false, false, false},
                   Case{kMiss, 2, true, false, false}, Case{kCrit, 3, false, true, false},
                   Case{kKill, 3, false, false, true}}) {
        SCOPED_TRACE(c.type);
        // No tick runs between reading the clock and the add, so the end time can be compared with
        // this value plus the entry's duration.
        const double now = realNow();
        rt::SceneObject* p = add(c.type);
        EXPECT_EQ(on(p, "miss"), c.miss);
        EXPECT_EQ(on(p, "crit"), c.crit);
        EXPECT_EQ(on(p, "kill"), c.kill);
        EXPECT_FALSE(on(p, "tactics"));
        const DamageTextParam& e = helper->damageTextParamList[c.entry];
        EXPECT_EQ(label(p).color(), e.color);
        EXPECT_EQ(label(p).fontSize(), 30 + c.entry) << "the size truncated to a whole size";
        EXPECT_EQ(label(p).font(), fontAsset(c.entry)->font());
        EXPECT_EQ(label(p).text(), "123");
        EXPECT_DOUBLE_EQ(helper->shown().back().finishedTime, now + e.duration);
    }
    // Kill's sideways tween is the crit entry's too: 43 units to the side.
    rt::SceneObject* killed = helper->shown().back().currentDamageText.get();
    startTweens();
    // The x tween waits 0.125 and then runs for 0.5, so it is at its end here.
    runTo(0.625);
    EXPECT_NEAR(rectOf(killed).anchoredPosition().x, 43, 1e-3);
}

TEST_F(Popups, APopupSitsAtTheViewportPointOfItsWorldPositionUnderTheRoot) {
    const Vector3 at{2.5f, -1.25f, 4};
    rt::SceneObject* p = add(kNormal, at);
    // Brings the rect up to date before its position is read, as no frame has run since the add.
    rectOf(p).forceUpdate();
    const Vector3 v = camera->worldToViewportPoint(at);
    EXPECT_EQ(p->parent(), canvas);
    EXPECT_TRUE(p->activeSelf());
    // Both anchors sit on the viewport point, which leaves the anchored position at zero as the
    // starting point for the x and y tweens.
    EXPECT_EQ(rectOf(p).anchorMin(), Vector2(v.x, v.y));
    EXPECT_EQ(rectOf(p).anchorMax(), Vector2(v.x, v.y));
    EXPECT_EQ(rectOf(p).anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(p->localPosition().z, 0);
    EXPECT_EQ(p->localScale(), Vector3(1, 1, 1));
    EXPECT_LT(rt::Quaternion::angle(p->rotation(), rt::Quaternion::identity()), 1e-3f);
    // The canvas covers the screen: the pivot lands on the world position's screen point.
    const Vector3 screen = camera->worldToScreenPoint(at);
    const rt::Rect area = canvas->getComponent<rt::UiRect>()->rect();
    // Turns the viewport fraction into a point of the canvas rect: a fraction of 0.75 lies three
    // quarters of the width from the left edge. The result is then taken to world space to compare
    // with the popup.
    const Vector3 pivot = canvas->transformPoint(rt::Vector3(area.x + v.x * area.width, area.y + v.y * area.height, 0));
    EXPECT_NEAR(p->position().x, pivot.x, 1e-2);
    EXPECT_NEAR(p->position().y, pivot.y, 1e-2);
    EXPECT_GT(screen.x, 540) << "right of the centre, as the world point is";
}

TEST_F(Popups, TheFourTweensRunToTheirEnds) {
    rt::SceneObject* p = add(kHeal, {}, "-5", -1);
    startTweens();
    runTo(0.125);  // TweenX waits for its delay
    EXPECT_FLOAT_EQ(rectOf(p).anchoredPosition().x, 0);
    // The x tween has run 0.25 of its 0.5 seconds, so it is halfway to -40. The others had no
    // delay and are at 0.375 / 0.5 = 0.75, which gives 80 × 0.75 = 60 and 15 × 0.75 = 11.25.
    runTo(0.375);
    EXPECT_NEAR(rectOf(p).anchoredPosition().x, -20, 1e-3) << "sign -1 mirrors the sideways move";
    EXPECT_NEAR(rectOf(p).anchoredPosition().y, 60, 1e-3);
    EXPECT_NEAR(p->eulerAngles().z, 11.25, 1e-2);
    EXPECT_EQ(label(p).fontSize(), 40) << "30 + 14 × 0.75 = 40.5, in whole sizes with halves to even";
    runTo(0.625);
    EXPECT_NEAR(rectOf(p).anchoredPosition().x, -40, 1e-3);
    EXPECT_NEAR(rectOf(p).anchoredPosition().y, 80, 1e-3);
    EXPECT_NEAR(p->eulerAngles().z, 15, 1e-2);
    EXPECT_EQ(label(p).fontSize(), 44) << "44.9 truncated";
}

TEST_F(Popups, TweensThatWouldNotMoveAnythingAreNotMade) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*change)(DamageTextParam&);
        int sign;
        int tweens;
    };
    // The size cases start from entry 1, whose size is 31.7. A target a few millionths away counts
    // as equal, but 31.701 gets a tween although both truncate to 31, so the unrounded sizes are
    // compared, with a small tolerance.
    const Case cases[] = {
        {"all four", [](DamageTextParam&) {}, 1, 4},
        {"x to 0", [](DamageTextParam& p) { p.tweenX.value = 0; }, 1, 3},
        {"x in no time", [](DamageTextParam& p) { p.tweenX.duration = 0; }, 1, 3},
        {"x with sign 0 still made", [](DamageTextParam&) {}, 0, 4},
        {"y and tilt to 0", [](DamageTextParam& p) { p.tweenY.value = p.tweenRotateZ.value = 0; }, 1, 2},
        {"size to the starting size", [](DamageTextParam& p) { p.tweenSize.value = p.size; }, 1, 3},
        {"size nearly the starting size", [](DamageTextParam& p) { p.tweenSize.value = p.size * (1 + 1e-7f); }, 1, 3},
        {"size just off the starting size", [](DamageTextParam& p) { p.tweenSize.value = p.size + 1e-3f; }, 1, 4},
        {"tiny but real durations", [](DamageTextParam& p) { p.tweenY.duration = 1e-4f; }, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the tweens of the previous case, so that the count below belongs to this add
        // alone.
        tweens.killAll();
        DamageTextParam saved = helper->damageTextParamList[kNormal];
        c.change(helper->damageTextParamList[kNormal]);
        add(kNormal, {}, "7", c.sign);
        EXPECT_EQ(tweens.activeCount(), std::size_t(c.tweens));
        // Puts the entry back, so that changes do not pile up from case to case.
        helper->damageTextParamList[kNormal] = saved;
    }
    // Sign 0: the x tween runs to 0, where the popup already is.
    tweens.killAll();
    rt::SceneObject* p = add(kNormal, {}, "0", 0);
    startTweens();
    runTo(0.625);
    EXPECT_FLOAT_EQ(rectOf(p).anchoredPosition().x, 0);
}

TEST_F(Popups, LifetimesRunOnTheRealTimeClockWhileGameTimeIsPaused) {
    // Stops game time but not the real-time clock that lifetimes are measured on.
    engine.clocks().setTimeScale(0);
    engine.tick(kFrame);
    rt::SceneObject* p = add(kHeal);  // half a second
    const double end = helper->shown().back().finishedTime;
    int frames = 0;
    while (realNow() < end) {
        engine.tick(kFrame);
        ++frames;
    }
    // Thirty-two frames make exactly half a second, so a frame is 1/64 second; such steps add up
    // in a double without rounding, which is why the clock can meet the end time exactly.
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(realNow(), end);
    EXPECT_EQ(helper->shown().size(), 1u) << "a popup whose end equals the clock stays for this frame";
    EXPECT_FLOAT_EQ(rectOf(p).anchoredPosition().y, 0) << "its tweens follow the paused game time";
    // The first tick with the clock past the end takes the popup back: switched off, moved under
    // the helper and kept in the pool.
    engine.tick(kFrame);
    EXPECT_TRUE(helper->shown().empty());
    EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(p->parent(), &helper->owner());
    EXPECT_EQ(helper->pool().size(), 1u);
}

TEST_F(Popups, ThePoolGrowsForPopupsShownTogetherAndReusesFreeOnes) {
    rt::SceneObject* a = add(kHeal);
    rt::SceneObject* b = add(kHeal);  // same frame, no free popup: a second copy
    EXPECT_NE(a, b);
    // The pool counts popups on screen as well as free ones.
    EXPECT_EQ(helper->pool().size(), 2u);
    // 40 frames are 0.625 seconds, past the 0.5 of the heal entry.
    for (int i = 0; i < 40; ++i) engine.tick(kFrame);
    EXPECT_TRUE(helper->shown().empty());
    EXPECT_EQ(add(kNormal), a) << "the first free popup in the order made";
    EXPECT_EQ(add(kNormal), b);
    // Both earlier popups are on screen again, so a third copy has to be made.
    rt::SceneObject* c = add(kNormal);
    EXPECT_EQ(helper->pool().size(), 3u);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    ASSERT_EQ(helper->shown().size(), 3u);
    EXPECT_EQ(helper->shown()[0].currentDamageText.get(), a) << "shown in the order added";
}

TEST_F(Popups, AnEmptyIconLeavesTacticsOffAlsoOnAPopupThatShowedOne) {
    rt::Sprite* icon = sprite("tactics.png");
    ASSERT_NE(icon, nullptr);
    rt::SceneObject* p = add(kCrit, {}, "99", 1, icon);
    EXPECT_TRUE(on(p, "tactics"));
    EXPECT_EQ(p->find("tactics/tactics_img")->getComponent<rt::Image>()->sprite(), icon);
    // 90 frames are about 1.4 seconds, past the crit entry's 1.25.
    for (int i = 0; i < 90; ++i) engine.tick(kFrame);
    // The same object comes back, so the icon and crit marks from its last use must have been
    // switched off by this add.
    EXPECT_EQ(add(kNormal), p);
    EXPECT_FALSE(on(p, "tactics"));
    EXPECT_FALSE(on(p, "crit"));
}

TEST_F(Popups, PopupsDestroyedElsewhereAreDroppedAndLaterAddsWork) {
    rt::SceneObject* root = uiObject("root", canvas);
    helper->setRoot(root);
    add(kNormal);
    add(kNormal);
    // 60 frames are about 0.94 seconds, past the 0.75 of the normal entry. Free popups hang under
    // the helper and not under the root, so the next adds have to move them back before the root
    // is destroyed.
    for (int i = 0; i < 60; ++i) engine.tick(kFrame);  // both free again, under the helper
    add(kNormal);
    add(kNormal);
    add(kNormal);  // a third, made now
    engine.destroy(root);  // takes the three shown popups with it at the end of the frame
    // The destruction is carried out in this tick; afterwards the helper's root reads as null
    // instead of pointing at a dead object.
    engine.tick(kFrame);
    EXPECT_EQ(helper->root(), nullptr);
    helper->setRoot(canvas);
    rt::SceneObject* fresh = add(kMiss);
    EXPECT_EQ(fresh->parent(), canvas);
    EXPECT_EQ(helper->pool().size(), 1u) << "the destroyed popups are dropped from the pool";
    EXPECT_EQ(helper->shown().size(), 1u) << "and their records from the shown list";
    // Unlike the destroy above, this takes effect at once. The record stays listed until its
    // second is over, and 70 frames, about 1.09 seconds, go past that.
    rt::Engine::current().destroyNow(fresh);  // while shown: its record goes when it is due
    for (int i = 0; i < 70; ++i) engine.tick(kFrame);
    EXPECT_TRUE(helper->shown().empty());
    EXPECT_NE(add(kHeal), nullptr);
    // The dead popup has left the pool, and the one just made is its single member.
    EXPECT_EQ(helper->pool().size(), 1u);
}

TEST_F(Popups, ShowingAndTakingBackPopupsAllocatesNothingOnceThePoolHasGrown) {
    // Three popups a frame, each living half a second: about 100 on screen, every one shown and taken back (switched
    // on and off, re-parented twice, four tweens) again and again.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) add(kHeal, {float(k), 0, 0}, "42", k == 1 ? -1 : 1);
            engine.tick(kFrame);
        }
    };
    // About three seconds, or six lifetimes, so the pool has reached its full size. A popup goes
    // at its 33rd tick, which leaves at most 33 × 3 = 99 shown together.
    frames(200);
    const std::size_t pool = helper->pool().size();
    quarn::test::startCountingAllocations();
    frames(300);
    const std::size_t allocations = quarn::test::stopCountingAllocations();
    EXPECT_EQ(allocations, 0u);
    // Without this check, a pool that still grew during the counted frames could go unnoticed.
    EXPECT_EQ(helper->pool().size(), pool);
    EXPECT_GT(pool, 90u);
}

TEST_F(Popups, WithoutARootPopupsGoToTheTopLevel) {
    helper->setRoot(nullptr);
    EXPECT_EQ(add(kNormal)->parent(), nullptr);
}

TEST_F(Popups, FailuresComeAtTheirStepAndLeaveTheRestConsistent) {
    // An entry outside the table: nothing is taken from the pool.
    helper->damageTextParamList.resize(3);
    EXPECT_THROW(helper->add(kKill, {}, "x", 1, nullptr), rt::EngineError);
    EXPECT_THROW(helper->add(-1, {}, "x", 1, nullptr), rt::EngineError);
    EXPECT_THROW(helper->add(5, {}, "x", 1, nullptr), rt::EngineError);
    EXPECT_TRUE(helper->pool().empty());

    // A font list too short: shown and recorded, not styled, gone at the end of its lifetime.
    helper->font.resize(2);
    // Miss uses entry 2, which the table still has but the font list of two does not. The add
    // throws after the popup is shown and recorded and before its text is set.
    EXPECT_THROW(helper->add(kMiss, {}, "x", 1, nullptr), rt::EngineError);
    ASSERT_EQ(helper->shown().size(), 1u);
    rt::SceneObject* unstyled = helper->shown().back().currentDamageText.get();
    EXPECT_TRUE(unstyled->activeSelf());
    EXPECT_NE(label(unstyled).text(), "x");
    // The entry lasts one second and 70 frames are about 1.09, so the unstyled popup is taken back
    // like a normal one.
    for (int i = 0; i < 70; ++i) engine.tick(kFrame);
    EXPECT_TRUE(helper->shown().empty());

    // A template without the named children: the popup has been taken when the step fails.
    rt::Engine::current().destroyNow(popupTemplate->find("kill"));
    // A second helper starts with an empty pool, so its popup has to be copied from the template
    // that now lacks a child.
    auto* bare = object("bare")->addComponent<DamageTextHelper>();
    bare->damageTextTemplate = popupTemplate;
    bare->damageTextParamList = helper->damageTextParamList;
    // This failure comes earlier than the font one: the copy is already in the pool, but it is
    // neither switched on nor recorded, so a later add could take it.
    EXPECT_THROW(bare->add(kNormal, {}, "x", 1, nullptr), rt::EngineError);
    EXPECT_EQ(bare->pool().size(), 1u);
    EXPECT_TRUE(bare->shown().empty());
    EXPECT_FALSE(bare->pool()[0]->activeSelf()) << "still free";
}

TEST_F(Popups, ScenesSetTheParameterTableAndScriptsTuneItWithoutLosingTheTweens) {
    rt::SceneLoader loader(*popupRegistry());
    // Structures can be written with named fields or as plain lists. In the list for TweenY the
    // value comes first and the duration third; in the curve of TweenSize the fourth number of a
    // key is its outgoing tangent.
    auto roots = loader.instantiateText(R"({
        "object": { "name": "Hud", "components": [ { "class": "DamageTextHelper", "fields": {
            "damageTextTemplate": { "ref": "/Hud/Popup" },
            "damageTextParamList": [
                { "Duration": 0.75, "Color": [1, 0, 0, 1], "Size": 28,
                  "TweenX": { "Value": 30, "Duration": 0.5, "Delay": 0.25,
                              "Curve": { "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] } },
                  "TweenY": [60, 0, 0.5], "TweenSize": { "Value": 36, "Duration": 0.5, "Curve": [ [ [0, 0, 0, 2], [1, 1] ] ] } } ] } } ],
            "children": [ { "name": "Popup", "active": false } ] } })", "hud.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* scened = roots[0]->getComponent<DamageTextHelper>();
    ASSERT_EQ(scened->damageTextParamList.size(), 1u);
    const DamageTextParam& p = scened->damageTextParamList[0];
    EXPECT_FLOAT_EQ(p.duration, 0.75f);
    EXPECT_FLOAT_EQ(p.tweenX.value, 30);
    EXPECT_FLOAT_EQ(p.tweenX.delay, 0.25f);
    EXPECT_EQ(p.tweenX.curve.keyCount(), 2);
    EXPECT_FLOAT_EQ(p.tweenY.value, 60);
    EXPECT_FLOAT_EQ(p.tweenY.duration, 0.5f);
    EXPECT_FLOAT_EQ(p.tweenSize.value, 36);
    ASSERT_EQ(p.tweenSize.curve.keyCount(), 2) << "a curve given positionally";
    EXPECT_FLOAT_EQ(p.tweenSize.curve.keys()[0].outTangent, 2);
    EXPECT_EQ(scened->damageTextTemplate.get(), roots[0]->find("Popup"));

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    {
        // The wrapper lives in an inner block, so it is destroyed before lua_close ends the state
        // it works on.
        rt::LuaState lua(L);
        lua.bindClasses(popupRegistry());
        lua.pushObject(scened);
        lua_setglobal(L, "hud");
        // The script edits a copy of the list, so the changes reach the helper when the list is
        // assigned back. The tweens cannot be read from Lua, yet they have to survive that round
        // trip, which the checks after the chunk confirm.
        lua.runChunk(R"(
            local list = hud.damageTextParamList
            assert(list[1].Duration == 0.75)
            list[1].Duration = 2
            list[1].Color = Color.New(0, 0, 1, 1)
            hud.damageTextParamList = list
            local ok, err = pcall(function() return list[1].TweenX end)
            assert(not ok and err:find('TweenX'), 'the tweens are the scene\'s: ' .. tostring(err))
        )", "=hud");
    }
    lua_close(L);
    EXPECT_FLOAT_EQ(scened->damageTextParamList[0].duration, 2);
    EXPECT_EQ(scened->damageTextParamList[0].color, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(scened->damageTextParamList[0].tweenX.value, 30) << "the copy kept the scene's tweens";
    EXPECT_EQ(scened->damageTextParamList[0].tweenX.curve.keyCount(), 2);
}

}  // namespace
