// The pointer and trigger components as scripts see them: listeners added from Lua reached by real pointer
// input, scripts calling the handlers with events they make, indicator objects set by scripts, the equality
// test, and the events released when a component is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "UiInputScriptSupport.h"
#include "UiInputTestSupport.h"
#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"
#include "layer/ui/input/ClickAndLongClickEvent.h"
#include "layer/ui/input/GuidePostEvent.h"
#include "layer/ui/input/MaskButton.h"
#include "layer/ui/input/PointerDownUpEvent.h"
#include "runtime/core/Log.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/LuaError.h"
#include "runtime/ui/controls/Button.h"

namespace quarn::test {
namespace {

// Joins the pointer gestures of UiInputTest to a script host. The tests set up listeners in Lua,
// inject input from C++ and then check Lua globals in a later chunk, so whatever has to last
// between run calls must not be local.
class UiInputScriptTest : public UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        element = &makeImage("element", canvas(), 100, 100, 300, 300);
        indicator = &makeImage("indicator", canvas(), 800, 1500, 100, 100);
        // The indicator starts hidden, so a test that finds it active knows that a component or a
        // script turned it on.
        indicator->setActive(false);
        publish("element", element);
        publish("indicator", indicator);
    }
    // Makes the object a Lua global under the given name, visible to every chunk run later on this
    // host.
    void publish(const char* name, rt::Object* o) {
        host.lua().pushObject(o);
        lua_setglobal(host.lua().raw(), name);
    }
    void run(const std::string& code) { host.run(code); }

    // As a member of the derived class, the host is built after the base's engine and destroyed
    // before it.
    ScriptHost host{&layerUiInputModule};
    rt::SceneObject* element = nullptr;
    rt::SceneObject* indicator = nullptr;
};

TEST_F(UiInputScriptTest, ListenersAddedFromLuaHearARealTapAndALongPress) {
    run(R"(
        c = element:AddComponent(ClickAndLongClickAndPointerUpEvent)
        c.longPressGameObject = indicator
        c.longPressFillImage = indicator:GetComponent(Image)
        clicks, longs, ups = 0, 0, 0
        c.onClick:AddListener(function() clicks = clicks + 1 end)
        c.onLongClick:AddListener(function() longs = longs + 1 end)
        c.onPointerUp:AddListener(function() ups = ups + 1 end)
    )");
    frame();
    press({200, 200});
    releaseAt(0.1, {200, 200});
    run("assert(clicks == 1 and longs == 0 and ups == 0)");

    press({200, 200});
    // 0.4 seconds is 24 frames after the press, short of the long press. The indicator must be
    // visible and its fill at one half by then, and the small tolerance covers the rounding of
    // summed frame times.
    holdUntil(0.4);
    run(R"(
        assert(indicator.active, "the indicator shows during the hold")
        assert(math.abs(c.longPressFillImage.fillAmount - 0.5) < 1e-5, c.longPressFillImage.fillAmount)
    )");
    // The counters run on from the tap before. clicks still being 1 means that the long hold did
    // not count as a click as well, and ups going from 0 to 1 means that the release is reported
    // after a long press but not after a short tap.
    releaseAt(1.0, {200, 200});
    run("assert(clicks == 1 and longs == 1 and ups == 1, clicks .. longs .. ups) assert(not indicator.active)");
}

TEST_F(UiInputScriptTest, ScriptsSimulateAPressWithEventsTheyMake) {
    run(R"(
        c = element:AddComponent(ClickAndLongClickEvent)
        longs = 0
        c.onLongClick:AddListener(function() longs = longs + 1 end)
        e = PointerEvent.New()
        e.position = Vector2.New(0, 0)
        c:OnPointerDown(e)
        assert(c:IsInteractable())
    )");
    // press() was not used, so pressTime_ is still 0 and the wait is measured from the start of
    // the clock. It ends before a long press is due, which is why longs must be 0.
    holdUntil(0.3);
    run("c:OnPointerUp(nil) assert(longs == 0)");  // the pointer still sits where the event said
    // A nil event is accepted by OnPointerUp but refused by OnPointerDown, and the error must name
    // the method. The true passed to string.find turns off pattern matching, so the name is
    // searched for as plain text.
    run(R"(
        d = element:AddComponent(PointerDownAndLongClickEvent)
        downs = 0
        d.onPointerDown:AddListener(function() downs = downs + 1 end)
        d:OnPointerDown(PointerEvent.New())
        d:LongClick()
        d:OnPointerUp(nil)
        assert(downs == 1)
        local ok, message = pcall(function() d:OnPointerDown(nil) end)
        assert(not ok and string.find(message, "OnPointerDown", 1, true), message)
    )");
}

