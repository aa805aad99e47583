// The scroll lists as scripts see them: the enumeration, the nested event types with New, fields and events
// read and written from Lua, and Lua listeners reached by real drags.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "ScrollTestSupport.h"
#include "layer/ui/scroll/CurveScrollRect.h"
#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "layer/ui/scroll/LatticeScrollRect.h"
#include "layer/ui/scroll/UiScrollClasses.h"
#include "layer/ui/scroll/UiScrollModule.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/controls/Button.h"

namespace quarn::test {
namespace {

// Gives each test a Lua state with the scroll classes bound, beside the canvas and pointer of
// ScrollTest. The tests build widgets in C++, publish them as Lua globals through setGlobal, and
// then run chunks that set fields, call methods and add listeners. Expectations are checked on
// both sides: Lua asserts inside the chunk, and EXPECT lines on the same C++ objects afterwards.
// Real drags between chunks let the widgets fire events into the Lua listeners, which collect what
// they hear in global tables that a later chunk reads.
class ScrollScriptTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(rt::registryFor({&layerUiScrollModule}));
    }
    // The wrapper was built on L, so it has to be destroyed while L is still open; closing first
    // would leave it with a dead state.
    void TearDown() override {
        lua.reset();
        lua_close(L);
    }

    // A failed Lua assert comes out of here as a C++ LuaError, which ends the test as a failure
    // unless errorOf catches it. The leading '=' makes Lua use "test" as it stands for the chunk
    // name in messages.
    void run(const std::string& code) { lua->runChunk(code, "=test"); }
    // Returns the message of the error the chunk raised, or the marker "<no error>", so a caller
    // expecting a failure compares against that marker.
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    // lua_setglobal pops the value pushObject left on the stack, so the stack height is the same
    // afterwards.
    void setGlobal(const char* name, rt::Object* o) {
        lua->pushObject(o);
        lua_setglobal(L, name);
    }

    // A curve list of 12 rows (400 x 700 at screen (100, 100)), as in the curve list tests.
    CurveScrollRect& makeCurveList() {
        rt::SceneObject& view = makeImage("list", canvas->owner(), 100, 100, 400, 700);
        rt::SceneObject* c = rt::SceneObject::create("content", &view);
        rt::UiRect& content = rt::UiRect::of(*c);
        // Anchors and pivot on the top edge make the content hang from the top of the view and
        // span its width.
        content.setAnchorMin({0, 1});
        content.setAnchorMax({1, 1});
        content.setPivot({0.5f, 1});
        content.setAnchoredPosition({0, 0});
        auto* list = view.addComponent<CurveScrollRect>();
        list->setContent(&content);
        list->setHorizontal(false);
        // Each row is 400 x 100 with its own image and button, plus children named "label" and
        // "line".
        for (int i = 0; i < 12; ++i) {
            rt::SceneObject* row = rt::SceneObject::create("row" + std::to_string(i), c);
            rt::UiRect& r = rt::UiRect::of(*row);
            r.setAnchorMin({0.5f, 1});
            r.setAnchorMax({0.5f, 1});
            r.setPivot({0.5f, 1});
            r.setSizeDelta({400, 100});
            row->addComponent<rt::Image>();
            row->addComponent<rt::Button>();
            rt::UiRect::of(*rt::SceneObject::create("label", row));
            row->find("label")->addComponent<rt::TextLabel>();
            rt::UiRect::of(*rt::SceneObject::create("line", row));
        }
        setGlobal("list", list);
        return *list;
    }

    // Owned by the fixture: opened in SetUp, closed in TearDown.
    lua_State* L = nullptr;
    std::unique_ptr<rt::LuaState> lua;
};

TEST_F(ScrollScriptTest, UiClassesRegisteredElsewhereFirstAreLeftAsTheyAre) {
    auto reg = std::make_shared<rt::ClassRegistry>();
    rt::registerEngineClasses(*reg);
    reg->add<rt::ScrollView>("ScrollView").base<rt::Component>().doc("registered by the UI runtime");
    reg->add<rt::Button>("Button").base<rt::Component>();  // the base of DragConflictButton
    // Has to come after the two add calls above, since the case under test is finding ScrollView
    // and Button already present.
    registerUiScrollClasses(*reg);
    reg->finalize();
    // The doc text tells the two registrations apart: it survives only if the earlier ScrollView
    // entry was not replaced. The base check then shows that CurveScrollRect was attached to that
    // same entry.
    EXPECT_EQ(reg->find("ScrollView")->doc(), "registered by the UI runtime");
    EXPECT_EQ(reg->find("CurveScrollRect")->base(), reg->find("ScrollView"));
}

