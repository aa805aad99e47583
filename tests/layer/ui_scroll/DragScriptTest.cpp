// The picker wheel, the rankable row and the drag helpers as scripts see them: the nested event types; the
// wheel's Items as a table shared with the wheel (in-place changes seen, bad ones refused
// with the field's name); the keyframed curve from Lua; the script names of the fields; events reached by
// real drags.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/DragableItem.h"
#include "layer/ui/scroll/RankableLayoutGroup.h"
#include "layer/ui/scroll/RankableLayoutItem.h"
#include "layer/ui/scroll/SwitchByDrag.h"
#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "layer/ui/scroll/UIControlScrollFlowItem.h"
#include "layer/ui/scroll/UiScrollModule.h"
#include "runtime/core/Log.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::test {
namespace {

// Each test gets a fresh Lua state with the scroll module's classes bound into it, on top of the
// scene that ScrollTest sets up. Script and C++ work on the same objects: setGlobal hands one
// over, run executes a chunk against it, and either side can then check the outcome.
class DragScriptTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(rt::registryFor({&layerUiScrollModule}));
    }
    void TearDown() override {
        // The wrapper goes first, while the state it was built on is still open. The fixture
        // opened that state with luaL_newstate, so it closes it here.
        lua.reset();
        lua_close(L);
    }

    void run(const std::string& code) { lua->runChunk(code, "=test"); }
    // Returns the message of the LuaError the chunk raised, or the marker text when it raised
    // none. Searching the marker for an expected message finds nothing, so a chunk that wrongly
    // succeeds still fails its test. Other exception types are not caught here.
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    // pushObject leaves the object on the stack of L and lua_setglobal pops it, so the two calls
    // belong together and the stack ends as it began.
    void setGlobal(const char* name, rt::Object* o) {
        lua->pushObject(o);
        lua_setglobal(L, name);
    }

    // A wheel named for the ones digit at screen (100, 100), 300 x 600, its items made under it from an inactive
    // template, with the straight curve from 1 at 0 to 0 at 1; `wheel` and `template` in Lua.
    UIControlScrollFlow& makeWheel() {
        rt::SceneObject& w = makeImage("select_ones_place", canvas->owner(), 100, 100, 300, 600);
        auto* wheel = w.addComponent<UIControlScrollFlow>();
        wheel->itemParent = &rt::UiRect::of(w);
        wheel->positionCurve = rt::KeyframeCurve::linear(0.0f, 1.0f, 1.0f, 0.0f);
        rt::SceneObject& t = makeBox("template", canvas->owner(), 0, 0, 200, 60);
        t.addComponent<UIControlScrollFlowItem>();
        t.addComponent<rt::TextLabel>()->setRaycastTarget(false);
        t.setActive(false);
        wheel->itemTemplate = &t;
        setGlobal("wheel", wheel);
        setGlobal("template", &t);
        return *wheel;
    }

    lua_State* L = nullptr;
    std::unique_ptr<rt::LuaState> lua;
};