TEST_F(UiInputScriptTest, PressAndDragNamesAndProportionsReachScripts) {
    makeImage("target", canvas(), 500, 100, 200, 200);
    run(R"(
        h = element:AddComponent(HomeLongClickEvent)
        enters = 0
        h.onPointerEnter:AddListener(function() enters = enters + 1 end)
        assert(h:GetPointerEnterName() == "")
    )");
    frame();
    press({270, 240});
    // The hold has to pass the long press time before the move, so that the drag over target is
    // reported as an enter.
    holdUntil(0.7);
    move({600, 200});
    // The proportions still describe the press and not the pointer's new place: 270 / 1080 is 0.25
    // and 240 / 1920 is 0.125.
    run(R"(
        assert(enters == 1 and h:GetPointerEnterName() == "target", h:GetPointerEnterName())
        local p = h:GetClickViewportPos()
        assert(p.x == 0.25 and p.y == 0.125, p.x .. "," .. p.y)
    )");
    release({600, 200});
}

TEST_F(UiInputScriptTest, GuidePostShowTakesNilForAnUnsetName) {
    rt::SceneObject& target = makeImage("A", canvas(), 100, 100, 300, 300);
    auto* relay = target.addComponent<PointerDownUpEvent>();
    int clicks = 0;
    relay->onClick.addListener([&clicks] { ++clicks; });
    // The mask covers the whole screen, so a tap at (200, 200) lands within it as well as within
    // A. clicks counts what reaches the relay on A, and passed counts what the mask itself
    // reports.
    publish("mask", &makeImage("mask", canvas(), 0, 0, 1080, 1920));
    run(R"(
        g = mask:AddComponent(GuidePostEvent)
        passed = 0
        g.onClick:AddListener(function() passed = passed + 1 end)
        g:Show("A", nil)
    )");
    frame();
    press({200, 200});
    release({200, 200});
    EXPECT_EQ(clicks, 1);
    // With a second name that does not match, the same tap must reach neither counter, so both
    // stay at 1. The nil passed as that name in the first Show had let the tap through.
    run("assert(passed == 1) g:Show(\"A\", \"elsewhere\")");
    press({200, 200});
    release({200, 200});
    EXPECT_EQ(clicks, 1);
    run("assert(passed == 1) g:Show(nil, nil)");
    EXPECT_FALSE(element->getComponent<GuidePostEvent>());
}

TEST_F(UiInputScriptTest, ComponentsCompareByEngineEqualityThroughTheirBaseTables) {
    // GetComponent may be asked for the base class or the derived one, and both results must
    // compare equal to m although they were fetched through different class tables.
    run(R"(
        m = element:AddComponent(MaskButton)
        assert(m == element:GetComponent(Button))
        assert(m == element:GetComponent(MaskButton))
        assert(m ~= element:GetComponent(Image))
        assert(m.is_exit == false)
        m.is_exit = true
        m.interactable = false
    )");
    // The script's is_exit is the C++ field pointerOutside, so the value written from Lua is read
    // back here under its other name.
    auto* m = element->getComponent<MaskButton>();
    EXPECT_TRUE(m->pointerOutside);
    EXPECT_FALSE(m->interactable());
    // Reading an unknown member raises an error instead of giving nil, so a misspelt name in a
    // script does not pass for false.
    run(R"(
        local ok = pcall(function() return m.is_scale end)
        assert(ok == false, "a name that is not a member is an error")
        local s = element:AddComponent(ScaleButton)
        ok = pcall(function() return s.is_down end)
        assert(ok == false, "the scale button's flags are not visible to scripts")
    )");
}

