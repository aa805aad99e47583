// The chart and the followers as scene files and scripts see them: a chart laid out from its scene values and
// fed from Lua, scene-only fields kept from scripts, followers set up and started from Lua, and bad arguments
// and destroyed objects reported as Lua errors naming the member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/PosConvertHelper.h"
#include "layer/ui/chart/RadarChart.h"
#include "layer/ui/chart/RadarChartHandler.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/ui/Image.h"

namespace quarn::test {
namespace {

// The five ratios match the five points, and the last is 0 to put a handler in the centre. The
// chart's color differs from _pointColor so that a test can tell which one reaches the mesh. The
// bar names its target by the unit's id and asks for a reset, which fills in its own rect.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "camera", "position": [0, 0, -10],
      "components": [ { "class": "Camera", "fields": { "isMainCamera": true } } ] },
    { "name": "unit", "id": "unit", "position": [1.5, -0.75, 20] },
    { "name": "hud", "components": [ { "class": "Canvas" } ],
      "children": [
        { "name": "chart",
          "components": [
            { "class": "UiRect", "fields": { "sizeDelta": [220, 220] } },
            { "class": "RadarChart",
              "fields": { "_pointCount": 5, "_pointColor": [1, 0.5, 0.25, 1], "_pointSize": [12.5, 7],
                          "_handlerRadio": [1, 0.5, 0.25, 0.75, 0], "color": [0.2, 0.4, 0.6, 0.8] } } ] },
        { "name": "bar",
          "components": [
            { "class": "UiRect" },
            { "class": "FilledBarFollowHelper", "reset": true,
              "fields": { "target": { "ref": "unit" }, "offset": [0, 40] } } ] }
      ] }
  ]
})";

class ChartScriptTest : public ChartTest {
protected:
    // The base set-up comes first because it prepares what the loader and Lua need. The scene is
    // loaded before the globals are set, as they refer to its components, and bindLua must come
    // before any setGlobal. The objects stay alive after the local loader is gone.
    void SetUp() override {
        ChartTest::SetUp();
        rt::SceneLoader loader(*chartRegistry());
        loader.instantiateText(kScene, "chart.json");
        chart = engine.findObject("/hud/chart")->getComponent<RadarChart>();
        bar = engine.findObject("/hud/bar")->getComponent<FilledBarFollowHelper>();
        bindLua();
        setGlobal("chart", chart);
        setGlobal("bar", bar);
    }
    RadarChart* chart = nullptr;
    FilledBarFollowHelper* bar = nullptr;
};

