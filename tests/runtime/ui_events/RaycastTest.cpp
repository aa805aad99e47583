#include <gtest/gtest.h>

#include <functional>

#include "EventTestSupport.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/events/UiRaycaster.h"

namespace quarn::rt::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(UiEventTest, RaycastListsHitsTopmostFirstInDrawOrder) {
    Canvas& canvas = makeCanvas();
    SceneObject& a = makeImage("a", canvas.owner(), 0, 0, 200, 200);
    makeImage("a1", a, 50, 50, 100, 100);
    makeImage("b", canvas.owner(), 100, 100, 200, 200);

    auto hits = raycast({120, 120});
    EXPECT_EQ(names(hits), (Names{"b", "a1", "a"}));  // later sibling above, child above its parent
    for (int i = 0; i < int(hits.size()); ++i) EXPECT_EQ(hits[i].index, i);
    EXPECT_EQ(hits[0].screenPosition, Vector2(120, 120));
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_FALSE(hits[0].eventCamera.get());
    EXPECT_EQ(hits[0].canvas.get(), &canvas);

    EXPECT_EQ(names(raycast({20, 20})), (Names{"a"}));
    EXPECT_EQ(names(raycast({250, 250})), (Names{"b"}));
    EXPECT_TRUE(raycast({500, 500}).empty());
}

TEST_F(UiEventTest, RaycastOrdersCanvasesBySortingOrderThenSceneOrder) {
    Canvas& high = makeCanvas("high", 5);
    Canvas& low = makeCanvas("low", 0);
    Canvas& lowLater = makeCanvas("lowLater", 0);
    makeImage("inHigh", high.owner(), 0, 0, 100, 100);
    makeImage("inLow", low.owner(), 0, 0, 100, 100);
    makeImage("inLowLater", lowLater.owner(), 0, 0, 100, 100);

    EXPECT_EQ(names(raycast({50, 50})), (Names{"inHigh", "inLowLater", "inLow"}));
    high.setSortingOrder(-1);
    EXPECT_EQ(names(raycast({50, 50})), (Names{"inLowLater", "inLow", "inHigh"}));
    // A disabled canvas hides its graphics from the pointer.
    lowLater.setEnabled(false);
    EXPECT_EQ(names(raycast({50, 50})), (Names{"inLow", "inHigh"}));
}

