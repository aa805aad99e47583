// The per-frame paths allocate nothing once warm: a radar chart rebuilding its mesh every frame, and followers
// on an overlay, a camera and a world-space canvas while the camera moves (so every element really moves).
#include <gtest/gtest.h>

#include <vector>

#include "ChartTestSupport.h"
#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/RadarChart.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::test {
namespace {

TEST_F(ChartTest, ChartAndFollowerFramesAllocateNothingOnceWarm) {
    rt::Camera& cam = makeCamera("camera", {0.5f, 1, -20}, {3, 7, 0});
    rt::SceneObject* unit = rt::SceneObject::create("unit");
    unit->setPosition({2.5f, -1.25f, 35});
    const rt::CanvasRenderMode modes[] = {rt::CanvasRenderMode::ScreenSpaceOverlay,
                                          rt::CanvasRenderMode::ScreenSpaceCamera, rt::CanvasRenderMode::WorldSpace};
    std::vector<FilledBarFollowHelper*> followers;
    for (rt::CanvasRenderMode mode : modes) {
        rt::Canvas& canvas = makeCanvas("canvas", mode, &cam);
        if (mode == rt::CanvasRenderMode::WorldSpace) canvas.owner().setLocalScale({0.05f, 0.05f, 0.05f});
        for (int i = 0; i < 4; ++i) {
            rt::UiRect& bar = makeElement("bar", canvas.owner());
            auto* f = bar.owner().addComponent<FilledBarFollowHelper>();
            f->rect = &bar;
            f->target = unit;
            f->offset = {1.5f * float(i), 40};
            f->startTrace();
            followers.push_back(f);
        }
    }
    rt::Canvas& hud = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    auto* chart = rt::SceneObject::create("chart", &hud.owner())->addComponent<RadarChart>();
    chart->pointCount = 6;
    chart->initPoint();
    chart->setRadarData(1, 0.5f, 0.25f, 1, 0.125f, 0.75f);

    float sway = 0.01f;
    auto frameWithMovingCamera = [&] {
        sway = -sway;
        cam.owner().setPosition(cam.owner().position() + rt::Vector3(sway, 0.5f * sway, 0));
        frame();
    };
    for (int i = 0; i < 5; ++i) frameWithMovingCamera();
    const rt::Vector3 before = followers.back()->owner().localPosition();
    const std::uint64_t rebuilds = chart->rebuildCount();
    startCountingAllocations();
    for (int i = 0; i < 60; ++i) frameWithMovingCamera();
    const std::size_t allocations = stopCountingAllocations();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(chart->rebuildCount(), rebuilds + 60);
    frameWithMovingCamera();  // the camera sways back and forth: it now stands where it did not at `before`
    EXPECT_NE(followers.back()->owner().localPosition(), before) << "the followers really moved";
}

}  // namespace
}  // namespace quarn::test
