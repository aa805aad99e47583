// A picker wheel set up by a scene file through the layer's registry: its keyframed curve, its references and
// its tunables come from the file, and a script then builds and reads it.
#include <gtest/gtest.h>

#include <string>

#include "UiSceneSupport.h"
#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "runtime/scene/SceneFileError.h"

namespace quarn::test {
namespace {

// A wheel whose curve falls from 0.5 at v = 0 to -0.5 at v = 100 (straight: tangents of -1), and an inactive
// item template beside it.
std::string wheelScene(const std::string& curve, const std::string& items = "[]") {
    // The curve and the item list are pasted in as raw JSON, so a caller can pass a list, null or
    // something malformed. The ids let the wheel refer to itself and to the template, which comes
    // later in the file.
    return R"({ "object": { "name": "Canvas", "components": [ { "class": "Canvas" } ], "children": [
      { "name": "select_tens_place", "id": "wheel", "components": [
          { "class": "UiRect", "fields": { "sizeDelta": [300, 600] } },
          { "class": "Image" },
          { "class": "UIControlScrollFlow", "fields": {
              "Rect": { "ref": "wheel" }, "ItemPre": { "ref": "template" }, "Items": )" + items + R"(,
              "Width": 400, "StartValue": -15, "_anim_speed": 30, "PositionCurve": )" + curve + R"( } } ] },
      { "name": "Template", "id": "template", "active": false, "components": [
          { "class": "UiRect", "fields": { "sizeDelta": [200, 60] } },
          { "class": "UIControlScrollFlowItem" },
          { "class": "TextLabel", "fields": { "raycastTarget": false } } ] } ] } })";
}

// The two keys use the two accepted forms: an object with named members, and an array of time,
// value, in tangent and out tangent. The slope between them is (-0.5 - 0.5) / 1 = -1, equal to the
// tangents, which makes the curve straight.
const char* kStraightCurve = R"({ "keys": [
    { "time": 0, "value": 0.5, "inTangent": -1, "outTangent": -1 },
    [1, -0.5, -1, -1] ] })";

TEST_F(UiSceneTest, AWheelTakesItsCurveAndSettingsFromTheSceneFile) {
    rt::SceneObject* canvas = load(wheelScene(kStraightCurve));
    ASSERT_NE(canvas, nullptr);
    auto* wheel = canvas->find("select_tens_place")->getComponent<UIControlScrollFlow>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->positionCurve.keyCount(), 2);
    EXPECT_FLOAT_EQ(wheel->positionCurve.keys()[1].value, -0.5f);
    // The curve gives 0.5 at the start, and 0.5 times the Width of 400 is 200.
    EXPECT_FLOAT_EQ(wheel->curvePosition(0.0f), 200.0f);
    EXPECT_EQ(wheel->startValue, -15);
    EXPECT_EQ(wheel->glideSpeed, 30);
    bindLua();
    setGlobal("wheel", wheel);
    // The item at 45 reads the curve at 0.45, which gives 0.05, and 0.05 * 400 is the height of 20
    // checked here. Lua counts keys from 1, so keys[2] is the key C++ reads as keys()[1], while
    // CurrentIndex counts from 0.
    run(R"(
        local curve = wheel.PositionCurve
        assert(curve.keyCount == 2 and curve.keys[2].inTangent == -1)
        wheel:Init(472)
        -- StartValue -15 puts the fourth item (k = 3) at 45, the middle: it shows the tens digit.
        assert(wheel.CurrentIndex == 3 and wheel.CurrentItem.v == 45 and wheel:GetCurrentSellectNum() == 7)
        assert(math.abs(wheel.CurrentItem.sceneObject.localPosition.y - 20) < 1e-3)
        assert(#wheel.Items == 10)
    )");
    // A tick with no input must leave the selection where Init put it.
    frame();
    EXPECT_EQ(wheel->currentSelectedNumber(), 7);
}

TEST_F(UiSceneTest, ANullItemsListInTheFileLeavesTheWheelWithoutOne) {
    rt::SceneObject* canvas = load(wheelScene(kStraightCurve, "null"));
    auto* wheel = canvas->find("select_tens_place")->getComponent<UIControlScrollFlow>();
    // A null list is different from an empty one: it counts as not present, and init refuses to
    // build on it.
    EXPECT_FALSE(wheel->items.present());
    EXPECT_THROW(wheel->init(1), rt::EngineError);
}

TEST_F(UiSceneTest, ABadCurveInTheFileNamesTheField) {
    // A key with text for its time, keys that are not a list, and a curve that is not an object at
    // all.
    for (const char* bad : {R"({ "keys": [ { "time": "soon" } ] })", R"({ "keys": 3 })", R"([1, 2])"}) {
        SCOPED_TRACE(bad);
        try {
            load(wheelScene(bad));
            FAIL() << "loaded";
        } catch (const rt::SceneFileError& e) {
            // The message must use the name written in the file, not the C++ member positionCurve.
            // An exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find("field \"PositionCurve\""), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn::test
