// The screen-space followers with real cameras in the three canvas render modes: the element lands over the
// target's projection (world position in pixels on an overlay canvas for the per-frame follower, the canvas's
// local units otherwise), freezes with StopFloat, is placed when enabled, and the two resolve errors.
#include <gtest/gtest.h>

#include <cmath>

#include "ChartTestSupport.h"
#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/PosConvertHelper.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/RectUtility.h"

namespace quarn::test {
namespace {

constexpr float kPixels = 2e-3f;  // tolerance for screen pixels and canvas units

class FollowerTest : public ChartTest {
protected:
    // The main camera: perspective, 60 degrees high, not turned, so screenOf() can project by hand.
    static constexpr double kCamX = 2, kCamY = 1, kCamZ = -30;

    void SetUp() override {
        ChartTest::SetUp();
        cam = &makeCamera("camera", {float(kCamX), float(kCamY), float(kCamZ)});
        target = rt::SceneObject::create("unit");
        target->setPosition({7.5f, -4.25f, 60});
    }

    // The screen pixels of a world point seen by the unturned main camera, worked out in double.
    static rt::Vector2 screenOf(rt::Vector3 p) {
        const double vx = p.x - kCamX, vy = p.y - kCamY, vz = p.z - kCamZ;
        const double halfH = vz * std::tan(30.0 * 3.14159265358979323846 / 180.0);
        const double halfW = halfH * 1080.0 / 1920.0;
        return {float((vx / halfW * 0.5 + 0.5) * 1080.0), float((vy / halfH * 0.5 + 0.5) * 1920.0)};
    }

    template <class F>
    F& follower(rt::UiRect& element, rt::Canvas* where) {
        F* f = element.owner().addComponent<F>();
        f->rect = &element;
        f->target = target;
        f->targetCamera = cam;
        f->canvas = where;
        f->offset = {-12.5f, 40};
        return *f;
    }

