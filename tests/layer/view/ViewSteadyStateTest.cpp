// The view components' and the animation runtimes' frames allocate nothing once warm: the ship panel animating
// back and forth, the gyroscope components under fresh readings every frame, taps on a model, a skeleton whose
// slots change every frame rebuilding its world geometry and its UI mesh. Counted over the whole process
// (operator new), so the engine's own frame work counts too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewTestSupport.h"
#include "layer/view/GyroDemo.h"
#include "layer/view/MainCameraRotate.h"
#include "layer/view/ShipViewAnimator.h"
#include "layer/view/TouchModelController.h"
#include "layer/view/UIGyrosCope.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/anim/SkeletonGraphic.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "tests/support/AllocationCounter.h"
#include "tests/runtime/anim/AnimTestSupport.h"

namespace quarn::test {
namespace {

template <class Fn>
std::size_t allocationsOf(Fn&& fn) {
    startCountingAllocations();
    fn();
    return stopCountingAllocations();
}

TEST_F(ViewTest, ViewFramesAllocateNothingOnceWarm) {
    ASSERT_GT(allocationsOf([] {
        int* volatile probed = new int(1);  // volatile: an optimiser may not drop this allocation
        delete probed;
    }), 0u) << "the counter sees this program's allocations";

    auto* ship = makePanel("Ship", {0, -100}).addComponent<ShipViewAnimator>();
    rt::SceneObject* cam = rt::SceneObject::create("Cam");
    auto* rotate = cam->addComponent<MainCameraRotate>();
    rotate->needBack = true;
    rt::SceneObject* rig = rt::SceneObject::create("Rig");
    rt::SceneObject::create("Demo")->addComponent<GyroDemo>()->camParent = rig;
    rt::SceneObject::create("Upright")->addComponent<UIGyrosCope>();

    auto skeletonData = rt::SkeletonData::parse(rt::test::skeletonFile().dump(), "hero.skeleton.json", nullptr);
    auto* renderer = rt::SceneObject::create("Hero")->addComponent<rt::SkeletonRenderer>();
    renderer->setSkeletonData(skeletonData.get());
    auto* graphic = rt::SceneObject::create("HeroUi")->addComponent<rt::SkeletonGraphic>();
    graphic->setSkeletonData(skeletonData.get());

    auto modelData = rt::ModelData::parse(rt::test::modelFile().dump(), "girl.model.json");
    rt::SceneObject* girl = rt::SceneObject::create("Girl");
    girl->setPosition({0, 0, 10});
    girl->addComponent<rt::Model2D>()->setModelData(modelData.get());
    auto* eye = rt::SceneObject::create("Eye")->addComponent<rt::Camera>();
    eye->setOrthographic(true);
    eye->setOrthographicSize(10);
    rt::SceneObject* canvas = rt::SceneObject::create("Canvas");
    canvas->addComponent<rt::Canvas>()->setRenderMode(rt::CanvasRenderMode::ScreenSpaceCamera);
    canvas->getComponent<rt::Canvas>()->setWorldCamera(eye);
    rt::SceneObject* view = rt::SceneObject::create("View", canvas);
    rt::UiRect& r = rt::UiRect::of(*view);
    r.setAnchorMin({0, 0});
    r.setAnchorMax({0, 0});
    r.setPivot({0, 0});
    r.setSizeDelta({1080, 1920});
    r.setAnchoredPosition({0, 0});
    auto* touch = view->addComponent<TouchModelController>();
    touch->uicamera = eye;
    touch->modelCamera = eye;
    touch->modelRaycaster = girl->addComponent<rt::ModelRaycaster>();
    int heard = 0;
    touch->hitaction = rt::ScriptCallback<std::string>([&heard](const std::string&) { ++heard; });

    int frameNo = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++frameNo) {
            const float t = 0.01f * static_cast<float>(frameNo % 97);
            input().injectGyroRotationRateUnbiased({10.0f * std::sin(t * 7), 3.0f * std::cos(t * 5), 0});
            input().injectGyroAttitude(Quaternion::euler(30 * t, 60 * t, -20 * t));
            if (frameNo % 80 == 0) ship->playViewAni();
            if (frameNo % 80 == 40) ship->playReverseAni();
            if (frameNo % 10 == 0) input().injectMouseDown(0, {540 + 24, 960 + 264});  // on the head
            if (frameNo % 10 == 1) input().injectMouseUp(0, {540 + 24, 960 + 264});
            // A slot shown and hidden in turn makes both skeletons rebuild.
            for (rt::Skeleton* s : {renderer->skeleton(), graphic->skeleton()}) {
                rt::Slot& cape = *s->findSlot("cape");
                cape.setAttachment(frameNo % 2 ? nullptr : s->getAttachment(0, "cape"));
            }
            frame();
        }
    };
    run(200);
    ASSERT_GT(heard, 10);
    const int heardBefore = heard;
    EXPECT_EQ(allocationsOf([&] { run(400); }), 0u);
    EXPECT_GT(heard, heardBefore) << "the taps went on being heard";
    EXPECT_GT(graphic->rebuildCount(), 400u);
}

}  // namespace
}  // namespace quarn::test
