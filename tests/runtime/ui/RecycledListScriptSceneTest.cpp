// The recycled list as scripts and scene files see it: a script gives heights and fills rows, jumps to the last
// of 10,000 entries and finds it ending at the view's bottom; bad values raise errors naming the member; a
// scene file places a list with its template and pool.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/RecycledList.h"
#include "runtime/ui/script/UiModule.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {
namespace {

class RecycledListScriptSceneTest : public ::testing::Test {
protected:
    rt::Engine engine;
    // Built after engine and destroyed before it, since members go in reverse order of
    // declaration.
    ScriptHost host{&rt::uiModule};
    void frame() { engine.tick(1.0 / 60.0); }
};

TEST_F(RecycledListScriptSceneTest, ScriptsGiveHeightsBindRowsAndJumpToTheLastEntry) {
    // list and shown are global so that later chunks can use them. Heights repeat every seven
    // entries, from 30.1 to 49.9, so positions cannot be found by multiplying one row height. The
    // bind callback is set before itemCount, so it is in place when the first rows are filled.
    host.run(R"LUA(
        local view = SceneObject.New('list', nil)
        view:AddComponent(UiRect).sizeDelta = Vector2.New(320, 480)
        local content = SceneObject.New('content', view)
        local row = SceneObject.New('row', view)
        row:AddComponent(UiRect).sizeDelta = Vector2.New(320, 44)
        row:SetActive(false)
        list = view:AddComponent(RecycledList)
        list.content = content:AddComponent(UiRect)
        list.rowTemplate = row
        list.spacing = 2.5
        list:SetHeightFunction(function(i) return 30.1 + (i % 7) * 3.3 end)
        shown = {}
        list.onBindRow = function(r, i) shown[i] = r; r.name = 'entry ' .. i end
        list.itemCount = 10000
        assert(list.vertical and not list.horizontal)
    )LUA");
    frame();
    // Row 0 is checked before the jump, since a row reused for another entry is renamed.
    // ScrollToIndex binds rows at once, so RowFor(9999) works without a frame. Entry 9999 is 40
    // high (9999 % 7 is 3), and the offset stops at h - 480 instead of bringing its top to the
    // view's top. Setting it to 100 adds 60 to the content. The content is about 424,978 high,
    // where neighbouring floats are 1/32 apart, so the 1e-6 checks need double precision.
    host.run(R"LUA(
        assert(list.firstShownIndex == 0 and list.shownCount > 0)
        assert(list:RowFor(0) == shown[0] and shown[0].name == 'entry 0')
        list:ScrollToIndex(9999)
        local last = list:RowFor(9999)
        assert(last ~= nil and last.name == 'entry 9999')
        local h = list.contentHeight
        assert(math.abs(list:ItemTop(9999) + list:ItemHeight(9999) - h) < 1e-6)
        assert(math.abs(list.scrollOffset - (h - 480)) < 0.02, list.scrollOffset .. ' vs ' .. (h - 480))
        assert(list:IndexAt(list:ItemTop(5000) + 1) == 5000)
        local old = list:ItemHeight(9999)
        list:SetItemHeight(9999, 100)
        assert(math.abs(list.contentHeight - (h + 100 - old)) < 1e-6)
    )LUA");
    frame();
    // The content grew by 60, so the end has to be sought again. The height set by hand must
    // survive the frame and win over the height function. Entry 1234 has plenty of content below
    // it, so its top can reach the view's top.
    host.run(R"LUA(
        list:ScrollToIndex(9999)
        assert(math.abs(list.scrollOffset - (list.contentHeight - 480)) < 0.02)
        assert(list:ItemHeight(9999) == 100)
        list:ScrollToIndex(1234)
        assert(math.abs(list.scrollOffset - list:ItemTop(1234)) < 0.02)
        assert(list:RowFor(1234).name == 'entry 1234')
    )LUA");
    struct Case {
        const char* code;
        const char* member;
    };
    // Index 10000 is one past the last entry, and 0/0 is NaN in Lua. The two height functions fail
    // inside SetHeightFunction itself, so it already calls them; the last case looks for the
    // script's own message, which also shows that entry 0 is asked.
    const Case cases[] = {
        {"list.itemCount = -1", "itemCount"},
        {"list:SetItemHeight(10000, 3)", "SetItemHeight"},
        {"list:ScrollToIndex('far')", "ScrollToIndex"},
        {"list.spacing = 0/0", "spacing"},
        {"list:SetHeightFunction(function(i) return 'tall' end)", "heightFunction"},
        {"list:SetHeightFunction(function(i) error('no height for ' .. i) end)", "no height for 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The code runs a second time only when the check fails, to print the message.
        EXPECT_NE(host.errorOf(c.code).find(c.member), std::string::npos) << host.errorOf(c.code);
    }
    {
        // A bind that changes the count while the rows are laid out is refused; the list stays as it was.
        rt::LogCapture log;
        // The refusal raised inside the callback ends up in the log, which is why it is captured
        // here and not read through errorOf.
        host.run("list.onBindRow = function(r, i) list.itemCount = 3 end; list:RefreshRows()");
        frame();
        EXPECT_TRUE(log.contains("itemCount: not from inside onBindRow")) << (log.entries().empty() ? "" : log.entries()[0].message);
        host.run("assert(list.itemCount == 10000 and list:RowFor(1234) ~= nil)");
    }
    // The handle in list stays behind after the object is gone, and using it must raise an error.
    host.run("Object.Destroy(list.sceneObject)");
    frame();
    EXPECT_NE(host.errorOf("list:ScrollToIndex(1)"), "<no error>");
}

TEST_F(RecycledListScriptSceneTest, SceneFilesPlaceAListWithItsTemplateAndPool) {
    rt::SceneLoader loader(*rt::registryFor({&rt::uiModule}));
    // Content and Row are named by path from the root. Row is inactive, so the template itself is
    // not shown.
    auto roots = loader.instantiateText(R"({
      "objects": [
        { "name": "List", "components": [
            { "class": "UiRect", "fields": { "sizeDelta": [300, 200] } },
            { "class": "RecycledList", "fields": { "content": { "ref": "/List/Content" },
                                                   "rowTemplate": { "ref": "/List/Row" },
                                                   "poolSize": 9, "spacing": 1.5, "estimatedHeight": 33.3,
                                                   "movementType": "Clamped" } } ],
          "children": [
            { "name": "Content", "components": [ { "class": "UiRect" } ] },
            { "name": "Row", "active": false, "components": [
                { "class": "UiRect", "fields": { "sizeDelta": [300, 40] } } ] } ] } ]
    })", "scenes/list.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* list = roots[0]->getComponent<rt::RecycledList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->movementType(), rt::ScrollMovementType::Clamped);
    list->setItemCount(500);
    frame();
    rt::SceneObject* content = roots[0]->child(0);
    // The whole pool is created under Content, although only six of the nine rows are in use.
    EXPECT_EQ(content->childCount(), 9);
    // Unmeasured rows (no layout on the template) keep the estimate: 200 / (33.3 + 1.5) rounds up to 6 rows.
    EXPECT_EQ(list->shownCount(), 6);
    // 16650 for the rows plus 748.5 for the 499 gaps is 17398.5; the template's own height of 40
    // plays no part.
    EXPECT_NEAR(list->contentHeight(), 500 * 33.3 + 499 * 1.5, 0.01);
    // No frame is needed before reading the offset, which stops at 17398.5 - 200 = 17198.5.
    list->scrollToIndex(499);
    EXPECT_NEAR(list->scrollOffset(), list->contentHeight() - 200.0, 0.01);
}

}  // namespace
}  // namespace quarn::test