// The last assert matters because the first two would also pass if both values compared equal.
TEST_F(ScrollScriptTest, ScrollDirectionConvertsFromIntegers) {
    run(R"(
        assert(ScrollDirection.IntToEnum(1) == ScrollDirection.Vertical)
        assert(ScrollDirection.IntToEnum(0) == ScrollDirection.Horizontal)
        assert(ScrollDirection.IntToEnum(0) ~= ScrollDirection.Vertical)
    )");
}

// The listener is added before the event is assigned to the list, so hearing the drag shows that
// the assigned event keeps its listeners. The direct Invoke(7) accounts for the first entry in
// got.
TEST_F(ScrollScriptTest, AScriptsSelectionEventHearsTheRowNumberWhileTheListIsDragged) {
    CurveScrollRect& list = makeCurveList();
    run(R"(
        got = {}
        local e = CurveScrollRect.ItemSelectEvent_int.New()
        e:AddListener(function(k) got[#got + 1] = k end)
        e:Invoke(7)
        list.onItemSelect = e
        list:InitItemList(12)
        list.m_ScaleCurveRate = 0.25
        assert(list.m_DeltaXCurveRate == 35 and list.m_ListDeltaX == -20)
    )");
    // The script wrote m_ScaleCurveRate; the value must arrive in the C++ member scaleCurveRate.
    EXPECT_FLOAT_EQ(list.scaleCurveRate, 0.25f);
    frame();
    beginDrag({300, 450}, {0, 1});
    dragSteps({0, 10}, 12);  // p = 120: row 2 at the top
    // Exactly two entries: the 7 invoked by hand and a single 2 from the drag, so the twelve moves
    // must not report the selection again each frame.
    run("assert(#got == 2 and got[1] == 7 and got[2] == 2, 'got ' .. table.concat(got, ','))");
    EXPECT_NE(errorOf("return list.m_SelectedText"), "<no error>");  // set in the scene only
    run(R"(
        assert(list == list.sceneObject:GetComponent(CurveScrollRect))
        list:JumpToItem(1)
    )");
    // JumpToItem leaves the list gliding. The forwarded press must stop that glide and mark a drag
    // as possible, and the forwarded end must clear the mark again.
    EXPECT_TRUE(list.gliding());
    run("list:OnInitializePotentialDrag(PointerEvent.New())");  // a script forwarding a press
    EXPECT_FALSE(list.gliding());
    EXPECT_TRUE(list.dragPossible());
    run("list:OnEndDrag(PointerEvent.New())");
    EXPECT_FALSE(list.dragPossible());
}

// rawequal and the write through view.data[2] show that the field refers to the script's table and
// not to a copy.
TEST_F(ScrollScriptTest, TheDataFieldHoldsTheScriptsOwnTable) {
    rt::SceneObject& viewObject = makeImage("view", canvas->owner(), 100, 100, 300, 330);
    rt::SceneObject* c = rt::SceneObject::create("content", &viewObject);
    rt::UiRect& content = rt::UiRect::of(*c);
    // Anchored and pivoted at the top left, so cells further down have negative y.
    content.setAnchorMin({0, 1});
    content.setAnchorMax({0, 1});
    content.setPivot({0, 1});
    content.setAnchoredPosition({0, 0});
    auto* scroll = viewObject.addComponent<rt::ScrollView>();
    scroll->setContent(&content);
    auto* view = c->addComponent<EndlessScrollView>();
    rt::SceneObject& cell = makeBox("cell", *c, 0, 0, 10, 10);
    auto* item = cell.addComponent<ItemBase>();
    setGlobal("view", view);
    setGlobal("scroll", scroll);
    setGlobal("cell", &cell);
    // The numbers fit a row pitch of 100 + 10 = 110: three rows fill the 330 high view, and one
    // more row gives 4 x 3 columns = 12 for maxCount. The mask rect's y is its bottom edge, so
    // -330 with height 330 reaches up to 0.
    run(R"(
        local t = { 'a', 'b', { nested = true } }
        assert(view.data == nil)
        view.data = t
        assert(rawequal(view.data, t))
        view.data[2] = 'x'
        assert(t[2] == 'x')

        view.ScrollRect = scroll
        view.CellSize = Vector2.New(90, 100)
        view.SpacingSize = Vector2.New(10, 10)
        view.ColumnCount = 3
        assert(view.Direction == ScrollDirection.Vertical)
        view:Init()
        assert(view.maxCount == 12 and view.scrollRectSize.y == 330)
        view:SetContentSize(100)
        assert(view.maskRect.y == -330 and view.maskRect.height == 330)
        assert(view:CheckSetMaskRect() == false)
        view:UpdateCellPosition(cell, 4)
        assert(view.contentUiRect.anchoredPosition.y == 0)

        table.insert(view.items, cell:GetComponent(ItemBase))  -- in place: the pool list takes it
        assert(#view.items == 1 and view.items[1] == cell:GetComponent(ItemBase))
        view.isInit = true
        view.data = nil
        assert(view.data == nil)
    )");
    // Index 4 with 3 columns is row 1, column 1, counting from 0. So x = 1 x (90 + 10) = 100, and
    // y = -(1 x 110 + 100) = -210, the bottom edge of that cell.
    EXPECT_EQ(rt::UiRect::of(cell).anchoredPosition(), Vector2(100, -210));
    // table.insert in the script must have changed the C++ list itself, with the entry pointing at
    // the very same component.
    ASSERT_EQ(view->items.size(), 1u);
    EXPECT_EQ(view->items[0].get(), item);
    EXPECT_TRUE(view->isInit);
    EXPECT_FALSE(view->data.valid());
    // A value that is neither a table nor nil must raise a Lua error.
    EXPECT_NE(errorOf("view.data = 5"), "<no error>");
}

TEST_F(ScrollScriptTest, PagerEventsReachScriptListeners) {
    rt::SceneObject& v = makeImage("pager", canvas->owner(), 100, 500, 400, 300);
    rt::SceneObject* c = rt::SceneObject::create("content", &v);
    rt::UiRect& content = rt::UiRect::of(*c);
    content.setAnchorMin({0, 0});
    content.setAnchorMax({0, 1});
    content.setPivot({0, 0.5f});
    content.setAnchoredPosition({0, 0});
    // Each page is 400 wide like the view and stretches over its full height.
    for (int k = 0; k < 3; ++k) {
        rt::UiRect& page = rt::UiRect::of(*rt::SceneObject::create("page" + std::to_string(k), c));
        page.setAnchorMin({0, 0});
        page.setAnchorMax({0, 1});
        page.setSizeDelta({400, 0});
    }
    auto* pager = v.addComponent<LatticeScrollRect>();
    pager->setContent(&content);
    pager->setVertical(false);
    pager->setInertia(false);
    setGlobal("pager", pager);
    frame();
    // Listeners are attached in three ways: after assigning the event, before assigning it, and on
    // the onDrag event the pager already has. note appends the argument if there is one, so an
    // event without a value leaves just its name.
    run(R"(
        heard = {}
        local function note(what) return function(i) heard[#heard + 1] = what .. (i or '') end end
        pager.onShowNextItem = LatticeScrollRect.OnShowNextItemEvent_int.New()
        pager.onShowNextItem:AddListener(note('show'))
        local success = LatticeScrollRect.OnSuccessShowNextItemEvent_int.New()
        success:AddListener(note('next'))
        pager.onSuccessShowNextItem = success
        pager.onShowLastItem = LatticeScrollRect.OnShowLastItemEvent_int.New()
        pager.onSuccessShowLastItem = LatticeScrollRect.OnSuccessShowLastItemEvent_int.New()
        pager.onDrag:AddListener(note('drag'))
        pager:SetContentWidthWithMapCount(3)
        pager.m_NextLatticeDelta = 50
    )");
    // The pointer travels 71 pixels, but the first 11 only begin the drag, so 60 count against the
    // limit of 50.
    beginDrag({300, 650}, {-1, 0});
    dragSteps({-10, 0}, 6);  // 60 past the boundary: more than the 50 the script set
    release();
    // The joined string fixes both order and count: show1, then next1, then a single drag. The
    // onShowLastItem listener is added only now, so last holds just what the forwarded OnBeginDrag
    // causes.
    run(R"(
        assert(table.concat(heard, ',') == 'show1,next1,drag', table.concat(heard, ','))
        assert(pager.m_ShowItemIndex == 1)
        -- A script forwarding a drag's begin: moving right asks for the previous page.
        local e = PointerEvent.New()
        e.delta = Vector2.New(5, 0)
        local last = {}
        pager.onShowLastItem:AddListener(function(i) last[#last + 1] = i end)
        pager:OnBeginDrag(e)
        assert(#last == 1 and last[1] == 2)
    )");
}

}  // namespace
}  // namespace quarn::test
