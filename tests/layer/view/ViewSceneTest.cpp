// The view components and the animation runtime components placed by a scene file with their fields, references
// and resources (a skeleton and a model file), UIGyrosCope placed although scripts cannot see it, and the errors
// for fields scene files cannot set and for a damaged skeleton file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ViewScriptSupport.h"
#include "ViewTestSupport.h"
#include "layer/view/ChangeSkeletonSlot.h"
#include "layer/view/GyroDemo.h"
#include "layer/view/MainCameraRotate.h"
#include "layer/view/ShipViewAnimator.h"
#include "layer/view/TouchModelController.h"
#include "layer/view/UIGyrosCope.h"
#include "runtime/anim/AnimService.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/scene/SceneFileError.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/ui/Camera.h"
#include "tests/runtime/anim/AnimTestSupport.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

// Feeds scene JSON through a SceneLoader built on the view registry, then checks the live objects
// or the text of the thrown error. Each test works in a temporary folder that becomes the engine's
// resource root, so the resource names in the JSON resolve to skeleton and model files written
// there. Those files have to exist before a scene text is instantiated. A test that needs a
// damaged file writes it into the same folder first.
class ViewSceneTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The process id and the test name keep the folders apart when several tests or test
        // processes run at the same time.
        root = fs::temp_directory_path() / ("quarn_view_scene_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "chars");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so it is complete before a scene reads it.
        std::ofstream(root / "chars/hero.skeleton.json") << rt::test::skeletonFile().dump();
        std::ofstream(root / "chars/girl.model.json") << rt::test::modelFile().dump();
        engine.resources().setRoot(root.string());
        engine.service<rt::AnimService>();
    }
    void TearDown() override { fs::remove_all(root); }

    // Gives the loader's message, or "<loaded>" when nothing was thrown, so a search for an
    // expected word then fails with a readable text. Only SceneFileError is caught; another
    // exception ends the test as a failure.
    std::string failureOf(const std::string& text) {
        try {
            loader.instantiateText(text, "view.json");
        } catch (const rt::SceneFileError& e) {
            return e.what();
        }
        return "<loaded>";
    }

    fs::path root;
    rt::SceneLoader loader{*viewRegistry()};
};

// References are paths from the scene root and may point forward: ModelView names /UiCam and
// /Girl, which come later in the text. The modelRaycaster reference names just the object, while
// animator also names the component to take from it.
constexpr const char* kScene = R"JSON({
  "format": "quarn-scene",
  "objects": [
    { "name": "Canvas", "components": [ { "class": "UiRect" }, { "class": "Canvas" } ], "children": [
        { "name": "Ship", "components": [ { "class": "UiRect", "fields": { "anchoredPosition": [0, -100] } },
                                          { "class": "ShipViewAnimator" } ] },
        { "name": "ModelView", "components": [ { "class": "UiRect" },
            { "class": "TouchModelController", "fields": { "uicamera": { "ref": "/UiCam" },
              "modelCamera": { "ref": "/ModelCam" }, "modelRaycaster": { "ref": "/Girl" },
              "animator": { "ref": "/Girl", "component": "Model2D" } } } ] },
        { "name": "Upright", "components": [ { "class": "UIGyrosCope" } ] } ] },
    { "name": "Cam", "components": [ { "class": "MainCameraRotate", "fields": { "need_back": true, "reverse_Y": false,
        "xRange": 0.125, "restoreRate": 0.0625, "gyroscope_sphere": { "ref": "/Sphere" } } } ] },
    { "name": "Sphere" },
    { "name": "Rig" },
    { "name": "DemoCam", "components": [ { "class": "GyroDemo", "fields": { "camParent": { "ref": "/Rig" } } } ] },
    { "name": "Hero", "components": [
        { "class": "SkeletonRenderer", "fields": { "skeletonData": { "resource": "chars/hero.skeleton.json" },
                                                    "initialSkinName": "armor" } },
        { "class": "ChangeSkeletonSlot" } ] },
    { "name": "Girl", "components": [
        { "class": "Model2D", "fields": { "modelData": { "resource": "chars/girl.model.json" } } },
        { "class": "ModelRaycaster" } ] },
    { "name": "UiCam", "components": [ { "class": "Camera" } ] },
    { "name": "ModelCam", "components": [ { "class": "Camera" } ] }
  ]
})JSON";