    rt::Camera* cam = nullptr;
    rt::SceneObject* target = nullptr;
};

TEST_F(FollowerTest, OverlayCanvasTheSpecExamplePutsTheElementAtTheScreenPointPlusOffset) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    // The target 25 units in front of the camera that projects to (400, 300).
    const double halfH = 25 * std::tan(3.14159265358979323846 / 6), halfW = halfH * 1080 / 1920;
    target->setPosition({float(kCamX + (400.0 / 1080 - 0.5) * 2 * halfW), float(kCamY + (300.0 / 1920 - 0.5) * 2 * halfH),
                         float(kCamZ + 25)});
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    auto& f = follower<FilledBarFollowHelper>(bar, nullptr);
    f.offset = {0, 40};
    f.startTrace();
    frame();
    EXPECT_TRUE(near3(bar.owner().position(), {400, 340, 0}, kPixels));
}

TEST_F(FollowerTest, BothFollowersPlaceTheElementInEveryCanvasMode) {
    const rt::Vector2 s = screenOf(target->position());
    const rt::Vector3 p = target->position();

    struct Case {
        const char* name;
        rt::CanvasRenderMode mode;
        float scaleFactor;
        rt::Vector3 filledWorld;  // where FilledBarFollowHelper puts the element, in world space (overlay only)
        rt::Vector2 local;        // the canvas-space point of the target, without the offset
    };
    // World space: the canvas stands at (1, 2, 50) scaled 0.1; the camera's ray through the target's screen
    // point meets that plane where the line from the camera to the target does.
    const double k = (50 - kCamZ) / (p.z - kCamZ);
    const rt::Vector2 onPlane(float(kCamX + (p.x - kCamX) * k), float(kCamY + (p.y - kCamY) * k));
    const Case cases[] = {
        {"overlay", rt::CanvasRenderMode::ScreenSpaceOverlay, 2.0f, {s.x - 12.5f, s.y + 40, 0},
         {(s.x - 540) / 2, (s.y - 960) / 2}},
        {"camera", rt::CanvasRenderMode::ScreenSpaceCamera, 1.5f, {}, {(s.x - 540) / 1.5f, (s.y - 960) / 1.5f}},
        {"world", rt::CanvasRenderMode::WorldSpace, 1.0f, {}, {(onPlane.x - 1) / 0.1f, (onPlane.y - 2) / 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Canvas& canvas = makeCanvas(c.name, c.mode, cam, c.scaleFactor);
        if (c.mode == rt::CanvasRenderMode::WorldSpace) {
            canvas.owner().setPosition({1, 2, 50});
            canvas.owner().setLocalScale({0.1f, 0.1f, 0.1f});
        }
        rt::UiRect& bar = makeElement("bar", canvas.owner());
        rt::UiRect& label = makeElement("label", canvas.owner());
        auto& every = follower<FilledBarFollowHelper>(bar, &canvas);
        auto& once = follower<PosConvertHelper>(label, &canvas);
        every.startTrace();
        once.startTrace();
        frame();

        const rt::Vector3 local(c.local.x - 12.5f, c.local.y + 40, 0);
        if (c.mode == rt::CanvasRenderMode::ScreenSpaceOverlay) {
            EXPECT_TRUE(near3(bar.owner().position(), c.filledWorld, kPixels));
        } else {
            EXPECT_TRUE(near3(bar.owner().localPosition(), local, kPixels));
        }
        EXPECT_TRUE(near3(label.owner().localPosition(), local, kPixels));

        // The target moves: the per-frame follower follows on the next frame, the one-shot one stays put.
        target->setPosition(p + rt::Vector3(0.5f, 0.25f, 0));
        const rt::Vector3 barBefore = bar.owner().localPosition();
        frame();
        EXPECT_FALSE(near3(bar.owner().localPosition(), barBefore, 0.1f));
        EXPECT_TRUE(near3(label.owner().localPosition(), local, kPixels));
        target->setPosition(p);
    }
}

TEST_F(FollowerTest, TheElementKeepsUpWhenTheCanvasOrItsParentMoves) {
    // Overlay: the element's world position is the screen point plus offset wherever its parent is.
    rt::Canvas& hud = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::SceneObject* panel = rt::SceneObject::create("panel", &hud.owner());
    rt::UiRect::of(*panel);
    rt::UiRect& bar = makeElement("bar", *panel);
    follower<FilledBarFollowHelper>(bar, &hud);
    const rt::Vector2 s = screenOf(target->position());
    for (rt::Vector3 at : {rt::Vector3(30, -45.5f, 0), rt::Vector3(-210.25f, 80, 3)}) {
        panel->setLocalPosition(at);
        panel->setLocalScale({at.x > 0 ? 1.5f : 0.75f, 1.25f, 1});
        frame();
        EXPECT_TRUE(near3(bar.owner().position(), {s.x - 12.5f, s.y + 40, 0}, kPixels));
    }

    // World space: the canvas turns and moves; the element stays over the target in the canvas's plane.
    rt::Canvas& board = makeCanvas("board", rt::CanvasRenderMode::WorldSpace, cam);
    rt::UiRect& label = makeElement("label", board.owner());
    follower<FilledBarFollowHelper>(label, &board);
    board.owner().setLocalScale({0.05f, 0.05f, 0.05f});
    for (rt::Vector3 euler : {rt::Vector3(0, 0, 0), rt::Vector3(10, -25, 5)}) {
        board.owner().setPosition({-1.5f, 0.5f, 45 + euler.y});
        board.owner().setEulerAngles(euler);
        frame();
        rt::Vector2 want;
        ASSERT_TRUE(rt::RectUtility::screenPointToLocalPointInRectangle(board.uiRect(), s, cam, want));
        EXPECT_TRUE(near3(label.owner().localPosition(), {want.x - 12.5f, want.y + 40, 0}, kPixels));
    }
}

TEST_F(FollowerTest, StopFloatFreezesAtTheTargetButTheCameraStillMovesTheElement) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    auto& f = follower<FilledBarFollowHelper>(bar, &canvas);
    frame();
    const rt::Vector3 frozenAt = target->position();
    f.stopFloat();
    EXPECT_EQ(f.fixedPos(), frozenAt);

    target->setPosition({-20, 15, 90});
    frame();
    const rt::Vector2 s = screenOf(frozenAt);
    EXPECT_TRUE(near3(bar.owner().position(), {s.x - 12.5f, s.y + 40, 0}, kPixels));

    cam->owner().setEulerAngles({0, 4, 0});  // turn the camera a little
    frame();
    const rt::Vector3 turned = cam->worldToScreenPoint(frozenAt);
    EXPECT_TRUE(near3(bar.owner().position(), {turned.x - 12.5f, turned.y + 40, 0}, kPixels));
    EXPECT_GT(std::fabs(turned.x - s.x), 10.0f);

    // Putting the zero vector back follows the target again.
    f.setFixedPos({});
    frame();
    const rt::Vector3 now = cam->worldToScreenPoint(target->position());
    EXPECT_TRUE(near3(bar.owner().position(), {now.x - 12.5f, now.y + 40, 0}, kPixels));
}

TEST_F(FollowerTest, StopFloatAtTheWorldOriginKeepsFollowing) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    auto& f = follower<FilledBarFollowHelper>(bar, &canvas);
    target->setPosition({0, 0, 0});
    f.stopFloat();
    EXPECT_EQ(f.fixedPos(), rt::Vector3::zero());
    target->setPosition({3.25f, -1.5f, 40});
    frame();
    const rt::Vector2 s = screenOf(target->position());
    EXPECT_TRUE(near3(bar.owner().position(), {s.x - 12.5f, s.y + 40, 0}, kPixels));
}

TEST_F(FollowerTest, EnablingPlacesTheElementInTheSameCall) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceCamera, cam);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    auto& f = follower<FilledBarFollowHelper>(bar, &canvas);
    f.setEnabled(false);
    bar.owner().setLocalPosition({0, 0, 0});
    const rt::Vector2 s = screenOf(target->position());
    f.setEnabled(true);
    EXPECT_TRUE(near3(bar.owner().localPosition(), {s.x - 540 - 12.5f, s.y - 960 + 40, 0}, kPixels));

    // Activating the object again places it too, before any frame.
    bar.owner().setActive(false);
    bar.owner().setLocalPosition({0, 0, 0});
    bar.owner().setActive(true);
    EXPECT_TRUE(near3(bar.owner().localPosition(), {s.x - 540 - 12.5f, s.y - 960 + 40, 0}, kPixels));
}