// Handler names count from 0, so Handler1 has the ratio 0.5 and first sits halfway to Point1. Six
// values of 0.5 on five axes do not leave it there: it moves out to Point1 itself, the place for
// ratio 1. Handler2 is then moved by hand for the mesh checks.
TEST_F(ChartScriptTest, TheSceneSetsTheChartAndScriptsLayItOut) {
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->pointCount, 5);
    EXPECT_EQ(chart->pointSize, rt::Vector2(12.5f, 7));
    EXPECT_EQ(chart->handlerRatios, (std::vector<float>{1, 0.5f, 0.25f, 0.75f, 0}));

    // The scene's five ratios place the five handlers; SetRadarData's six then do not fit five axes.
    run(R"(
        chart:InitPoint()
        chart:InitHandlers()
        local h1 = chart.sceneObject:FindChild("Handler1"):GetComponent(UiRect).anchoredPosition
        local p1 = chart.sceneObject:FindChild("Point1"):GetComponent(UiRect).anchoredPosition
        assert(math.abs(h1.x - p1.x * 0.5) < 1e-4 and math.abs(h1.y - p1.y * 0.5) < 1e-4)
        local h4 = chart.sceneObject:FindChild("Handler4"):GetComponent(UiRect).anchoredPosition
        assert(h4.x == 0 and h4.y == 0, "ratio 0 is the centre")
        chart:SetRadarData(0.5, 0.5, 0.5, 0.5, 0.5, 0.5)
        local again = chart.sceneObject:FindChild("Handler1"):GetComponent(UiRect).anchoredPosition
        assert(math.abs(again.x - p1.x) < 1e-4 and math.abs(again.y - p1.y) < 1e-4)
        local image = chart.sceneObject:FindChild("Handler2"):GetComponent(Image)
        assert(image.color.g == 0.5 and not image.raycastTarget)
        handler = chart.sceneObject:FindChild("Handler2"):GetComponent(RadarChartHandler)
        handler:SetPos(Vector2.New(3.5, -8))
        handler:ChangeColor(Color.New(0, 1, 0, 1))
        handler:SetScale(Vector3.New(2, 2, 1))
        handler:SetSize(Vector2.New(4, 4))
        handler:SetParent(chart.sceneObject)
    )");
    // The mesh is read after a frame, so that it has been rebuilt from the handlers' latest
    // places.
    frame();
    const rt::UiMesh& mesh = chart->mesh();
    ASSERT_EQ(mesh.vertexCount(), 5);
    // Five corners with no extra centre vertex are covered by 5 - 2 = 3 triangles.
    EXPECT_EQ(mesh.triangleCount(), 3);
    // Vertex 2 follows Handler2 to the place the script gave it, so the mesh is built from where
    // the handlers stand and not from the ratios.
    EXPECT_EQ(mesh.vertices[2].position, rt::Vector3(3.5f, -8, 0));
    // The colour is the chart's own, neither _pointColor nor the green that the script gave to
    // Handler2.
    EXPECT_EQ(mesh.vertices[2].color, rt::toColor32(rt::Color(0.2f, 0.4f, 0.6f, 0.8f)));
    // Five points and five handlers. Setting Handler2's parent to the chart it already belongs to
    // adds no child.
    EXPECT_EQ(chart->owner().childCount(), 10);
}

TEST_F(ChartScriptTest, SceneOnlyFieldsAreHiddenFromScripts) {
    for (const char* field : {"_pointCount", "_points", "_pointSize", "_pointSprite", "_pointColor",
                              "_handlerRadio", "_handlers"}) {
        SCOPED_TRACE(field);
        // Reading may give nil or raise an error, and both count as hidden. Only a real value
        // trips the assert and puts "readable" in the text.
        const std::string read = errorOf(std::string("local v = chart.") + field + " assert(v == nil, 'readable')");
        EXPECT_EQ(read.find("readable"), std::string::npos) << read;
        // Writing is stricter than reading and must raise an error.
        EXPECT_NE(errorOf(std::string("chart.") + field + " = 1"), "");
    }
    // The attempt to write 1 must have left the scene's value alone.
    EXPECT_EQ(chart->pointCount, 5);
    // The followers' frozen position is not a script field either.
    EXPECT_NE(errorOf("bar.fixed_pos = Vector3.New(1, 2, 3)"), "");
    EXPECT_EQ(bar->fixedPos(), rt::Vector3::zero());
}

TEST_F(ChartScriptTest, ScriptsSetUpAndStartTheFollowers) {
    // The scene's reset took the bar's own rect; StartTrace finds the main camera and the canvas.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rect.get(), bar->owner().getComponent<rt::UiRect>());
    run(R"(
        bar:StartTrace()
        assert(bar.targetCamera == Camera.main and bar.canvas ~= nil)
        assert(bar.offset.y == 40 and bar.target.name == "unit")
        label = SceneObject.New("label", bar.canvas.sceneObject)
        label:AddComponent(UiRect)
        once = label:AddComponent(PosConvertHelper)
        once.rect = label:GetComponent(UiRect)
        once.target = bar.target
        once.offset = Vector2.New(-2.5, 6)
        once:StartTrace()
        bar:StopFloat()
    )");
    frame();
    const rt::Vector3 s = rt::Camera::main()->worldToScreenPoint({1.5f, -0.75f, 20});
    // The bar's world position is the target's screen point itself, with the offset's 40 added to
    // y and z at 0.
    EXPECT_TRUE(near3(bar->owner().position(), {s.x, s.y + 40, 0}, 2e-3f));
    // StopFloat took the target's world position at the moment of the call.
    EXPECT_EQ(bar->fixedPos(), rt::Vector3(1.5f, -0.75f, 20));
    rt::SceneObject* label = engine.findObject("/hud/label");
    ASSERT_NE(label, nullptr);
    // The label is checked by its local position, which has another origin: 540 and 960 come off
    // the screen point before the offset of -2.5 and 6 is added.
    EXPECT_TRUE(near3(label->localPosition(), {s.x - 540 - 2.5f, s.y - 960 + 6, 0}, 2e-3f));
}