// One graphic under a viewport (screen 100..300 both ways) that sticks out to the left of it; each case changes
// one thing and says whether the point still hits the graphic.
struct FilterCase {
    const char* name;
    std::function<void(SceneObject& root, SceneObject& viewport, SceneObject& item)> change;
    Vector2 point;
    bool hits;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class UiRaycastFilterTest : public UiEventTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(UiRaycastFilterTest, HonoursTargetsMasksFadersAndActivity) {
    const FilterCase& c = GetParam();
    Canvas& canvas = makeCanvas();
    SceneObject& root = makeBox("root", canvas.owner(), 0, 0, 1080, 1920);
    SceneObject& viewport = makeImage("viewport", root, 100, 100, 200, 200);
    SceneObject& item = makeImage("item", viewport, -100, 10, 300, 50);  // screen x 0..300, y 110..160
    c.change(root, viewport, item);
    auto hits = raycast(c.point);
    bool found = false;
    for (const RaycastResult& r : hits) found = found || r.object.get() == &item;
    EXPECT_EQ(found, c.hits) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRaycastFilterTest,
    ::testing::Values(
        FilterCase{"plain", [](SceneObject&, SceneObject&, SceneObject&) {}, {50, 120}, true},
        FilterCase{"raycast target off",
                   [](SceneObject&, SceneObject&, SceneObject& i) { i.getComponent<Image>()->setRaycastTarget(false); },
                   {150, 120}, false},
        FilterCase{"graphic disabled",
                   [](SceneObject&, SceneObject&, SceneObject& i) { i.getComponent<Image>()->setEnabled(false); },
                   {150, 120}, false},
        FilterCase{"object inactive", [](SceneObject&, SceneObject&, SceneObject& i) { i.setActive(false); },
                   {150, 120}, false},
        FilterCase{"ancestor inactive", [](SceneObject& r, SceneObject&, SceneObject&) { r.setActive(false); },
                   {150, 120}, false},
        FilterCase{"rect mask clips outside",
                   [](SceneObject&, SceneObject& v, SceneObject&) { v.addComponent<RectMask>(); }, {50, 120}, false},
        FilterCase{"rect mask lets inside through",
                   [](SceneObject&, SceneObject& v, SceneObject&) { v.addComponent<RectMask>(); }, {150, 120}, true},
        FilterCase{"rect mask switched off",
                   [](SceneObject&, SceneObject& v, SceneObject&) { v.addComponent<RectMask>()->setEnabled(false); },
                   {50, 120}, true},
        FilterCase{"rect mask on the graphic's own object clips it",
                   [](SceneObject&, SceneObject&, SceneObject& i) {
                       i.addComponent<RectMask>();
                       UiRect::of(i).setSizeDelta({100, 50});
                   },
                   {150, 120}, false},
        FilterCase{"stencil mask clips outside",
                   [](SceneObject&, SceneObject& v, SceneObject&) { v.addComponent<Mask>(); }, {50, 120}, false},
        FilterCase{"stencil mask lets inside through",
                   [](SceneObject&, SceneObject& v, SceneObject&) { v.addComponent<Mask>(); }, {150, 120}, true},
        FilterCase{"fader not blocking raycasts",
                   [](SceneObject& r, SceneObject&, SceneObject&) {
                       r.addComponent<GroupFader>()->setBlocksRaycasts(false);
                   },
                   {150, 120}, false},
        FilterCase{"fader not blocking but disabled",
                   [](SceneObject& r, SceneObject&, SceneObject&) {
                       auto* f = r.addComponent<GroupFader>();
                       f->setBlocksRaycasts(false);
                       f->setEnabled(false);
                   },
                   {150, 120}, true},
        FilterCase{"fader ignoring parent groups shields from a non-blocking one above",
                   [](SceneObject& r, SceneObject& v, SceneObject&) {
                       r.addComponent<GroupFader>()->setBlocksRaycasts(false);
                       v.addComponent<GroupFader>()->setIgnoreParentGroups(true);
                   },
                   {150, 120}, true},
        FilterCase{"fader on the canvas itself",
                   [](SceneObject& r, SceneObject&, SceneObject&) {
                       r.parent()->addComponent<GroupFader>()->setBlocksRaycasts(false);
                   },
                   {150, 120}, false},
        FilterCase{"scaled to nothing",
                   [](SceneObject&, SceneObject&, SceneObject& i) { i.setLocalScale({0, 0, 0}); }, {150, 120},
                   false},
        FilterCase{"scaled flat on z only still hits",
                   [](SceneObject&, SceneObject&, SceneObject& i) { i.setLocalScale({1, 1, 0}); }, {150, 120},
                   true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST_F(UiEventTest, RaycastReadsFlagsAndPlacementLiveAndRebuildsOnlyForStructureChanges) {
    Canvas& canvas = makeCanvas();
    SceneObject& a = makeImage("a", canvas.owner(), 0, 0, 100, 100);
    SceneObject& b = makeImage("b", canvas.owner(), 0, 0, 100, 100);
    UiRaycaster& rc = events().raycaster();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"b", "a"}));
    const auto builds = rc.rebuildCount();

    // Moves, size changes and flags are seen at once and need no rebuild.
    UiRect::of(b).setAnchoredPosition({200, 0});
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
    EXPECT_EQ(names(raycast({250, 50})), (Names{"b"}));
    UiRect::of(b).setSizeDelta({300, 100});
    EXPECT_EQ(names(raycast({450, 50})), (Names{"b"}));
    a.getComponent<Image>()->setRaycastTarget(false);
    EXPECT_TRUE(raycast({50, 50}).empty());
    a.getComponent<Image>()->setRaycastTarget(true);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
    EXPECT_EQ(rc.rebuildCount(), builds);

    // Deactivated and destroyed objects drop out at once, even within the frame.
    a.setActive(false);
    EXPECT_TRUE(raycast({50, 50}).empty());
    a.setActive(true);
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
}

TEST_F(UiEventTest, RaycastTakesStructureChangesFromTheNextFrame) {
    Canvas& canvas = makeCanvas();
    SceneObject& a = makeImage("a", canvas.owner(), 0, 0, 100, 100);
    SceneObject& b = makeImage("b", canvas.owner(), 0, 0, 100, 100);
    UiRaycaster& rc = events().raycaster();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"b", "a"}));
    const auto builds = rc.rebuildCount();

    b.setAsFirstSibling();
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a", "b"}));
    SceneObject& c = makeImage("c", canvas.owner(), 0, 0, 100, 100);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "a", "b"}));
    c.setParent(&b, false);
    rc.refresh();  // or at once, on request
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a", "c", "b"}));
    engine.destroyNow(&a);
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "b"}));
    // A graphic added to an object that had none.
    SceneObject& plain = makeBox("plain", canvas.owner(), 0, 0, 100, 100);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "b"}));
    plain.addComponent<Image>();
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"plain", "c", "b"}));
    EXPECT_EQ(rc.rebuildCount(), builds + 5);
}