TEST_F(UiInputScriptTest, ADestroyedComponentReleasesTheScriptListenersOfItsEvents) {
    const std::size_t before = host.lua().delegateMapCount();
    run(R"(
        c = element:AddComponent(ClickAndLongClickAndPointerUpEvent)
        c.onClick:AddListener(function() end)
        c.onLongClick:AddListener(function() end)
        c.onPointerUp:AddListener(function() end)
        collectgarbage()
    )");
    // The collection at the end of the chunk has already run, so the three entries that remain are
    // held by the component's events and are not garbage waiting to be freed.
    EXPECT_EQ(host.lua().delegateMapCount(), before + 3);
    // The global c is cleared as well, since it would keep the script's own reference alive. The
    // frame and the second collection come before the count is compared with its starting value.
    run("Object.Destroy(c) c = nil collectgarbage()");
    frame();
    run("collectgarbage()");
    EXPECT_EQ(host.lua().delegateMapCount(), before);
}

TEST_F(UiInputScriptTest, AnEventKeptByAScriptOutlivesItsComponent) {
    // c is local while kept is global, so after the frame the script holds the event but not the
    // component. Invoking it must still reach the listener.
    run(R"(
        local c = element:AddComponent(PointerDownUpEvent)
        kept = c.onPointerDown
        heard = 0
        kept:AddListener(function() heard = heard + 1 end)
        Object.Destroy(c)
    )");
    frame();
    run("kept:Invoke() assert(heard == 1)");
}

TEST_F(UiInputScriptTest, TheButtonsOwnClickEventReachesScriptsThroughTheDerivedButtons) {
    // The listener stores is_exit at the moment of each release, because one value read at the end
    // could not tell the two releases apart. The indicator is activated here since SetUp hid it
    // and it has to receive the last press.
    run(R"(
        m = element:AddComponent(MaskButton)
        clicks, ups, exits = 0, 0, {}
        m.onClick:AddListener(function() clicks = clicks + 1 end)
        m.onPointerUp:AddListener(function() ups = ups + 1 exits[#exits + 1] = m.is_exit end)
        local c = indicator:AddComponent(ClickAndLongClickEvent)
        indicator.active = true
        taps = 0
        c.onClick:AddListener(function() taps = taps + 1 end)
    )");
    frame();
    press({200, 200});
    release({200, 200});
    // The second press starts on the element but is released at (700, 700), outside its range of
    // 100 to 400. It adds to ups with is_exit true and leaves clicks at 1.
    press({200, 200});
    move({700, 700});
    release({700, 700});
    press({850, 1550});
    releaseAt(0.1, {850, 1550});
    run(R"(
        assert(clicks == 1 and ups == 2, clicks .. " " .. ups)
        assert(exits[1] == false and exits[2] == true)
        assert(taps == 1)
    )");
}

TEST_F(UiInputScriptTest, AnErrorInAClickHandlerIsLoggedWithWhereItHappenedAndTheTraceback) {
    rt::LogCapture log;
    host.lua().runChunk(R"(
        local function explode() error("the click went wrong") end
        b = element:AddComponent(Button)
        b.onClick:AddListener(function() explode() end)
    )", "@scripts/menu.lua");
    frame();
    press({200, 200});
    release({200, 200});
    const rt::LogCapture::Entry* failure = nullptr;
    for (const auto& e : log.entries()) {
        if (e.message.find("the click went wrong") != std::string::npos) failure = &e;
    }
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->message.find("scripts/menu.lua:2:"), std::string::npos) << failure->message;
    EXPECT_NE(failure->stackTrace.find("stack traceback"), std::string::npos) << failure->stackTrace;
    EXPECT_NE(failure->stackTrace.find("explode"), std::string::npos) << failure->stackTrace;
}

}  // namespace
}  // namespace quarn::test