TEST_F(ChartScriptTest, BadArgumentsAndDestroyedObjectsGiveLuaErrorsNamingTheMember) {
    run("handler = chart.sceneObject:AddComponent(RadarChartHandler)");
    // A piece of script and a fragment its error must contain; the wording around the fragment is
    // left free.
    struct Case {
        const char* code;
        const char* says;
    };
    // The cases cover too few arguments, a wrong type in a given place, nil for a value, and
    // fields set to the wrong kind of value or component. Where an argument number is expected it
    // counts from 1 and leaves out the object before the colon, so 'six' is #6.
    const Case cases[] = {
        {"chart:SetRadarData(1, 2, 3)", "'SetRadarData'"},
        {"chart:SetRadarData(1, 2, 3, 4, 5, 'six')", "bad argument #6 to 'SetRadarData'"},
        {"handler:SetPos('left')", "bad argument #1 to 'SetPos'"},
        {"handler:SetScale(Vector2.New(1, 1))", "bad argument #1 to 'SetScale'"},
        {"handler:ChangeColor(nil)", "'ChangeColor'"},
        {"bar.offset = 5", "bad value for 'offset' of FilledBarFollowHelper"},
        {"bar.target = Vector3.New(1, 2, 3)", "'target'"},
        {"bar.targetCamera = bar", "'targetCamera'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string e = errorOf(c.code);
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
    }

    // The chart's own object has no Image-less handler problem, but a bare object does.
    run("bare = SceneObject.New('bare', nil):AddComponent(RadarChartHandler)");
    // The nil sprite is not what fails here: the error must speak of the absent Image.
    const std::string styled = errorOf("bare:ChangeSprite(nil)");
    EXPECT_NE(styled.find("RadarChartHandler.ChangeSprite"), std::string::npos) << styled;
    EXPECT_NE(styled.find("has no Image"), std::string::npos) << styled;
    // Clearing the target is allowed by itself. The error has to come from StopFloat, which then
    // has no position to freeze.
    const std::string frozen = errorOf("bar.target = nil bar:StopFloat()");
    EXPECT_NE(frozen.find("FilledBarFollowHelper.StopFloat"), std::string::npos) << frozen;

    // Only the components are destroyed, while the Lua globals still refer to them, so the calls
    // below go through references whose target is gone.
    engine.destroyNow(bar);
    engine.destroyNow(chart);
    const std::string gone = errorOf("bar:StartTrace()");
    EXPECT_NE(gone.find("FilledBarFollowHelper.StartTrace"), std::string::npos) << gone;
    EXPECT_NE(gone.find("destroyed"), std::string::npos) << gone;
    EXPECT_NE(errorOf("chart:InitPoint()").find("RadarChart.InitPoint"), std::string::npos);
    // Field reads are checked like method calls: a dead component gives an error and not an old
    // value.
    EXPECT_NE(errorOf("local x = bar.offset").find("destroyed"), std::string::npos);
    // A script may see the dead reference as equal to nil or as an invalid object; either is
    // accepted.
    run("assert(bar == nil or not Object.IsValid(bar))");
}

}  // namespace
}  // namespace quarn::test