TEST_F(FollowerTest, ATargetBehindTheCameraIsStillProjected) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    rt::UiRect& label = makeElement("label", canvas.owner());
    follower<FilledBarFollowHelper>(bar, &canvas);
    auto& once = follower<PosConvertHelper>(label, &canvas);
    target->setPosition({float(kCamX + 3), float(kCamY + 2), float(kCamZ - 10)});
    frame();
    once.startTrace();
    // Behind the camera the perspective divide turns the point through the centre of the screen.
    const rt::Vector2 s = screenOf(target->position());
    EXPECT_LT(s.x, 540.0f);
    EXPECT_LT(s.y, 960.0f);
    EXPECT_TRUE(near3(bar.owner().position(), {s.x - 12.5f, s.y + 40, 0}, kPixels));
    EXPECT_TRUE(near3(label.owner().position(), {s.x - 12.5f, s.y + 40, 0}, kPixels));
}

TEST_F(FollowerTest, StartTraceResolvesTheMainCameraAndTheNearestCanvasAbove) {
    rt::Canvas& root = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::SceneObject* panel = rt::SceneObject::create("panel", &root.owner());
    rt::Canvas* nested = panel->addComponent<rt::Canvas>();
    rt::UiRect& bar = makeElement("bar", *panel);
    rt::UiRect& label = makeElement("label", *panel);
    auto& every = follower<FilledBarFollowHelper>(bar, nullptr);
    auto& once = follower<PosConvertHelper>(label, nullptr);
    every.targetCamera = nullptr;
    once.targetCamera = nullptr;
    every.startTrace();
    once.startTrace();
    EXPECT_EQ(every.targetCamera.get(), cam);
    EXPECT_EQ(every.canvas.get(), nested);
    EXPECT_EQ(once.targetCamera.get(), cam);
    EXPECT_EQ(once.canvas.get(), nested);

    // A camera that was set is kept, main or not.
    rt::Camera& side = makeCamera("side", {0, 0, -5}, {}, false);
    once.targetCamera = &side;
    once.startTrace();
    EXPECT_EQ(once.targetCamera.get(), &side);
}

