/*
 * Builds canvases of boxes and images, asks for the hits at a screen point and compares their
 * names, topmost first. The first tests fix the order of hits and what hides a graphic; the next
 * ones fix which changes are seen at once and which wait for a frame or a refresh, and that
 * repeated work takes no new storage. Camera and world-space canvases follow, where the hit comes
 * from a ray. The last tests compare the indexed lookup with testing every graphic, on random
 * scenes, and limit how many graphics it looks at.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "EventTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/events/UiRaycaster.h"
#include "runtime/core/Scene.h"

namespace quarn::rt::test {
namespace {

using Names = std::vector<std::string>;

// The point (120, 120) lies in all three: a covers 0 to 200, a1 50 to 150 and b 100 to 300. Since
// b is drawn after the whole subtree of a, it comes above a1 too.
TEST_F(UiEventTest, RaycastListsHitsTopmostFirstInDrawOrder) {
    Canvas& canvas = makeCanvas();
    SceneObject& a = makeImage("a", canvas.owner(), 0, 0, 200, 200);
    makeImage("a1", a, 50, 50, 100, 100);
    makeImage("b", canvas.owner(), 100, 100, 200, 200);

    auto hits = raycast({120, 120});
    EXPECT_EQ(names(hits), (Names{"b", "a1", "a"}));  // later sibling above, child above its parent
    // The index of a hit is its place in the sorted list, starting at 0 for the topmost.
    for (int i = 0; i < int(hits.size()); ++i) EXPECT_EQ(hits[i].index, i);
    EXPECT_EQ(hits[0].screenPosition, Vector2(120, 120));
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    // An overlay canvas is hit in screen space without a ray, hence no camera and a distance of 0.
    EXPECT_FALSE(hits[0].eventCamera.get());
    EXPECT_EQ(hits[0].canvas.get(), &canvas);

    EXPECT_EQ(names(raycast({20, 20})), (Names{"a"}));
    EXPECT_EQ(names(raycast({250, 250})), (Names{"b"}));
    EXPECT_TRUE(raycast({500, 500}).empty());
}

TEST_F(UiEventTest, RaycastOrdersCanvasesBySortingOrderThenSceneOrder) {
    // The canvas with the highest order is made first, so scene order alone would put it last; the
    // two with equal order are then told apart by scene order, the later one on top.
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
    // Gets the three objects after they are built and before the raycast, and may alter any of
    // them or add components.
    std::function<void(SceneObject& root, SceneObject& viewport, SceneObject& item)> change;
    Vector2 point;
    bool hits;
};

// Prints the name in place of the raw bytes of a struct that holds a std::function.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class UiRaycastFilterTest : public UiEventTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(UiRaycastFilterTest, HonoursTargetsMasksFadersAndActivity) {
    const FilterCase& c = GetParam();
    Canvas& canvas = makeCanvas();
    SceneObject& root = makeBox("root", canvas.owner(), 0, 0, 1080, 1920);
    SceneObject& viewport = makeImage("viewport", root, 100, 100, 200, 200);
    // The item starts at 100 - 100 = 0 and ends at 300. The point (50, 120) is thus on the item
    // but outside the viewport, and (150, 120) is inside both; the cases use the first to show
    // clipping and the second for everything else.
    SceneObject& item = makeImage("item", viewport, -100, 10, 300, 50);  // screen x 0..300, y 110..160
    c.change(root, viewport, item);
    auto hits = raycast(c.point);
    bool found = false;
    // The viewport is an image as well and may be hit at the same point, so the item is looked for
    // by identity and the number of hits does not matter.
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
                       // The fader sits on the root, two levels above the item: one that lets
                       // raycasts through affects everything below it.
                       r.addComponent<GroupFader>()->setBlocksRaycasts(false);
                   },
                   {150, 120}, false},
        FilterCase{"fader not blocking but disabled",
                   [](SceneObject& r, SceneObject&, SceneObject&) {
                       auto* f = r.addComponent<GroupFader>();
                       f->setBlocksRaycasts(false);
                       // A disabled fader has no say, so its flag is ignored and the item is hit
                       // again.
                       f->setEnabled(false);
                   },
                   {150, 120}, true},
        FilterCase{"fader ignoring parent groups shields from a non-blocking one above",
                   [](SceneObject& r, SceneObject& v, SceneObject&) {
                       r.addComponent<GroupFader>()->setBlocksRaycasts(false);
                       // The viewport's own fader blocks raycasts as usual and cuts the item off
                       // from the groups further up, so the root's setting does not reach it.
                       v.addComponent<GroupFader>()->setIgnoreParentGroups(true);
                   },
                   {150, 120}, true},
        FilterCase{"fader on the canvas itself",
                   [](SceneObject& r, SceneObject&, SceneObject&) {
                       // The parent of the root is the canvas object, so the search for faders has
                       // to include the canvas itself.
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
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "raycast target off" becomes "raycast_target_off". Names in the table must
        // still differ after that, since duplicates are refused.
        std::string n = info.param.name;
        for (char& ch : n) {
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can have.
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
    // Taken after the first raycast, so the build that made the lists is not counted.
    const auto builds = rc.rebuildCount();

    // Moves, size changes and flags are seen at once and need no rebuild.
    UiRect::of(b).setAnchoredPosition({200, 0});
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
    // The box now spans x 200 to 300, and its old place at 50 shows only a.
    EXPECT_EQ(names(raycast({250, 50})), (Names{"b"}));
    UiRect::of(b).setSizeDelta({300, 100});
    // With a width of 300 the box reaches from 200 to 500; 450 was outside it before.
    EXPECT_EQ(names(raycast({450, 50})), (Names{"b"}));
    a.getComponent<Image>()->setRaycastTarget(false);
    // Nothing is left at this point, because b was moved away and a no longer takes raycasts.
    EXPECT_TRUE(raycast({50, 50}).empty());
    a.getComponent<Image>()->setRaycastTarget(true);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
    // Compared before the calls below, because switching an object on or off counts as a structure
    // change. A frame has passed by now, so none of the edits above caused a late rebuild either.
    EXPECT_EQ(rc.rebuildCount(), builds);

    // Deactivated and destroyed objects drop out at once, even within the frame.
    a.setActive(false);
    EXPECT_TRUE(raycast({50, 50}).empty());
    a.setActive(true);
    // Coming back within the same frame works because the lists still hold the object and its
    // active state is read during the raycast.
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a"}));
}

TEST_F(UiEventTest, RaycastTakesStructureChangesFromTheNextFrame) {
    Canvas& canvas = makeCanvas();
    SceneObject& a = makeImage("a", canvas.owner(), 0, 0, 100, 100);
    SceneObject& b = makeImage("b", canvas.owner(), 0, 0, 100, 100);
    UiRaycaster& rc = events().raycaster();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"b", "a"}));
    const auto builds = rc.rebuildCount();

    // Draw order becomes b, a, so a is now the topmost of the two.
    b.setAsFirstSibling();
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a", "b"}));
    SceneObject& c = makeImage("c", canvas.owner(), 0, 0, 100, 100);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "a", "b"}));
    // As a child of b, c is drawn right after it and before a: the draw order b, c, a gives the
    // hits a, c, b.
    c.setParent(&b, false);
    rc.refresh();  // or at once, on request
    EXPECT_EQ(names(raycast({50, 50})), (Names{"a", "c", "b"}));
    // No frame or refresh follows: a destroyed object must drop out of the hits although the lists
    // were built while it existed.
    engine.destroyNow(&a);
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "b"}));
    // A graphic added to an object that had none.
    SceneObject& plain = makeBox("plain", canvas.owner(), 0, 0, 100, 100);
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"c", "b"}));
    plain.addComponent<Image>();
    frame();
    EXPECT_EQ(names(raycast({50, 50})), (Names{"plain", "c", "b"}));
    // The five are the reorder, the new c, the refresh after the reparenting, the frame after a
    // was destroyed and plain was made, and the frame after plain got its image. The destruction
    // and the new box share a frame, so they cost one rebuild together.
    EXPECT_EQ(rc.rebuildCount(), builds + 5);
}

TEST_F(UiEventTest, RaycastAllocatesNothingOnceWarm) {
    Canvas& canvas = makeCanvas();
    // Images 100 wide at steps of 10: x = 55 lies in those starting at 0, 10, 20, 30, 40 and 50,
    // which gives the 6 hits expected below.
    for (int i = 0; i < 50; ++i) makeImage("i" + std::to_string(i), canvas.owner(), float(i * 10), 0, 100, 100);
    std::vector<RaycastResult> out;
    // Two calls warm up the lists and the output vector before its storage address is noted.
    events().raycastAll({55, 50}, out);
    events().raycastAll({55, 50}, out);
    ASSERT_EQ(out.size(), 6u);
    // The same hits again, from the cached lists: the output keeps its storage.
    const RaycastResult* storage = out.data();
    events().raycastAll({55, 50}, out);
    EXPECT_EQ(out.data(), storage);
    EXPECT_EQ(out.size(), 6u);
}

// A popup shown and hidden again, a tab switched: each changes the structure and rebuilds the index. Once the
// game has been through such a change, going through it again takes no heap.
TEST_F(UiEventTest, RebuildingAfterAStructureChangeAllocatesNothingOnceWarm) {
    Canvas& canvas = makeCanvas();
    Canvas& overlay = makeCanvas("popups", 3);
    // 20 columns and 10 rows at steps of 50, with boxes of 60, so neighbours overlap and a point
    // can hit several.
    for (int i = 0; i < 200; ++i) makeImage("i" + std::to_string(i), canvas.owner(), float(i % 20) * 50, float(i / 20) * 50, 60, 60);
    SceneObject& popup = makeImage("popup", overlay.owner(), 100, 100, 300, 300);
    for (int i = 0; i < 20; ++i) makeImage("p" + std::to_string(i), popup, float(i) * 10, 20, 30, 30);
    std::vector<RaycastResult> out;
    // Reserved before the counting starts, so growth of the test's own vector is not charged to
    // the raycast.
    out.reserve(64);
    UiRaycaster& rc = events().raycaster();
    auto toggle = [&] {
        // Three rounds show, hide and show the popup again. It is visible at the end as at the
        // beginning, so the second run repeats the same changes as the first.
        for (int round = 0; round < 3; ++round) {
            popup.setActive(round % 2 == 0);
            frame();
            events().raycastAll({120, 130}, out);
        }
    };
    // This run may allocate: it takes the buffers to the size the second run needs.
    toggle();
    const auto builds = rc.rebuildCount();
    ::quarn::test::startCountingAllocations();
    toggle();
    // Stopped before the expectations, so whatever those allocate stays out of the count.
    const std::size_t allocations = ::quarn::test::stopCountingAllocations();
    // Without a rebuild in the counted run, zero allocations would prove nothing.
    EXPECT_GT(rc.rebuildCount(), builds) << "the index was rebuilt";
    EXPECT_EQ(allocations, 0u);
}

// A camera at the origin looking along +z; the screen is 1080 x 1920 pixels.
class UiCameraRaycastTest : public UiEventTest {
protected:
    // The main camera is what a canvas falls back on when it has no camera of its own, so it has
    // to be set before the canvases are used.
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
    // The camera is at the origin looking along +z, so the canvas plane at distance 50 has z = 50,
    // and the screen centre falls on x = 0. The normal points back at the camera.
    EXPECT_NEAR(hits[0].worldPosition.z, 50.0f, 1e-3f);
    EXPECT_NEAR(hits[0].worldPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hits[0].worldNormal.z, -1.0f, 1e-5f);
    // The box spans 440 to 640 across and 860 to 1060 down: this point is 5 pixels inside its
    // corner, and the next is 10 pixels left of its edge.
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
    // Anchors at both corners with no extra size make the panel exactly as large as the canvas, so
    // the 2 x 2 units apply to it too.
    pr.setAnchorMin({0, 0});
    pr.setAnchorMax({1, 1});
    pr.setSizeDelta({0, 0});
    panel.addComponent<Image>();

    auto hits = raycast({540, 960});
    ASSERT_EQ(names(hits), (Names{"panel"}));
    EXPECT_EQ(hits[0].eventCamera.get(), cam);  // no world camera set: the main camera
    // The canvas is 10 units away, but the distance starts at the near plane, so that plane's
    // distance is taken off.
    EXPECT_NEAR(hits[0].distance, 10.0f - cam->nearClipPlane(), 1e-3f);
    EXPECT_TRUE(raycast({100, 100}).empty());

    // Turned edge-on, then behind the camera: no hit.
    co.setEulerAngles({0, 90, 0});
    EXPECT_TRUE(raycast({540, 960}).empty());
    // Turned back to face the way it did when it was hit, so that the miss that follows is due to
    // the position alone.
    co.setEulerAngles({0, 0, 0});
    co.setPosition({0, 0, -10});
    EXPECT_TRUE(raycast({540, 960}).empty());
}

TEST_F(UiCameraRaycastTest, OverlayCanvasesComeAboveCameraCanvases) {
    // Its sorting order of 100 is far above the overlay's 0 and still loses: the kind of canvas is
    // compared before the sorting order.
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

namespace quarn::rt::test {
namespace {

// Random scenes on three root canvases (overlay, camera, world space) of turned, tilted, scaled and nested panels
// with masks, faders that let the pointer through, nested canvases and images: the raycast through the screen
// grids must find exactly what testing every graphic finds, in the same order, also after things moved, resized
// and changed with and without a frame in between.
class UiRaycastIndexTest : public UiCameraRaycastTest {
protected:
    // Seeded again in build(), so a failing scene can be repeated with the same build of the test.
    std::mt19937 rng{0};
    // The boxes of the current scene, which change() picks from. They are plain pointers, so the
    // list has to be emptied when the scene is destroyed.
    std::vector<SceneObject*> objects;
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    bool chance(float p) { return uniform(0, 1) < p; }

    // Fills four levels: 6 boxes at the top and 4 in each box below, so 6 x (1 + 4 + 16 + 64) =
    // 510 boxes for one canvas. Boxes may start up to a fifth of the parent's size before its edge
    // and may stick out at the far side, which gives the masks something to cut.
    void fill(SceneObject& parent, int depth, float w, float h) {
        const int n = depth == 0 ? 6 : 4;
        for (int i = 0; i < n; ++i) {
            const float bw = uniform(10, w * 0.7f), bh = uniform(10, h * 0.7f);
            // The running count makes names unique within a scene, so comparing names in compare()
            // is as good as comparing objects. The box is added to the list only after its name is
            // taken.
            SceneObject& o = makeBox("o" + std::to_string(objects.size()), parent, uniform(-0.2f * w, w), uniform(-0.2f * h, h),
                                     bw, bh);
            objects.push_back(&o);
            if (chance(0.5f)) o.setLocalEulerAngles({0, 0, uniform(-180, 180)});
            // Replaces the turn set just above when both chances come up. Tilting round x and y
            // makes the box's outline on the screen more than a turned rectangle.
            if (chance(0.15f)) o.setLocalEulerAngles({uniform(-60, 60), uniform(-60, 60), uniform(-90, 90)});
            if (chance(0.2f)) o.setLocalScale({uniform(0.5f, 1.5f), uniform(0.5f, 1.5f), 1});
            if (chance(0.7f)) o.addComponent<Image>();
            if (chance(0.15f)) o.addComponent<RectMask>();
            if (chance(0.1f)) o.addComponent<GroupFader>()->setBlocksRaycasts(chance(0.5f));
            // A canvas inside another one, so nested canvases are mixed in at any depth.
            if (chance(0.08f)) o.addComponent<Canvas>();
            if (depth < 3) fill(o, depth + 1, bw, bh);
        }
    }

    void build(unsigned seed) {
        // Comes before the camera is placed, since the camera's position and angles are drawn from
        // the same generator.
        rng.seed(seed);
        cam->owner().setPosition({uniform(-2, 2), uniform(-2, 2), uniform(-5, 0)});
        cam->owner().setEulerAngles({uniform(-10, 10), uniform(-10, 10), 0});
        Canvas& overlay = makeCanvas("overlay", 1);
        fill(overlay.owner(), 0, 1080, 1920);
        Canvas& camera = makeCanvas("camera", 0);
        camera.setRenderMode(CanvasRenderMode::ScreenSpaceCamera);
        camera.setWorldCamera(cam);
        camera.setPlaneDistance(30);
        fill(camera.owner(), 0, 1080, 1920);
        Canvas& world = makeCanvas("world", 0);
        world.setRenderMode(CanvasRenderMode::WorldSpace);
        world.owner().setPosition({0, 0, 12});
        world.owner().setEulerAngles({20, -30, 5});
        // 800 units at 0.01 make a canvas 8 world units wide, 12 units along z and turned on all
        // axes, so it appears in perspective.
        world.owner().setLocalScale({0.01f, 0.01f, 0.01f});
        UiRect::of(world.owner()).setSizeDelta({800, 800});
        fill(world.owner(), 0, 800, 800);
    }

    // Makes 12 random edits, all of them to placement or flags and none to the structure. The
    // raycaster must therefore see them without a rebuild, even when no frame follows.
    void change() {
        for (int k = 0; k < 12; ++k) {
            // The upper bound is inclusive, hence size() - 1; the list must not be empty, or the
            // subtraction would wrap round.
            SceneObject& o = *objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(rng)];
            UiRect& r = UiRect::of(o);
            switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
                case 0: r.setAnchoredPosition(r.anchoredPosition() + Vector2(uniform(-300, 300), uniform(-300, 300))); break;
                case 1: r.setSizeDelta({uniform(5, 600), uniform(5, 600)}); break;
                case 2: o.setLocalEulerAngles({0, chance(0.3f) ? uniform(-50, 50) : 0.0f, uniform(-180, 180)}); break;
                case 3:
                    // About a third of the boxes have no image; picking one of those leaves the
                    // scene as it is.
                    if (Image* img = o.getComponent<Image>()) img->setRaycastTarget(!img->raycastTarget());
                    break;
                case 4: o.setLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), 1}); break;
            }
        }
        // Moving the camera shifts world-space graphics on the screen although none of the objects
        // themselves changed.
        if (chance(0.5f)) cam->owner().setPosition(cam->owner().position() + Vector3(uniform(-1, 1), uniform(-1, 1), 0));
    }

    // Every point, through the grids and by testing everything; returns the hits seen.
    int compare(int points) {
        UiRaycaster& rc = events().raycaster();
        int hits = 0;
        for (int i = 0; i < points; ++i) {
            // The range goes 100 pixels beyond the 1080 x 1920 screen on all sides, so points off
            // the screen are compared too.
            const Vector2 p(uniform(-100, 1180), uniform(-100, 2020));
            rc.setIndexed(true);
            const std::vector<RaycastResult> fast = raycast(p);
            rc.setIndexed(false);
            const std::vector<RaycastResult> all = raycast(p);
            // Left switched on again, so the next raycasts use the grids whatever happened here.
            rc.setIndexed(true);
            // An expectation, since the assertions that stop a test need a function returning void
            // and this one returns a count.
            EXPECT_EQ(names(fast), names(all)) << "at " << p.x << ", " << p.y;
            // The expectation above does not stop the loop, so the shorter length guards the
            // indexing when the two lists differ.
            for (std::size_t k = 0; k < std::min(fast.size(), all.size()); ++k) {
                // Compared exactly: both ways must arrive at the very same distance for a graphic,
                // and the grids may only decide which graphics are tested.
                EXPECT_EQ(fast[k].distance, all[k].distance);
                EXPECT_EQ(fast[k].index, all[k].index);
            }
            hits += int(all.size());
        }
        return hits;
    }
};

TEST_F(UiRaycastIndexTest, GridFindsWhatTestingEveryGraphicFinds) {
    for (unsigned seed : {1u, 2u, 3u}) {
        build(seed);
        frame();
        // 300 points on the fresh scene and 150 after each of the four rounds make 900 in all for
        // a seed, against which the minimum of 500 hits is set.
        int hits = compare(300);
        for (int round = 0; round < 4; ++round) {
            change();
            if (round % 2 == 1) frame();  // changes seen within the frame and after the layout phase
            hits += compare(150);
        }
        EXPECT_GT(hits, 500) << "the scenes are hit often enough to mean something";
        // Both loops run backwards because destroying a root moves the ones after it down. The
        // camera is spared, since the next build places it again through cam.
        for (int s = engine.sceneCount() - 1; s >= 0; --s) {
            const Scene& scene = engine.sceneAt(s);
            for (int r = scene.rootCount() - 1; r >= 0; --r) {
                if (scene.root(r) != &cam->owner()) engine.destroyNow(scene.root(r));
            }
        }
        // The objects are gone, so the pointers must not reach the next change(); it also restarts
        // the numbering of names.
        objects.clear();
        frame();
    }
}

// The raycast's work follows what lies near the point: of 2,000 small images, it looks at a handful.
TEST_F(UiEventTest, RaycastTestsOnlyTheGraphicsNearThePoint) {
    Canvas& canvas = makeCanvas();
    // 40 columns of 27 pixels fill the width of 1080, and 50 rows of 38.4 fill the height of 1920.
    // The images are 2 pixels or so smaller than their cells, so they do not overlap.
    for (int row = 0; row < 50; ++row) {
        for (int col = 0; col < 40; ++col) {
            makeImage("i", canvas.owner(), float(col) * 27.0f, float(row) * 38.4f, 25.0f, 36.0f);
        }
    }
    // Covers the whole screen and so is a candidate at every point on it. With the 2,000 small
    // images it makes the 2,001 targets expected below.
    makeImage("background", canvas.owner(), 0, 0, 1080, 1920);
    frame();
    UiRaycaster& rc = events().raycaster();
    raycast({0, 0});
    ASSERT_EQ(rc.targetCount(), 2001u);
    // The last point is off the screen and has no graphic near it; the limit on candidates must
    // hold there as well.
    for (Vector2 p : {Vector2(13, 19), Vector2(540, 960), Vector2(1070, 1900), Vector2(-50, 3000)}) {
        const auto hits = raycast(p);
        // Describes the latest raycast, so it is read before the next one runs without the index
        // and sets it to the full 2,001.
        EXPECT_LE(rc.lastCandidateCount(), 12u) << "at " << p.x << ", " << p.y;
        rc.setIndexed(false);
        EXPECT_EQ(names(raycast(p)), names(hits));
        EXPECT_EQ(rc.lastCandidateCount(), 2001u);
        rc.setIndexed(true);
    }
    // The first small image covers 0 to 25 by 0 to 36 and contains the point; the background was
    // added last, so it is listed above it.
    EXPECT_EQ(names(raycast({13, 19})), (Names{"background", "i"}));
}

}  // namespace
}  // namespace quarn::rt::test
