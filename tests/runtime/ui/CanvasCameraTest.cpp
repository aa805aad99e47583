/*
 * These tests check how canvases are sized and placed in each render mode, how cameras map between
 * world and screen, and how RectUtility turns a screen point into a point on a rect. The screen
 * starts at 1080 x 1920 pixels with its origin at the bottom left, so its centre is (540, 960).
 * Rects are measured from their pivot, which is why a full-screen rect starts at (-540, -960).
 * Some tests read results straight after setup, while those about following a changed screen or a
 * moved camera run frame() first, since that is when the canvas is placed again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/math/Quaternion.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectUtility.h"

namespace quarn::rt::test {
namespace {

// Adds canvas and camera builders to the shared UI fixture. Both return references to components
// owned by scene objects, so a test must not use one after destroying its object.
class CanvasTest : public UiTest {
protected:
    // Leaving out the camera passes null, which a ScreenSpaceCamera canvas accepts: it is then
    // placed like an overlay.
    Canvas& makeCanvas(CanvasRenderMode mode, Camera* cam = nullptr) {
        SceneObject* o = SceneObject::create("canvas");
        Canvas* c = o->addComponent<Canvas>();
        c->setRenderMode(mode);
        c->setWorldCamera(cam);
        return *c;
    }
    // Cameras are marked main unless told otherwise, and the order of the calls matters where
    // several are made, because Camera::main() picks the first that qualifies.
    Camera& makeCamera(Vector3 position, bool main = true) {
        SceneObject* o = SceneObject::create("camera");
        o->setPosition(position);
        Camera* cam = o->addComponent<Camera>();
        cam->setMainCamera(main);
        return *cam;
    }
};

TEST_F(CanvasTest, OverlayCanvasCoversTheScreenInPixels) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    expectNear(c.uiRect().rect(), Rect(-540, -960, 1080, 1920));
    Vector3 corners[4];
    c.uiRect().getWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right. In an overlay one world unit is one
    // pixel, so the corners are the screen's own.
    expectNear(corners[0], Vector3(0, 0, 0));
    expectNear(corners[2], Vector3(1080, 1920, 0));
}

TEST_F(CanvasTest, RectScaledToNothingContainsNoScreenPoint) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    SceneObject* o = SceneObject::create("flat", c.sceneObject());
    UiRect& r = UiRect::of(*o);
    r.setSizeDelta(Vector2(200, 200));
    // The point is the rect's centre and must hit before the scaling, which shows that the misses
    // below come from the zero scale alone.
    EXPECT_TRUE(RectUtility::rectangleContainsScreenPoint(r, Vector2(540, 960), nullptr));
    o->setLocalScale(Vector3(0, 0, 0));
    // A singular placement must not map every point onto the pivot and so report a hit anywhere.
    for (Vector2 p : {Vector2(540, 960), Vector2(10, 10), Vector2(1000, 1800)}) {
        EXPECT_FALSE(RectUtility::rectangleContainsScreenPoint(r, p, nullptr)) << p.x << "," << p.y;
    }
}

TEST_F(CanvasTest, ScaleFactorShrinksTheCanvasUnitsButNotTheScreenItCovers) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    c.setScaleFactor(2);
    // Two pixels per canvas unit give 1080 / 2 by 1920 / 2 units, while the world corners stay in
    // pixels.
    expectNear(c.uiRect().rect().size(), Vector2(540, 960));
    Vector3 corners[4];
    c.uiRect().getWorldCorners(corners);
    expectNear(corners[2], Vector3(1080, 1920, 0));
    // Both anchors sit at the parent's top right corner, so the child's position shows where that
    // corner lies in pixels.
    UiRect& child = makeRect("child", c.sceneObject(), {10, 10}, {1, 1}, {1, 1});
    expectNear(child.sceneObject()->position(), Vector3(1080, 1920, 0));
}

TEST_F(CanvasTest, RootCanvasFollowsAScreenSizeChangeInTheNextFrame) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    // Anchors from (0, 0) to (1, 1) with no extra size make this rect as large as the canvas, so
    // it shows whether the new size reaches the children too.
    UiRect& full = makeRect("full", c.sceneObject(), {0, 0}, {0, 0}, {1, 1});
    frame();
    engine.settings().screenWidth = 1920;
    engine.settings().screenHeight = 1080;
    frame();
    expectNear(full.rect(), Rect(-960, -540, 1920, 1080));
    expectNear(c.sceneObject()->position(), Vector3(960, 540, 0));
}

TEST_F(CanvasTest, NearestCanvasAndRootCanvas) {
    Canvas& root = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    root.setScaleFactor(3);
    UiRect& panel = makeRect("panel", root.sceneObject());
    Canvas* nested = panel.sceneObject()->addComponent<Canvas>();
    UiRect& leaf = makeRect("leaf", panel.sceneObject());
    // The search starts at the object itself and goes up: the leaf finds the nested canvas before
    // the root, and the root finds itself.
    EXPECT_EQ(Canvas::findFor(*leaf.sceneObject()), nested);
    EXPECT_EQ(Canvas::findFor(*root.sceneObject()), &root);
    EXPECT_EQ(nested->rootCanvas(), &root);
    EXPECT_FALSE(nested->isRootCanvas());
    // A nested canvas reports its root's scale factor and render mode, not values of its own.
    EXPECT_FLOAT_EQ(nested->scaleFactor(), 3.0f);
    EXPECT_EQ(nested->renderMode(), CanvasRenderMode::ScreenSpaceOverlay);
    // A nested canvas lays out like any rect inside its parent.
    expectNear(panel.rect().size(), Vector2(100, 100));
    SceneObject* loose = SceneObject::create("loose");
    EXPECT_EQ(Canvas::findFor(*loose), nullptr);
}

TEST_F(CanvasTest, PerspectiveCameraProjectsToPixelsAndBack) {
    Camera& cam = makeCamera({0, 0, -10});
    // Half the height seen 10 units ahead with a vertical field of view of 60 degrees, about
    // 5.774; the screen's aspect makes half the width about 3.248. A point at (halfW, halfH, 0)
    // therefore lands on the top right pixel corner.
    float halfH = 10.0f * std::tan(30.0f * kDeg2Rad);
    float halfW = halfH * 1080.0f / 1920.0f;
    expectNear(cam.worldToScreenPoint({0, 0, 0}), Vector3(540, 960, 10));
    expectNear(cam.worldToScreenPoint({halfW, halfH, 0}), Vector3(1080, 1920, 10));
    expectNear(cam.worldToViewportPoint({-halfW, 0, 0}), Vector3(0, 0.5f, 10));
    // The z of a screen point is its distance along the camera's forward axis, here 10, and (270,
    // 480) is halfway from the centre to the bottom left.
    expectNear(cam.screenToWorldPoint({270, 480, 10}), Vector3(-halfW / 2, -halfH / 2, 0));

    Ray ray = cam.screenPointToRay({1080, 1920});
    // The ray starts on the near plane, not at the camera, so the distance to the plane z = 0 is
    // -origin.z / direction.z, which this expression reduces to.
    Vector3 onPlane = ray.getPoint((10.0f - (ray.origin.z + 10.0f)) / ray.direction.z);
    expectNear(onPlane, Vector3(halfW, halfH, 0));
    EXPECT_NEAR(ray.origin.z, -10.0f + cam.nearClipPlane(), 1e-3f);
}

TEST_F(CanvasTest, TurnedCameraLooksAlongItsOwnForwardAxis) {
    Camera& cam = makeCamera({0, 0, 0});
    cam.sceneObject()->setRotation(Quaternion::euler(0, 90, 0));  // forward becomes +x
    expectNear(cam.worldToScreenPoint({10, 0, 0}), Vector3(540, 960, 10));
    Ray ray = cam.screenPointToRay({540, 960});
    expectNear(ray.direction, Vector3(1, 0, 0));
}

TEST_F(CanvasTest, OrthographicCameraMapsItsHalfHeightToTheScreenEdge) {
    Camera& cam = makeCamera({1, 2, -10});
    cam.setOrthographic(true);
    cam.setOrthographicSize(5);
    float halfW = 5.0f * 1080.0f / 1920.0f;
    // The size is half the view's height, so the top edge is at y = 2 + 5 = 7. Depth is 40 - (-10)
    // = 50 and does not change x or y, as it would in a perspective view.
    expectNear(cam.worldToScreenPoint({1 + halfW, 7, 40}), Vector3(1080, 1920, 50));
    Ray ray = cam.screenPointToRay({0, 0});
    // Orthographic rays are parallel: the pixel moves the origin, to y = 2 - 5 = -3 at the bottom
    // edge, and leaves the direction alone.
    expectNear(ray.direction, Vector3(0, 0, 1));
    expectNear(ray.origin, Vector3(1 - halfW, -3, -10 + cam.nearClipPlane()));
}

TEST_F(CanvasTest, MainCameraIsTheFirstEnabledCameraMarkedMain) {
    Camera& other = makeCamera({0, 0, 0}, false);
    Camera& first = makeCamera({0, 0, 0}, true);
    Camera& second = makeCamera({0, 0, 0}, true);
    (void)other;
    EXPECT_EQ(Camera::main(), &first);
    // Both a disabled component and an inactive object take a camera out of the choice. The
    // unmarked camera is never a fallback, so the last result is null.
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.sceneObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CanvasTest, OverlayRectPointConversionUsesPixelsAsWorldUnits) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceOverlay);
    UiRect& button = makeRect("button", c.sceneObject(), {200, 100}, {0, 0}, {0, 0});
    // The centre is at (300, 400) and the size is 200 x 100, so the button covers x from 200 to
    // 400 and y from 350 to 450. That puts (210, 360) inside and x = 401 just outside.
    button.setAnchoredPosition({300, 400});
    Vector2 local;
    ASSERT_TRUE(RectUtility::screenPointToLocalPointInRectangle(button, {350, 420}, nullptr, local));
    expectNear(local, Vector2(50, 20));
    EXPECT_TRUE(RectUtility::rectangleContainsScreenPoint(button, {210, 360}, nullptr));
    EXPECT_FALSE(RectUtility::rectangleContainsScreenPoint(button, {401, 420}, nullptr));
    // Without a camera x and y pass through as pixels and z becomes 0.
    expectNear(RectUtility::worldToScreenPoint(nullptr, {12, 34, 56}), Vector3(12, 34, 0));
}

TEST_F(CanvasTest, CameraCanvasStandsInFrontOfItsCameraAndFillsTheView) {
    Camera& cam = makeCamera({0, 0, -10});
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceCamera, &cam);
    c.setPlaneDistance(10);
    expectNear(c.sceneObject()->position(), Vector3(0, 0, 0));
    // The view's height 10 units ahead, about 11.547, divided by 1920 pixels: one canvas unit
    // covers one pixel at that distance.
    float unit = 2.0f * 10.0f * std::tan(30.0f * kDeg2Rad) / 1920.0f;
    expectNear(c.sceneObject()->lossyScale(), Vector3(unit, unit, unit), 1e-6f);

    UiRect& marker = makeRect("marker", c.sceneObject(), {10, 10});
    marker.setAnchoredPosition({100, 200});
    // An offset of (100, 200) canvas units from the centre is the same number of pixels: 540 + 100
    // and 960 + 200.
    expectNear(cam.worldToScreenPoint(marker.sceneObject()->position()), Vector3(640, 1160, 10), 1e-2f);
    Vector2 local;
    ASSERT_TRUE(RectUtility::screenPointToLocalPointInRectangle(c.uiRect(), {640, 1160}, &cam, local));
    expectNear(local, Vector2(100, 200), 1e-2f);
}

TEST_F(CanvasTest, CameraCanvasFollowsItsCameraWhenTheCameraMoves) {
    Camera& cam = makeCamera({0, 0, -10});
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceCamera, &cam);
    frame();
    cam.sceneObject()->setPosition({5, 0, -10});
    cam.sceneObject()->setRotation(Quaternion::euler(0, 90, 0));
    frame();
    // The plane distance is not set here and the expected position shows its default, 100 units
    // along the camera's new forward axis, +x.
    expectNear(c.sceneObject()->position(), Vector3(5 + 100, 0, -10));
    expectNear(c.sceneObject()->rotation() * Vector3::forward(), Vector3(1, 0, 0));
}

TEST_F(CanvasTest, CameraCanvasWithoutCameraIsPlacedLikeAnOverlay) {
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceCamera, nullptr);
    expectNear(c.sceneObject()->position(), Vector3(540, 960, 0));
    EXPECT_EQ(c.worldCamera(), nullptr);
}

TEST_F(CanvasTest, WorldSpaceCanvasIsPlacedByTheSceneAndHitThroughTheCamera) {
    Camera& cam = makeCamera({0, 0, -10});
    Canvas& c = makeCanvas(CanvasRenderMode::WorldSpace);
    UiRect& r = c.uiRect();
    r.setSizeDelta({4, 2});
    c.sceneObject()->setPosition({0, 0, 0});
    frame();
    expectNear(r.rect(), Rect(-2, -1, 4, 2));  // not resized to the screen

    Vector3 screen = cam.worldToScreenPoint({1, 0.5f, 0});
    Vector2 local;
    ASSERT_TRUE(RectUtility::screenPointToLocalPointInRectangle(r, screen.toVector2(), &cam, local));
    expectNear(local, Vector2(1, 0.5f));
    EXPECT_TRUE(RectUtility::rectangleContainsScreenPoint(r, screen.toVector2(), &cam));
    // The rect ends at x = 2, so x = 3 lies on its plane but outside it.
    Vector3 outside = cam.worldToScreenPoint({3, 0, 0});
    EXPECT_FALSE(RectUtility::rectangleContainsScreenPoint(r, outside.toVector2(), &cam));
}

TEST_F(CanvasTest, RayThatMissesTheRectPlaneGivesZero) {
    Camera& cam = makeCamera({0, 0, -10});
    Canvas& c = makeCanvas(CanvasRenderMode::WorldSpace);
    // The canvas lies edge-on to the camera: every ray runs along its plane.
    c.sceneObject()->setRotation(Quaternion::euler(0, 90, 0));
    // Starts at a value other than zero so that the check below proves the failed call wrote to
    // it.
    Vector2 local{7, 7};
    EXPECT_FALSE(RectUtility::screenPointToLocalPointInRectangle(c.uiRect(), {540, 960}, &cam, local));
    expectNear(local, Vector2(0, 0));
    // A canvas behind the camera is not hit either.
    c.sceneObject()->setRotation(Quaternion::identity());
    // The camera at z = -10 looks towards +z, so this plane could only be met at a negative
    // distance.
    c.sceneObject()->setPosition({0, 0, -20});
    EXPECT_FALSE(RectUtility::screenPointToLocalPointInRectangle(c.uiRect(), {540, 960}, &cam, local));
}

TEST_F(CanvasTest, PointConversionSeesACameraMovedInTheSameFrame) {
    Camera& cam = makeCamera({0, 0, -10});
    Canvas& c = makeCanvas(CanvasRenderMode::ScreenSpaceCamera, &cam);
    c.setPlaneDistance(10);
    frame();
    cam.sceneObject()->setPosition({3, 0, -10});
    // No layout phase has run yet: the conversion places the canvas for the camera's new position itself.
    Vector3 world;
    ASSERT_TRUE(RectUtility::screenPointToWorldPointInRectangle(c.uiRect(), {540, 960}, &cam, world));
    // The ray through the screen's centre leaves the camera at x = 3 and meets the canvas plane 10
    // units ahead, at z = 0.
    expectNear(world, Vector3(3, 0, 0));
}

}  // namespace
}  // namespace quarn::rt::test