TEST_F(ViewSceneTest, ASceneFilePlacesTheComponentsWithTheirFieldsReferencesAndFiles) {
    loader.instantiateText(kScene, "view.json");
    // The checks wait for one frame so that start-up work is done by then, such as GyroDemo moving
    // itself under the rig.
    frame();
    auto* rotate = engine.findObject("/Cam")->getComponent<MainCameraRotate>();
    ASSERT_NE(rotate, nullptr);
    EXPECT_TRUE(rotate->needBack);
    EXPECT_FALSE(rotate->reverseY);
    // 0.125 and 0.0625 are powers of two, so they pass from JSON to float without rounding.
    EXPECT_FLOAT_EQ(rotate->xRange, 0.125f);
    EXPECT_FLOAT_EQ(rotate->restoreRate, 0.0625f);
    EXPECT_EQ(rotate->gyroscopeSphere.get(), engine.findObject("/Sphere"));
    // The file places DemoCam at the root, so finding it under /Rig shows that it was moved.
    EXPECT_EQ(engine.findObject("/Rig/DemoCam"), engine.findObject("DemoCam")) << "GyroDemo hung it under the rig";

    auto* touch = engine.findObject("/Canvas/ModelView")->getComponent<TouchModelController>();
    EXPECT_EQ(touch->uicamera.get(), engine.findObject("/UiCam")->getComponent<rt::Camera>());
    EXPECT_EQ(touch->modelRaycaster.get(), engine.findObject("/Girl")->getComponent<rt::ModelRaycaster>());
    EXPECT_EQ(touch->animator.get(), engine.findObject("/Girl")->getComponent<rt::Model2D>());
    EXPECT_NE(engine.findObject("/Canvas/Upright")->getComponent<UIGyrosCope>(), nullptr);
    EXPECT_NE(engine.findObject("/Canvas/Ship")->getComponent<ShipViewAnimator>(), nullptr);

    auto* renderer = engine.findObject("/Hero")->getComponent<rt::SkeletonRenderer>();
    // The next lines follow this pointer, so a skeleton that did not load has to stop the test
    // here.
    ASSERT_NE(renderer->skeleton(), nullptr);
    EXPECT_EQ(renderer->skeleton()->skin()->name(), "armor");
    EXPECT_EQ(renderer->geometry().triangleCount(), 3);
    EXPECT_EQ(engine.findObject("/Girl")->getComponent<rt::Model2D>()->drawableCount(), 3);
}

TEST_F(ViewSceneTest, FieldsForScriptsOnlyOrInternalAndADamagedSkeletonFileAreReported) {
    const std::string internal = failureOf(R"JSON({ "format": "quarn-scene", "objects": [ { "name": "Cam",
        "components": [ { "class": "MainCameraRotate", "fields": { "factor": 0.2 } } ] } ] })JSON");
    // The message has to lead a scene's writer to the spot: the file, the object's path and the
    // field.
    EXPECT_NE(internal.find("view.json: object \"/Cam\""), std::string::npos) << internal;
    EXPECT_NE(internal.find("factor"), std::string::npos) << internal;
    EXPECT_NE(failureOf(R"JSON({ "format": "quarn-scene", "objects": [ { "name": "Demo",
        "components": [ { "class": "GyroDemo", "fields": { "speed": 0.5 } } ] } ] })JSON").find("speed"),
              std::string::npos);

    rt::test::Json broken = rt::test::skeletonFile();
    // Only the bone name of the first slot is spoiled; the rest of the file stays valid, so the
    // failure can come from nothing else.
    broken["slots"][0]["bone"] = "tail";
    std::ofstream(root / "chars/broken.skeleton.json") << broken.dump();
    // The capture starts before the load because the reason is split: the exception says that the
    // resource could not be loaded, and only the log names the slot and the missing bone.
    rt::LogCapture log;
    const std::string damaged = failureOf(R"JSON({ "format": "quarn-scene", "objects": [ { "name": "Hero",
        "components": [ { "class": "SkeletonRenderer",
                          "fields": { "skeletonData": { "resource": "chars/broken.skeleton.json" } } } ] } ] })JSON");
    EXPECT_NE(damaged.find("could not be loaded"), std::string::npos) << damaged;
    EXPECT_TRUE(log.contains("broken.skeleton.json: slots[0] \"cape\": there is no bone named \"tail\""));
}

}  // namespace
}  // namespace quarn::test
