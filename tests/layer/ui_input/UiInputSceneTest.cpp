// The pointer and trigger components placed by a scene file: their fields are set through the same registry
// scripts use, with references to other objects of the file, and ClickPoint may be placed although scripts do
// not see it.
#include <gtest/gtest.h>

#include <string>

#include "UiInputScriptSupport.h"
#include "layer/ui/input/ClickAndLongClickAndPointerUpEvent.h"
#include "layer/ui/input/ClickPoint.h"
#include "layer/ui/input/Trigger2DEvent.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneFileError.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/ui/Image.h"

namespace quarn::test {
namespace {

TEST(UiInputSceneTest, SceneFilesSetTheComponentsFieldsAndPlaceClickPoint) {
    rt::Engine engine;
    rt::SceneLoader loader(*uiInputRegistry());
    loader.loadSceneText(R"({
      "objects": [
        { "name": "gate", "components": [
            { "class": "Trigger2DEvent", "fields": { "index": 7 } } ] },
        { "name": "ring", "id": "ring", "active": false,
          "components": [ { "class": "Image", "fields": { "fillAmount": 0.25 } } ] },
        { "name": "button", "components": [
            { "class": "ClickAndLongClickAndPointerUpEvent",
              "fields": { "longPressGameObject": { "ref": "ring" }, "longPressFillImage": { "ref": "ring" } } } ] },
        { "name": "follower", "components": [ { "class": "ClickPoint" } ] }
      ]
    })", "scenes/test.json");

    auto* gate = engine.findObject("gate")->getComponent<Trigger2DEvent>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->index, 7);
    EXPECT_EQ(gate->colliderName, "");

    auto* button = engine.findObject("button")->getComponent<ClickAndLongClickAndPointerUpEvent>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->longPressGameObject.get(), nullptr);
    EXPECT_EQ(button->longPressGameObject->name(), "ring");
    ASSERT_NE(button->longPressFillImage.get(), nullptr);
    EXPECT_FLOAT_EQ(button->longPressFillImage->fillAmount(), 0.25f);

    EXPECT_NE(engine.findObject("follower")->getComponent<ClickPoint>(), nullptr);
}

// colliderName is the scripts' label: scene files cannot set it (scripts can, see Trigger2DEventTest).
TEST(UiInputSceneTest, ASceneFileCannotSetTheTriggersColliderName) {
    rt::Engine engine;
    rt::SceneLoader loader(*uiInputRegistry());
    try {
        loader.loadSceneText(R"({ "objects": [ { "name": "gate", "components": [
            { "class": "Trigger2DEvent", "fields": { "colliderName": "north" } } ] } ] })", "scenes/test.json");
        FAIL() << "the scene set colliderName";
    } catch (const rt::SceneFileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("colliderName"), std::string::npos) << what;
        EXPECT_NE(what.find("cannot be set from a scene file"), std::string::npos) << what;
    }
    EXPECT_EQ(engine.findObject("gate"), nullptr);
}

}  // namespace
}  // namespace quarn::test
