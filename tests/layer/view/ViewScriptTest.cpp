// The view components as scripts see them: the members under their script names and nothing else, the drag-step
// event with two floats, hitaction taking a Lua function, ChangeSlotWithSpriteName with a texture, the skeleton
// and model classes, and errors that name the member.
#include <gtest/gtest.h>

#include <memory>

#include "ViewScriptSupport.h"
#include "ViewTestSupport.h"
#include "layer/view/GyroDemo.h"
#include "layer/view/MainCameraRotate.h"
#include "layer/view/ShipViewControl.h"
#include "layer/view/TouchModelController.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Texture.h"
#include "tests/runtime/anim/AnimTestSupport.h"

namespace quarn::test {
namespace {

// Drives the components through Lua snippets and reads the outcome back with text, number and
// errorOf. Globals set by one snippet stay for the later ones of the same test, so the snippets
// depend on their order, while locals end with their snippet. C++ objects such as skeleton data
// and textures are handed to Lua as globals by plain pointer and stay owned by the test body.
// Frames are run by hand between snippets where a component has to do its own work first.
class ViewScriptTest : public ViewTest {
protected:
    // As a member of the derived fixture, the Lua state is destroyed before the engine that
    // ViewTest holds.
    ViewScriptHost host;
};

TEST_F(ViewScriptTest, TheShipPanelsOperationsAndTheControlsDragEventReachScripts) {
    host.run(R"LUA(
        panel = SceneObject.New('Ship', nil)
        panel:AddComponent(UiRect).anchoredPosition = Vector2.New(0, -100)
        ship = panel:AddComponent(ShipViewControl)
        steps = {}
        ship.onDrag:AddListener(function(x, y) steps[#steps + 1] = x .. ',' .. y end)
    )LUA");
    // A frame passes between adding the component and its first operation, so its first-frame work
    // is over when GoToFinalPos is called.
    frame();
    host.run(R"LUA(
        ship:GoToFinalPos()
        local e = PointerEvent.New()
        e.delta = Vector2.New(2.5, -0.75)
        ship:OnBeginDrag(e)
        ship:OnDrag(e)
        ship:OnEndDrag(e)
        ship:SetScale(1)
        ship:PlayReverseAni()
        ship:PlayViewAni()
    )LUA");
    // 2.5 and -0.75 are exact in binary, so the text joined in Lua can be compared exactly.
    EXPECT_EQ(host.text("steps[1]"), "2.5,-0.75");
    // One step for three pointer calls: the begin and the end of the drag do not raise onDrag.
    EXPECT_EQ(host.number("#steps"), 1);
    // No frame has run since GoToFinalPos, so the panel still has x = 200 and scale 2.5, although
    // SetScale(1) and both Play calls came after it.
    EXPECT_EQ(host.number("panel:GetComponent(UiRect).anchoredPosition.x"), 200);
    EXPECT_NEAR(host.number("panel.localScale.x"), 2.5, 1e-6);

    host.run("other = ScriptEvent_float_float.New() ship.onDrag = other got = 0 "
             "other:AddListener(function(x, y) got = got + x end) ship:OnDrag(PointerEvent.New())");
    // The earlier OnDrag passed an untouched event and this one passes x = 4, so a total of 4 also
    // shows that a new event starts with an x delta of 0.
    host.run("local e = PointerEvent.New() e.delta = Vector2.New(4, 0) ship:OnDrag(e)");
    EXPECT_EQ(host.number("got"), 4) << "an assigned event shares its listeners";

    EXPECT_NE(host.errorOf("ship:SetScale('big')").find("SetScale"), std::string::npos);
    EXPECT_NE(host.errorOf("ship:OnDrag(nil)").find("OnDrag"), std::string::npos);
    EXPECT_NE(host.errorOf("return ship.aniTotalTime").find("aniTotalTime"), std::string::npos)
        << "the panel's state is not for scripts";
    // Adding the animator to an object without a UiRect works; only the operation that needs the
    // rectangle fails.
    host.run("animator = SceneObject.New('Bare', nil):AddComponent(ShipViewAnimator)");
    EXPECT_NE(host.errorOf("animator:GoToFinalPos()").find("has no UiRect"), std::string::npos);
}

TEST_F(ViewScriptTest, TheGyroscopeComponentsShowTheirFieldsUnderTheirScriptNamesOnly) {
    // The limits around 0.05 and 0.03 are needed because the fields are floats and Lua compares
    // doubles: 0.05 stored as a float is not the double 0.05.
    host.run(R"LUA(
        cam = SceneObject.New('Cam', nil)
        rotate = cam:AddComponent(MainCameraRotate)
        assert(rotate.need_back == false and rotate.reverse_X == true and rotate.reverse_Y == true)
        assert(rotate.need_reverse == false and rotate.gyroscope_sphere == nil)
        assert(math.abs(rotate.restoreRate - 0.05) < 1e-7 and math.abs(rotate.xRange - 0.05) < 1e-7)
        assert(math.abs(rotate.yRange - 0.03) < 1e-7)
        assert(rotate.vertRotateRateScale == 1 and rotate.horiRotateRateScale == 1)
        rotate.need_back = true
        rotate.reverse_X = false
        rotate.gyroscope_sphere = cam
        rotate.xRange = 0.125
        demo = SceneObject.New('Demo', nil):AddComponent(GyroDemo)
        demo.camParent = cam
    )LUA");
    host.run("assert(rotate.need_back and not rotate.reverse_X and rotate.gyroscope_sphere == cam)");
    host.run("assert(demo.camParent == cam)");
    // Reading a hidden member has to raise an error; a silent nil would leave errorOf with "<no
    // error>" and fail the check.
    for (const char* hidden : {"rotate.factor", "rotate.maxRotateRate", "rotate.initRotation", "demo.speed",
                               "demo.quatMult"}) {
        SCOPED_TRACE(hidden);
        EXPECT_NE(host.errorOf(std::string("return ") + hidden), "<no error>");
    }
    // rawget goes past a metatable on the globals table, so the lookup itself cannot raise an
    // error.
    EXPECT_EQ(host.text("rawget(_G, 'UIGyrosCope')"), "nil") << "placed by scene files only";
}

TEST_F(ViewScriptTest, ScriptsChangeASkeletonSlotAndHearWhichModelPartATapHit) {
    // The test body owns the data and the texture, while the renderer and Lua get bare pointers,
    // so both have to live until the last script has run.
    auto data = rt::SkeletonData::parse(rt::test::skeletonFile().dump(), "hero.skeleton.json", nullptr);
    rt::Texture texture(32, 64);
    texture.setName("portrait");
    rt::SceneObject* hero = rt::SceneObject::create("Hero");
    hero->addComponent<rt::SkeletonRenderer>()->setSkeletonData(data.get());
    host.setGlobal("heroData", data.get());
    host.setGlobal("portrait", &texture);
    // Passing true gives the changed slot the mirror shader and leaves the head slot on the
    // default one. An unknown slot name yields an empty attachment name instead of an error, and a
    // nil texture is accepted.
    host.run(R"LUA(
        hero = SceneObject.Find('Hero')
        local renderer = hero:GetComponent(SkeletonRenderer)
        assert(renderer.skeletonData == heroData)
        assert(table.concat(heroData.skinNames, ',') == 'default,armor')
        assert(table.concat(heroData.slotNames, ',') == 'cape,head')
        change = hero:AddComponent(ChangeSkeletonSlot)
        change:ChangeSlotWithSpriteName('armor', 'cape', portrait, true)
        assert(renderer.skinName == 'armor')
        assert(renderer:GetAttachmentName('cape') == 'cape')
        assert(renderer:GetAttachmentShader('cape') == 'Sprites/Mirror', renderer:GetAttachmentShader('cape'))
        assert(renderer:GetAttachmentTexture('cape') == portrait)
        assert(renderer:GetAttachmentShader('head') == 'Sprites/Default')
        assert(renderer:GetAttachmentName('tail') == '')
        assert(renderer.triangleCount == 3)
        change:ChangeSlotWithSpriteName('default', 'cape', nil, false)
    )LUA");
    EXPECT_NE(host.errorOf("change:ChangeSlotWithSpriteName('gold', 'cape', portrait, true)").find("no skin named"),
              std::string::npos);
    EXPECT_NE(host.errorOf("change:ChangeSlotWithSpriteName('armor', 'cape', 5, true)").find("ChangeSlotWithSpriteName"),
              std::string::npos);

    auto model = rt::ModelData::parse(rt::test::modelFile().dump(), "girl.model.json");
    host.setGlobal("girlData", model.get());
    // With an orthographic size of 10, half the screen height of 960 pixels covers 10 units, so
    // one unit is 96 pixels. The tap therefore lies 0.25 units right of the middle and 2.75 above
    // it, where Body and Head overlap; a limit of 1 keeps one of the two hits. Of the two
    // triggers, only 'Head' reaches hitaction.
    host.run(R"LUA(
        local girl = SceneObject.New('Girl', nil)
        girl.position = Vector3.New(0, 0, 10)
        girl:AddComponent(Model2D).modelData = girlData
        local raycaster = girl:AddComponent(ModelRaycaster)
        assert(table.concat(girl:GetComponent(Model2D).drawableNames, ',') == 'Body,Head,Halo')
        local eye = SceneObject.New('Eye', nil):AddComponent(Camera)
        eye.orthographic = true
        eye.orthographicSize = 10
        local hit = raycaster:Raycast(eye, Vector2.New(540 + 96 * 0.25, 960 + 96 * 2.75))
        assert(#hit == 2 and hit[1] == 'Body' and hit[2] == 'Head', table.concat(hit, ','))
        assert(#raycaster:Raycast(eye, Vector2.New(540 + 96 * 0.25, 960 + 96 * 2.75), 1) == 1)

        local view = SceneObject.New('View', nil)
        view:AddComponent(UiRect)
        touch = view:AddComponent(TouchModelController)
        touch.modelRaycaster = raycaster
        touch.modelCamera = eye
        touch.animator = girl:GetComponent(Model2D)
        heard = {}
        touch.hitaction = function(area) heard[#heard + 1] = area end
        touch:SetTrigger('Head')
        touch:SetTrigger('0')
        assert(#heard == 1 and heard[1] == 'Head')
        assert(touch.uicamera == nil and touch.modelCamera == eye)
    )LUA");
    EXPECT_NE(host.errorOf("raycaster = SceneObject.Find('Girl'):GetComponent(ModelRaycaster) "
                           "raycaster:Raycast(SceneObject.Find('Eye'):GetComponent(Camera), Vector2.New(0, 0), 99)")
                  .find("maxHits must be 0 to 32"),
              std::string::npos);
    // Only the girl is destroyed. The controller sits on another object and stays alive, so its
    // reference to the raycaster is what the call goes through.
    host.run("Object.Destroy(SceneObject.Find('Girl'))");
    frame();
    EXPECT_NE(host.errorOf("touch.modelRaycaster:Raycast(touch.modelCamera, Vector2.New(0, 0))"), "<no error>")
        << "a destroyed raycaster is an error, not a crash";
}

TEST_F(ViewScriptTest, ScriptsInjectTheGyroscopeThatTheComponentsRead) {
    host.run(R"LUA(
        cam = SceneObject.New('Cam', nil)
        rotate = cam:AddComponent(MainCameraRotate)
        rotate.gyroscope_sphere = cam
        Input.InjectGyroAttitude(0, 0, 0.6, 0.8)
    )LUA");
    frame();
    // Neither the test nor its script switches the gyroscope on.
    EXPECT_TRUE(gyro().enabled());
    // The sign of w is checked too: the negated quaternion is the same rotation but would fail
    // here.
    host.run(R"LUA(
        local r = cam.localRotation
        -- (0, 0, 0.6, 0.8) x (0, 0, 1, 0) = (0, 0, 0.8, -0.6)
        assert(math.abs(r.z - 0.8) < 1e-6 and math.abs(r.w + 0.6) < 1e-6, r.z .. ' ' .. r.w)
    )LUA");
}

}  // namespace
}  // namespace quarn::test