TEST_F(DragScriptTest, TheNestedEventTypesAreMadeByScriptsAndCarryTheirArguments) {
    // Both listeners append to one list, so the single comparison at the end checks the arguments,
    // their order and the order of the calls.
    run(R"(
        local got = {}
        local exchange = RankableLayoutGroup.ItemExchangeEvent_int_int.New()
        exchange:AddListener(function(a, b) got[#got + 1] = a .. '>' .. b end)
        exchange:Invoke(2, 5)
        local drag = DragableItem.DragableItemEvent_float_float.New()
        drag:AddListener(function(x, y) got[#got + 1] = x .. ',' .. y end)
        drag:Invoke(1.5, -2)
        assert(table.concat(got, ' ') == '2>5 1.5,-2', table.concat(got, ' '))
    )");
}

TEST_F(DragScriptTest, TheWheelsItemsAreTheScriptsTableAndInPlaceChangesAreSeen) {
    UIControlScrollFlow& wheel = makeWheel();
    // Items start at v = 1 and lie 20 apart, so item i has v = 1 + 20 * (i - 1): item 3 has 41 and
    // item 10 has 181. Without item 10 the maximum is item 9's 161. With item 2 also put in slot
    // 1, nothing in the list has v = 1 any more and the minimum becomes 21. The script undoes both
    // edits, and the C++ checks below rely on that.
    run(R"(
        items = wheel.Items
        assert(type(items) == 'table' and #items == 0)
        assert(rawequal(wheel.Items, items))
        wheel:Init(472)
        -- Init filled the very table the script holds.
        assert(#items == 10 and rawequal(wheel.Items, items))
        assert(items[3] == wheel.CurrentItem and items[3].v == 41)
        all = {}
        for i, item in ipairs(items) do
            assert(item.txt.text == tostring((i + 8) % 10))
            all[i] = item
        end
        -- Taken out in place: the wheel no longer sees the highest item.
        table.remove(items)
        assert(wheel:GetMaximumItem().v == 161)
        -- Put back in place: seen again.
        table.insert(items, all[10])
        assert(wheel:GetMaximumItem().v == 181)
        items[1] = all[2]
        assert(wheel:GetMinimumItem().v == 21)
        items[1] = all[1]
    )");
    EXPECT_EQ(wheel.items.size(), 10);
    EXPECT_EQ(wheel.minimumItem()->value(), 1);
    frame();
    // A wrong element is refused where the wheel next uses the list, naming the field and the element.
    const std::string e = errorOf("items[2] = 5; return wheel:GetMinimumItem()");
    // Storing the number raises nothing, as the table is an ordinary one; the error comes from
    // GetMinimumItem, which has to read the list. The index in the message counts from 1, as in
    // Lua.
    EXPECT_NE(e.find("UIControlScrollFlow.Items[2]: a UIControlScrollFlowItem expected, got number"),
              std::string::npos) << e;
    // Index 1 here is the script's items[2], counted from 0. Its v is still 1 + 20 = 21, so the
    // refused table replaced nothing on the C++ side.
    EXPECT_EQ(wheel.items.at(1)->value(), 21);  // what the wheel had stays
    {
        // The capture has to exist before the frame runs. Inside a frame the refusal ends up in
        // the log and does not leave frame() as an exception.
        rt::LogCapture log;
        frame();  // the frame steps refuse it too, and say so
        EXPECT_TRUE(log.contains("UIControlScrollFlow.Items[2]")) << log.entries().size();
    }
    // The bad element is repaired first, since the wheel refuses the list as long as it is there.
    // In the new table all[4] and all[5] have v = 61 and 81, so 81 is the maximum until all[10]
    // with 181 joins them.
    run(R"(
        items[2] = all[2]
        assert(wheel:GetMinimumItem().v == 1)
        -- A table assigned to the field is shared the same way.
        local mine = { all[4], all[5] }
        wheel.Items = mine
        assert(rawequal(wheel.Items, mine) and wheel:GetMaximumItem().v == 81)
        mine[3] = all[10]
        assert(wheel:GetMaximumItem().v == 181)
    )");
    EXPECT_EQ(wheel.items.size(), 3);
    // Assigning a whole table checks its elements at once, unlike a change inside a table already
    // shared. The refused assignment leaves the previous three items in place.
    EXPECT_NE(errorOf("wheel.Items = { 1 }").find("element 1: UIControlScrollFlowItem expected, got number"),
              std::string::npos);
    EXPECT_EQ(wheel.items.size(), 3);
    // nil makes the list absent: Init and Destroy then fail and say why.
    run("wheel.Items = nil; assert(wheel.Items == nil)");
    EXPECT_NE(errorOf("wheel:Init(1)").find("Items is nil"), std::string::npos);
    EXPECT_NE(errorOf("wheel:Destroy()").find("Items is nil"), std::string::npos);
    // An empty table is a valid list where nil is not: after assigning one, Init works again and
    // fills it with ten items.
    run("wheel.Items = {}; wheel:Init(1); assert(#wheel.Items == 10)");
}

TEST_F(DragScriptTest, AChangeToATableNobodyHoldsAnyMoreIsStillSeen) {
    UIControlScrollFlow& wheel = makeWheel();
    // No variable keeps the table returned by wheel.Items, so after the removal only the wheel's
    // side can know of the change. Lua frees an object with a finalizer only in a later cycle than
    // the one that finalizes it, which is why one collection might not be enough.
    run(R"(
        wheel:Init(3)
        table.remove(wheel.Items)   -- the table is dropped at once
        collectgarbage()
        collectgarbage()
    )");
    frame();
    EXPECT_EQ(wheel.items.size(), 9);
    run("assert(#wheel.Items == 9 and wheel:GetMaximumItem().v == 161)");
}

TEST_F(DragScriptTest, TheCurveComesFromScriptsAsAValue) {
    makeWheel();
    // GetPosition is the curve's value times Width. The first curve falls straight from 0.5 to
    // -0.5, giving 0.5 * 400 = 200 at 0 and 0 in the middle. A key of value 1 at 0.5 makes that
    // 400, but only once the copy is assigned back. The last curve gives 0.75 * 400 = 300 at 0.25.
    run(R"(
        local first, last = Keyframe.New(0, 0.5), Keyframe.New(1, -0.5)
        first.outTangent, last.inTangent = -1, -1
        local curve = KeyframeCurve.New()
        curve.keys = { last, first }   -- in any order
        assert(curve.keyCount == 2 and curve.keys[1].time == 0)
        wheel.PositionCurve = curve
        wheel.Width = 400
        assert(wheel:GetPosition(0) == 200 and math.abs(wheel:GetPosition(0.5)) < 1e-6 and wheel:GetWidth() == 400)
        -- The field gives a copy: changing it leaves the wheel's curve alone until it is assigned back.
        local c = wheel.PositionCurve
        c:AddKey(0.5, 1)
        assert(math.abs(wheel:GetPosition(0.5)) < 1e-6)
        wheel.PositionCurve = c
        assert(wheel:GetPosition(0.5) == 400)
        wheel.PositionCurve = KeyframeCurve.Linear(0, 1, 1, 0)
        assert(math.abs(wheel:GetPosition(0.25) - 300) < 1e-3)
    )");
}

TEST_F(DragScriptTest, TheWheelsFieldsGoByTheirScriptNamesAndAScriptDrivesAGlide) {
    UIControlScrollFlow& wheel = makeWheel();
    // After Init(5) the current item has v = 41, which is 4 short of middleV = 45, hence ToMiddle
    // = 4. AnimToEnd with a distance only starts a glide, while a distance of 0 ends within the
    // call, so ends is 1 before any frame has run. The last call starts the glide that the frames
    // below carry out.
    run(R"(
        assert(wheel.ItemCount == 10 and wheel.Width == 500 and wheel.StartValue == 1 and wheel.AddValue == 20)
        assert(wheel.VMin == 10 and wheel.VMax == 90 and wheel._anim == false and wheel._anim_speed == 1)
        assert(wheel.minToMiddle == 50 and wheel.middleV == 45 and wheel.isRepairError == false)
        wheel._anim_speed = 3
        ends = 0
        wheel.onScrollEndEvent:AddListener(function() ends = ends + 1 end)
        wheel:Init(5)
        assert(wheel.currentNum == 5 and wheel:GetCurrentSellectNum() == 4, wheel.currentNum .. ' ' .. wheel:GetCurrentSellectNum())
        local item = wheel.CurrentItem
        assert(item.ToMiddle == 4 and item.middleV == 45 and item:GetNum() == 4 and item.rect ~= nil)
        wheel:AnimToEnd(45 - item.v)
        assert(wheel._anim and wheel.AddV == 4 and wheel.Vk == 20 and wheel.Vtotal == 0)
        wheel:AnimToEnd(0)
        assert(ends == 1)
        wheel:AnimToEnd(4)
    )");
    frames(4);
    // The glide took the current item from 41 to exactly 45 and raised the end event a second
    // time. For the item moved by hand, v = 30 + 5 = 35 leaves ToMiddle = 45 - 35 = 10, and the
    // curve at 0.35 gives 0.65 * 500 = 325 as its y.
    run(R"(
        assert(ends == 2 and not wheel._anim and wheel.CurrentItem.v == 45, tostring(wheel.CurrentItem.v))
        assert(wheel.changeI == 4 and wheel.CurrentV == 1 and wheel.VT == 4)
        assert(wheel.ItemUp.v >= wheel.ItemDown.v and wheel:GetMaximumItem() == wheel.ItemUp)
        -- An item moved by a script: its v, then its Drag, which puts it on the curve.
        local it = wheel.Items[1]
        it.v = 30
        it:Drag(5)
        assert(it.v == 35 and it.ToMiddle == 10 and math.abs(it.sceneObject.localPosition.y - 325) < 1e-3)
        wheel:CheckNum()
        wheel.start_point = Vector2.New(3, 4)
        assert(wheel.start_point.y == 4)
    )");
    EXPECT_EQ(wheel.startPoint, Vector2(3, 4));
    run("wheel:Destroy(); assert(#wheel.Items == 0)");
    EXPECT_NE(errorOf("wheel:Init('x')").find("Init"), std::string::npos);
    // The template's own item was never initialised by a wheel, so Drag has no wheel to work with
    // and must say so. Calling it through the class table with the object as first argument is the
    // same as a method call.
    EXPECT_NE(errorOf("UIControlScrollFlowItem.Drag(template:GetComponent(UIControlScrollFlowItem), 1)")
                  .find("Init it with its UIControlScrollFlow first"),
              std::string::npos);
}

TEST_F(DragScriptTest, RowAndSwipeEventsReachScriptListenersOnRealDrags) {
    rt::SceneObject& row = makeBox("row", canvas->owner(), 100, 450, 600, 100);
    auto* group = row.addComponent<RankableLayoutGroup>();
    for (int k = 0; k < 3; ++k) {
        rt::SceneObject& o = makeImage("item" + std::to_string(k), row, 0, 0, 138, 100);
        rt::UiRect& r = rt::UiRect::of(o);
        // With anchor and pivot both at the middle of the left edge, an item's anchored x is the
        // distance from the row's left edge to its own.
        r.setAnchorMin({0, 0.5f});
        r.setAnchorMax({0, 0.5f});
        r.setPivot({0, 0.5f});
        o.addComponent<RankableLayoutItem>()->itemTransform = &o;
    }
    setGlobal("group", group);
    rt::SceneObject& area = makeImage("area", canvas->owner(), 100, 1000, 600, 300);
    setGlobal("swipe", area.addComponent<SwitchByDrag>());
    setGlobal("relay", area.addComponent<DragableItem>());
    // note builds a listener that records its name, followed by the two arguments if the event has
    // them, so one list shows the order across all events. The items are marked as filled before
    // group:Init(). Indices start at 1: child 0 has itemIndex 1 and child 2 has 3.
    run(R"(
        heard = {}
        local function note(what) return function(a, b) heard[#heard + 1] = what .. (a and (':' .. a .. ',' .. b) or '') end end
        local e = RankableLayoutGroup.ItemExchangeEvent_int_int.New()
        e:AddListener(note('exchange'))
        group.onItemExchange = e
        group.onEndDrag:AddListener(note('end'))
        assert(group.itemCount == 6 and group.itemWidth == 138 and group.itemGapWidth == 11)
        group.rankMoveLerp = 0.5
        for i = 0, 2 do group.sceneObject:GetChild(i):GetComponent(RankableLayoutItem).isFilled = true end
        group:Init()
        first = group.sceneObject:GetChild(0):GetComponent(RankableLayoutItem)
        assert(first.itemIndex == 1 and group.sceneObject:GetChild(2):GetComponent(RankableLayoutItem).itemIndex == 3)
        swipe.onRightDragEnd:AddListener(note('right'))
        swipe.onLeftDragEnd:AddListener(note('left'))
        relay.onEndDrag = DragableItem.DragableItemEvent_float_float.New()
        relay.onEndDrag:AddListener(note('relayEnd'))
    )");
    frame();
    // The press at x = 169 is half an item width (69) in from the row's left edge at 100. Item
    // width and gap add up to 149, so a move of 150 carries the item just over one place.
    beginDrag({169, 500}, {1, 0});
    dragSteps({150, 0}, 1);
    release();
    // Swipe and relay sit on the same object, so one drag reaches both. No further steps are
    // needed: beginDrag itself moves the pointer 11 units, from 300 to the 289 that the relay
    // reports.
    beginDrag({300, 1100}, {-1, 0});
    release();
    run(R"(
        assert(table.concat(heard, ' ') == 'exchange:1,2 end left relayEnd:289,1100', table.concat(heard, ' '))
        assert(first.itemIndex == 2)
    )");
    EXPECT_FLOAT_EQ(group->rankMoveLerp, 0.5f);
    // The field is not open to scripts, and reading it raises an error instead of quietly giving
    // nil.
    EXPECT_NE(errorOf("return swipe.minDistance"), "<no error>");  // a scene value
}

}  // namespace
}  // namespace quarn::test