TEST_F(UiEventTest, RaycastAllocatesNothingOnceWarm) {
    Canvas& canvas = makeCanvas();
    for (int i = 0; i < 50; ++i) makeImage("i" + std::to_string(i), canvas.owner(), float(i * 10), 0, 100, 100);
    std::vector<RaycastResult> out;
    events().raycastAll({55, 50}, out);
    events().raycastAll({55, 50}, out);
    ASSERT_EQ(out.size(), 6u);
    // The same hits again, from the cached lists: the output keeps its storage.
    const RaycastResult* storage = out.data();
    events().raycastAll({55, 50}, out);
    EXPECT_EQ(out.data(), storage);
    EXPECT_EQ(out.size(), 6u);
}

// A camera at the origin looking along +z; the screen is 1080 x 1920 pixels.
class UiCameraRaycastTest : public UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        cam = SceneObject::create("camera")->addComponent<Camera>();
        cam->setMainCamera(true);
    }
    Camera* cam = nullptr;
};

TEST_F(UiCameraRaycastTest, ScreenSpaceCameraCanvasHitsThroughTheCameraRay) {
    Canvas& canvas = makeCanvas();
    canvas.setRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    canvas.setWorldCamera(cam);
    canvas.setPlaneDistance(50);
    // Canvas units are screen pixels here too (scale factor 1): a 200-pixel box round the screen centre.
    makeImage("centre", canvas.owner(), 440, 860, 200, 200);

    auto hits = raycast({540, 960});
    ASSERT_EQ(names(hits), (Names{"centre"}));
    EXPECT_EQ(hits[0].eventCamera.get(), cam);
    // Distances run from where the camera's ray starts, on its near plane.
    EXPECT_NEAR(hits[0].distance, 50.0f - cam->nearClipPlane(), 1e-3f);
    EXPECT_NEAR(hits[0].worldPosition.z, 50.0f, 1e-3f);
    EXPECT_NEAR(hits[0].worldPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hits[0].worldNormal.z, -1.0f, 1e-5f);
    EXPECT_EQ(names(raycast({445, 865})), (Names{"centre"}));
    EXPECT_TRUE(raycast({430, 960}).empty());
}

TEST_F(UiCameraRaycastTest, WorldSpaceCanvasIsHitOnlyInFrontOfTheCamera) {
    Canvas& canvas = makeCanvas("world");
    canvas.setRenderMode(CanvasRenderMode::WorldSpace);
    SceneObject& co = canvas.owner();
    co.setPosition({0, 0, 10});
    co.setLocalScale({0.01f, 0.01f, 0.01f});
    UiRect& cr = UiRect::of(co);
    cr.setSizeDelta({200, 200});  // 2 x 2 world units round (0, 0, 10)
    SceneObject& panel = *SceneObject::create("panel", &co);
    UiRect& pr = UiRect::of(panel);
    pr.setAnchorMin({0, 0});
    pr.setAnchorMax({1, 1});
    pr.setSizeDelta({0, 0});
    panel.addComponent<Image>();

    auto hits = raycast({540, 960});
    ASSERT_EQ(names(hits), (Names{"panel"}));
    EXPECT_EQ(hits[0].eventCamera.get(), cam);  // no world camera set: the main camera
    EXPECT_NEAR(hits[0].distance, 10.0f - cam->nearClipPlane(), 1e-3f);
    EXPECT_TRUE(raycast({100, 100}).empty());

    // Turned edge-on, then behind the camera: no hit.
    co.setEulerAngles({0, 90, 0});
    EXPECT_TRUE(raycast({540, 960}).empty());
    co.setEulerAngles({0, 0, 0});
    co.setPosition({0, 0, -10});
    EXPECT_TRUE(raycast({540, 960}).empty());
}

TEST_F(UiCameraRaycastTest, OverlayCanvasesComeAboveCameraCanvases) {
    Canvas& world = makeCanvas("world", 100);
    world.setRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    world.setWorldCamera(cam);
    makeImage("behind", world.owner(), 0, 0, 1080, 1920);
    Canvas& overlay = makeCanvas("overlay", 0);
    makeImage("front", overlay.owner(), 0, 0, 1080, 1920);
    EXPECT_EQ(names(raycast({540, 960})), (Names{"front", "behind"}));
}

}  // namespace
}  // namespace quarn::rt::test