TEST_F(FollowerTest, MissingCameraOrCanvasIsLoggedAndNothingMoves) {
    rt::LogCapture log;
    rt::SceneObject* loose = rt::SceneObject::create("loose");  // no canvas anywhere above
    rt::UiRect& bar = makeElement("bar", *loose);
    rt::UiRect& label = makeElement("label", *loose);
    bar.owner().setLocalPosition({5, 6, 0});
    label.owner().setLocalPosition({7, 8, 0});
    auto& every = follower<FilledBarFollowHelper>(bar, nullptr);
    auto& once = follower<PosConvertHelper>(label, nullptr);
    every.startTrace();
    once.startTrace();
    frame();
    EXPECT_EQ(log.count(rt::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains("no canvas in parent"));
    EXPECT_FALSE(log.contains("targetCamera is null"));
    EXPECT_EQ(bar.owner().localPosition(), rt::Vector3(5, 6, 0));  // the frames do nothing without a canvas
    EXPECT_EQ(label.owner().localPosition(), rt::Vector3(7, 8, 0));

    // No main camera: the camera error comes first, though the canvas is still found.
    log.clear();
    cam->setMainCamera(false);
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& other = makeElement("other", canvas.owner());
    other.owner().setLocalPosition({9, 10, 0});
    auto& blind = follower<PosConvertHelper>(other, nullptr);
    blind.targetCamera = nullptr;
    blind.startTrace();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "targetCamera is null");
    EXPECT_EQ(log.entries()[0].level, rt::LogLevel::Error);
    EXPECT_EQ(blind.canvas.get(), &canvas);
    EXPECT_EQ(other.owner().localPosition(), rt::Vector3(9, 10, 0));
}

TEST_F(FollowerTest, WithoutATargetNothingMovesAndStopFloatFails) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    rt::UiRect& label = makeElement("label", canvas.owner());
    auto& every = follower<FilledBarFollowHelper>(bar, &canvas);
    auto& once = follower<PosConvertHelper>(label, &canvas);
    every.target = nullptr;
    once.target = nullptr;
    bar.owner().setLocalPosition({1, 2, 0});
    label.owner().setLocalPosition({3, 4, 0});
    frame();
    once.startTrace();
    EXPECT_EQ(bar.owner().localPosition(), rt::Vector3(1, 2, 0));
    EXPECT_EQ(label.owner().localPosition(), rt::Vector3(3, 4, 0));
    EXPECT_THROW(every.stopFloat(), rt::EngineError);

    // A destroyed target reads as unset; an unset element makes the one-shot placement fail.
    once.target = target;
    once.rect = nullptr;
    EXPECT_THROW(once.startTrace(), rt::EngineError);
}

TEST_F(FollowerTest, TheAuthoringResetTakesTheOwnRect) {
    rt::Canvas& canvas = makeCanvas("hud", rt::CanvasRenderMode::ScreenSpaceOverlay);
    rt::UiRect& bar = makeElement("bar", canvas.owner());
    auto* every = bar.owner().addComponent<FilledBarFollowHelper>();
    auto* once = bar.owner().addComponent<PosConvertHelper>();
    EXPECT_EQ(every->rect.get(), nullptr);
    every->reset();
    once->reset();
    EXPECT_EQ(every->rect.get(), &bar);
    EXPECT_EQ(once->rect.get(), &bar);
}

}  // namespace
}  // namespace quarn::test
