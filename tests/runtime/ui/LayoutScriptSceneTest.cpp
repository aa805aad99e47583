// The layout classes as scripts and scene files see them: groups built and tuned from Lua lay out in the next
// frame, bad values raise errors naming the member, and a scene file places a fitted list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ContentSizeFitter.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/VerticalLayoutGroup.h"
#include "runtime/ui/script/UiModule.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {
namespace {

// The tests change something, tick the engine once through frame(), then read the result, because
// rects are laid out during a tick and not when a field is set.
class LayoutScriptSceneTest : public ::testing::Test {
protected:
    rt::Engine engine;
    // Declared after engine, so it is built later and destroyed first, while the engine still
    // exists.
    ScriptHost host{&rt::uiModule};
    void frame() { engine.tick(1.0 / 60.0); }
};

TEST_F(LayoutScriptSceneTest, ScriptsBuildAGridThatLaysOutInTheNextFrame) {
    // grid and cells stay global because later chunks read them; root is local and ends with this
    // chunk. The child and column counts are asserted before a frame has run, so they must not
    // depend on a finished layout. The last assert shows that scripts can see LayoutGroup as a
    // class, yet adding it as a component raises an error.
    host.run(R"LUA(
        local root = SceneObject.New('grid', nil)
        root:AddComponent(UiRect).sizeDelta = Vector2.New(250, 200)
        grid = root:AddComponent(GridLayoutGroup)
        grid.cellSize = Vector2.New(100, 40)
        grid.spacing = Vector2.New(10, 2.5)
        grid.paddingLeft = 3
        grid.constraint = GridConstraint.FixedColumnCount
        grid.constraintCount = 2
        cells = {}
        for i = 1, 3 do
            local c = SceneObject.New('cell', root)
            cells[i] = c:AddComponent(UiRect)
        end
        assert(grid.layoutChildCount == 3 and grid.columnCount == 2)
        assert(LayoutGroup ~= nil and not pcall(function() root:AddComponent(LayoutGroup) end))
    )LUA");
    frame();
    // The expected position is that of the cell's centre, with y negative downward: x is the
    // padding 3 plus half of 100, so 53; y is one row of 40, the gap 2.5 and half of 40, so -62.5.
    host.run(R"LUA(
        local r = cells[3].rect
        assert(r.width == 100 and r.height == 40, r.width .. 'x' .. r.height)
        -- third cell: first column of the second row
        local p = cells[3].anchoredPosition
        assert(math.abs(p.x - (3 + 50)) < 1e-4 and math.abs(p.y - (-(40 + 2.5) - 20)) < 1e-4, tostring(p))
    )LUA");
    EXPECT_NE(host.errorOf("grid.constraintCount = 0").find("constraintCount"), std::string::npos);
    EXPECT_NE(host.errorOf("grid.cellSize = Vector2.New(-1, 1)").find("cellSize"), std::string::npos);
    // A script can assign a plain number to an enum member, so the range has to be checked at run
    // time: 42 here and 7 below name no enum value.
    EXPECT_NE(host.errorOf("grid.childAlignment = 42").find("childAlignment"), std::string::npos);
    EXPECT_NE(host.errorOf("local o = SceneObject.New('f', nil); o:AddComponent(ContentSizeFitter).verticalFit = 7")
                  .find("verticalFit"),
              std::string::npos);
    // The global grid outlives the object it refers to. Once the tick has carried out the
    // destruction, a write through the old handle must raise an error; "<no error>" is what
    // errorOf returns when the chunk succeeds.
    host.run("local o = grid.sceneObject; Object.Destroy(o)");
    frame();
    EXPECT_NE(host.errorOf("grid.spacing = Vector2.New(1, 1)"), "<no error>");
}

TEST_F(LayoutScriptSceneTest, SceneFilesPlaceAFittedListWithAnIgnoredBadge) {
    rt::SceneLoader loader(*rt::registryFor({&rt::uiModule}));
    // Badge sits between A and B, so counting it by mistake would add a second gap of 1.5 and show
    // up in the fitted height.
    auto roots = loader.instantiateText(R"({
      "objects": [
        { "name": "List", "components": [
            { "class": "UiRect", "fields": { "sizeDelta": [180, 10], "pivot": [0.5, 1] } },
            { "class": "VerticalLayoutGroup", "fields": { "paddingTop": 6, "spacing": 1.5,
                                                          "childForceExpandHeight": false,
                                                          "childAlignment": "UpperCenter" } },
            { "class": "ContentSizeFitter", "fields": { "verticalFit": "PreferredSize" } } ],
          "children": [
            { "name": "A", "components": [ { "class": "UiRect" },
                { "class": "LayoutElement", "fields": { "preferredHeight": 20.25 } } ] },
            { "name": "Badge", "components": [ { "class": "UiRect", "fields": { "sizeDelta": [8, 8] } },
                { "class": "LayoutElement", "fields": { "ignoreLayout": true } } ] },
            { "name": "B", "components": [ { "class": "UiRect" },
                { "class": "LayoutElement", "fields": { "preferredHeight": 30 } } ] } ] } ]
    })", "scenes/list.json");
    ASSERT_EQ(roots.size(), 1u);
    frame();
    rt::SceneObject* list = roots[0];
    // The sum is 57.75 and replaces the 10 given in the file; a single tick is enough for the
    // group to measure and the fitter to resize.
    EXPECT_NEAR(list->getComponent<rt::UiRect>()->rect().height, 6 + 20.25 + 1.5 + 30, 1e-4);
    EXPECT_EQ(list->getComponent<rt::VerticalLayoutGroup>()->layoutChildCount(), 2);
    EXPECT_EQ(list->getComponent<rt::ContentSizeFitter>()->verticalFit(), rt::FitMode::PreferredSize);
    // child(1) counts in file order and includes ignored children, unlike layoutChildCount, so
    // this is the badge, still at its own size.
    EXPECT_EQ(list->child(1)->getComponent<rt::UiRect>()->sizeDelta(), rt::Vector2(8, 8));
}

TEST_F(LayoutScriptSceneTest, SceneFilesPlaceAScaledCanvasWithASafeArea) {
    // Given in screen pixels and set before the frame that places the safe area.
    engine.settings().safeAreaTop = 120;
    rt::SceneLoader loader(*rt::registryFor({&rt::uiModule}));
    auto roots = loader.instantiateText(R"({
      "objects": [
        { "name": "Canvas", "components": [
            { "class": "Canvas" },
            { "class": "CanvasScaler", "fields": { "scaleMode": "ScaleWithScreenSize",
                                                   "referenceResolution": [540, 1920], "matchWidthOrHeight": 0.5 } } ],
          "children": [ { "name": "Safe", "components": [ { "class": "UiRect" }, { "class": "SafeAreaRect" } ] } ] } ]
    })", "scenes/canvas.json");
    frame();
    // 1080x1920 against 540x1920: twice as wide, as high; half way between on a logarithmic scale is sqrt(2).
    auto* canvas = roots[0]->getComponent<rt::Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-5f);
    // The rect is in canvas units, so the 1800 pixels left below the inset are divided by the
    // scale factor: 1800 / 1.41421 is about 1272.79.
    rt::Rect safe = roots[0]->child(0)->getComponent<rt::UiRect>()->rect();
    EXPECT_NEAR(safe.height, (1920 - 120) / std::sqrt(2.0f), 1e-2f);
    EXPECT_NE(host.errorOf("SceneObject.New('c', nil):AddComponent(CanvasScaler).matchWidthOrHeight = 2")
                  .find("matchWidthOrHeight"),
              std::string::npos);
}

}  // namespace
}  // namespace quarn::test
