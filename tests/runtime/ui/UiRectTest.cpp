/*
 * Checks where a rect ends up from its anchors, pivot, size delta and anchored position, and when
 * that is worked out again. A rect is given in its own space with the pivot as origin, while the
 * object's local position is measured from the parent's pivot. Reading a rect brings it up to date
 * at once; objects nobody asks about move in the layout phase of the next frame. Several tests
 * depend on this difference, so the order of reads and frames in them matters.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "UiTestSupport.h"
#include "runtime/math/Quaternion.h"
#include "runtime/ui/Graphic.h"

namespace quarn::rt::test {
namespace {

// Inputs of one child placement and what must come out: expectedRect is relative to the child's
// pivot, expectedLocal to the parent's.
struct RectCase {
    const char* what;
    Vector2 parentPivot;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expectedRect;
    Vector2 expectedLocal;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

// Parent: 400 x 300.
const RectCase kRectCases[] = {
    {"point anchor at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
     {-50, -25, 100, 50}, {10, 20}},
    {"point anchor at the bottom-left with a bottom-left pivot", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {100, 50},
     {10, 20}, {0, 0, 100, 50}, {-190, -130}},
    {"stretched both ways with a margin", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0},
     {-190, -145, 380, 290}, {0, 0}},
    {"stretched along the top edge, pivot at the top", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, -5},
     {-200, -40, 400, 40}, {0, 145}},
    {"bottom-right anchor, bottom-right pivot", {0.5f, 0.5f}, {1, 0}, {1, 0}, {1, 0}, {60, 30}, {-5, 5},
     {-60, 0, 60, 30}, {195, -145}},
    {"pivot outside the rect", {0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {2, -1}, {0, 20}, {0, 0},
     {-400, 20, 200, 20}, {300, 0}},
    {"parent with a bottom-left pivot", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0},
     {-5, -5, 10, 10}, {200, 150}},
    {"stretched child of a parent with a top-right pivot", {1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0},
     {0, 0, 400, 300}, {-400, -300}},
};

class RectComputation : public UiTest, public ::testing::WithParamInterface<RectCase> {};

// The size is the anchored span of the parent plus the size delta, and the rect starts at minus
// pivot times size. With the pivot at (2, -1) the width is 0.5 * 400 = 200 and the left edge -2 *
// 200 = -400. The pivot's place between the anchors gives x = -200 + (0.25 + 0.5 * 2) * 400 = 300,
// to which the anchored position is added.
TEST_P(RectComputation, RectAndLocalPositionFollowAnchorsPivotAndSize) {
    const RectCase& c = GetParam();
    UiRect& parent = makeRect("parent", nullptr, {400, 300}, {0.5f, 0.5f}, {0.5f, 0.5f}, c.parentPivot);
    SceneObject* o = SceneObject::create("child", parent.sceneObject());
    UiRect& r = UiRect::of(*o);
    r.setAnchorMin(c.anchorMin);
    r.setAnchorMax(c.anchorMax);
    r.setPivot(c.pivot);
    r.setSizeDelta(c.sizeDelta);
    r.setAnchoredPosition(c.anchoredPosition);

    SCOPED_TRACE(c.what);
    expectNear(r.rect(), c.expectedRect);
    expectNear(o->localPosition().toVector2(), c.expectedLocal);
    expectNear(r.anchoredPosition(), c.anchoredPosition);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectComputation, ::testing::ValuesIn(kRectCases));

TEST_F(UiTest, RootRectWithoutParentRectIsItsSizeDelta) {
    // Anchors stretched over a parent that is not there span nothing, so the size is the delta
    // alone, starting at -0.25 * 300 = -75 and -0.5 * 200 = -100.
    UiRect& r = makeRect("root", nullptr, {300, 200}, {0, 0}, {1, 1}, {0.25f, 0.5f});
    expectNear(r.rect(), Rect(-75, -100, 300, 200));
}

TEST_F(UiTest, LocalPositionZIsKeptWhileTheRectPlacesXAndY) {
    UiRect& parent = makeRect("parent", nullptr, {400, 300});
    SceneObject* o = SceneObject::create("child", parent.sceneObject());
    o->setLocalPosition(Vector3(0, 0, 7));
    UiRect& r = UiRect::of(*o);
    r.setAnchorMin({0, 0});
    r.setAnchorMax({0, 0});
    r.setAnchoredPosition({5, 6});
    // The parent's bottom-left corner is (-200, -150); adding (5, 6) gives x and y.
    expectNear(o->localPosition(), Vector3(-195, -144, 7));
}

TEST_F(UiTest, SettingTheLocalPositionDirectlyMovesTheAnchoredPosition) {
    UiRect& parent = makeRect("parent", nullptr, {400, 300});
    UiRect& r = makeRect("child", parent.sceneObject(), {10, 10}, {0, 0}, {0, 0});
    r.sceneObject()->setLocalPosition(Vector3(-150, -100, 0));
    // Read backwards from the anchor at (-200, -150): -150 + 200 = 50 and -100 + 150 = 50. The
    // parent sits at the world origin, so world position zero below means (200, 150).
    expectNear(r.anchoredPosition(), Vector2(50, 50));
    r.sceneObject()->setPosition(Vector3(0, 0, 0));
    expectNear(r.anchoredPosition(), Vector2(200, 150));
}

TEST_F(UiTest, NestedStretchedRectsFollowTheirParentInTheLayoutPhase) {
    UiRect& root = makeRect("root", nullptr, {400, 300});
    UiRect& mid = makeRect("mid", root.sceneObject(), {-40, -40}, {0, 0}, {1, 1});
    UiRect& leaf = makeRect("leaf", mid.sceneObject(), {20, 20}, {1, 1}, {1, 1}, {1, 1});
    frame();
    // The middle rect is 360 x 260 around the root's centre, and the leaf hangs from its top-right
    // corner at (180, 130).
    expectNear(leaf.sceneObject()->localPosition().toVector2(), Vector2(180, 130));

    root.setSizeDelta({600, 500});
    // Nobody has asked the children yet: their objects move in the layout phase.
    frame();
    // The position has to be read before any rect: asking for a rect would update the chain and
    // hide whether the layout phase had done so.
    expectNear(leaf.sceneObject()->localPosition().toVector2(), Vector2(280, 230));
    expectNear(mid.rect(), Rect(-280, -230, 560, 460));
    expectNear(leaf.rect(), Rect(-20, -20, 20, 20));
    Vector3 corners[4];
    leaf.getWorldCorners(corners);
    expectNear(corners[2], Vector3(280, 230, 0));
}

TEST_F(UiTest, ReadingAChildRectSeesAParentChangeAtOnce) {
    UiRect& root = makeRect("root", nullptr, {400, 300});
    UiRect& child = makeRect("child", root.sceneObject(), {0, 0}, {0, 0}, {0.5f, 1}, {0, 0});
    root.setSizeDelta({100, 100});
    // No frame has run since the root changed. Half of the new width and all of the height give 50
    // x 100.
    expectNear(child.rect(), Rect(0, 0, 50, 100));
    expectNear(child.anchoredPosition(), Vector2(0, 0));
    expectNear(child.sceneObject()->localPosition().toVector2(), Vector2(-50, -50));
}

TEST_F(UiTest, OffsetsAreEdgesRelativeToTheAnchorCorners) {
    UiRect& parent = makeRect("parent", nullptr, {400, 300});
    UiRect& r = makeRect("child", parent.sceneObject(), {0, 0}, {0, 0}, {1, 1});
    r.setOffsetMin({10, 20});
    r.setOffsetMax({-30, -40});
    // Insets of 10 and 30 leave 400 - 40 = 360 across, and 20 and 40 leave 300 - 60 = 240 up. The
    // size delta is the maximum offset minus the minimum one; with a centred pivot the anchored
    // position is their midpoint, (10 - 30) / 2 = -10.
    expectNear(r.rect(), Rect(-180, -120, 360, 240));
    expectNear(r.offsetMin(), Vector2(10, 20));
    expectNear(r.offsetMax(), Vector2(-30, -40));
    expectNear(r.sizeDelta(), Vector2(-40, -60));
    expectNear(r.anchoredPosition(), Vector2(-10, -10));
}

TEST_F(UiTest, SizeWithCurrentAnchorsAccountsForTheAnchoredSpan) {
    UiRect& parent = makeRect("parent", nullptr, {400, 300});
    UiRect& r = makeRect("child", parent.sceneObject(), {0, 0}, {0.25f, 0.5f}, {0.75f, 0.5f});
    r.setSizeWithCurrentAnchors(RectAxis::Horizontal, 150);
    r.setSizeWithCurrentAnchors(RectAxis::Vertical, 40);
    // The anchors already span 0.5 * 400 = 200 across, so a width of 150 needs a delta of -50.
    // They span nothing vertically, where the delta is the full 40.
    expectNear(r.sizeDelta(), Vector2(-50, 40));
    expectNear(r.rect().size(), Vector2(150, 40));
}

TEST_F(UiTest, InsetAndSizeFromAParentEdge) {
    UiRect& parent = makeRect("parent", nullptr, {400, 300});
    UiRect& r = makeRect("child", parent.sceneObject(), {10, 10});
    r.setInsetAndSizeFromParentEdge(RectEdge::Top, 20, 50);
    r.setInsetAndSizeFromParentEdge(RectEdge::Left, 5, 100);
    Vector3 c[4];
    r.getWorldCorners(c);
    // Top edge at 150 - 20 = 130 and bottom at 80; left edge at -200 + 5 = -195 and right at -95.
    // Each call sets one axis, so moving to the right edge later leaves the 130 as it was.
    expectNear(c[0], Vector3(-195, 80, 0));  // bottom-left
    expectNear(c[2], Vector3(-95, 130, 0));  // top-right
    r.setInsetAndSizeFromParentEdge(RectEdge::Right, 5, 100);
    r.getWorldCorners(c);
    expectNear(c[2], Vector3(195, 130, 0));
}

TEST_F(UiTest, WorldCornersFollowTheObjectTransform) {
    UiRect& root = makeRect("root", nullptr, {200, 100});
    root.sceneObject()->setLocalScale(Vector3(2, 2, 1));
    root.sceneObject()->setLocalRotation(Quaternion::euler(0, 0, 90));
    root.setAnchoredPosition({10, 0});
    Vector3 c[4];
    root.getWorldCorners(c);
    // Bottom-left (-100, -50) scaled to (-200, -100), turned a quarter counter-clockwise, moved by (10, 0).
    expectNear(c[0], Vector3(110, -200, 0));
    // Going to local space has to undo the move, the turn and the scale in reverse order to get
    // back to the plain corner of the rect.
    expectNear(root.worldToLocal(c[2]), Vector2(100, 50));
    expectNear(root.localToWorld(Vector2(100, 50)), c[2]);
}

TEST_F(UiTest, ReparentingWithWorldPositionKeptKeepsTheObjectWhereItWas) {
    UiRect& a = makeRect("a", nullptr, {400, 300});
    UiRect& b = makeRect("b", nullptr, {100, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    b.setAnchoredPosition({50, 50});
    UiRect& child = makeRect("child", a.sceneObject(), {10, 10}, {0, 0}, {0, 0});
    child.setAnchoredPosition({30, 40});
    Vector3 before = child.sceneObject()->position();
    child.sceneObject()->setParent(b.sceneObject(), true);
    expectNear(child.sceneObject()->position(), before);
    // In b (rect 0..100 from its pivot at (50, 50)) the bottom-left anchor is b's own origin.
    expectNear(child.anchoredPosition(), Vector2(before.x - 50, before.y - 50));
}

TEST_F(UiTest, ReparentingWithLocalPlacementKeptKeepsTheAnchoredPosition) {
    UiRect& a = makeRect("a", nullptr, {400, 300});
    UiRect& b = makeRect("b", nullptr, {100, 100});
    UiRect& child = makeRect("child", a.sceneObject(), {10, 10}, {0, 0}, {0, 0});
    child.setAnchoredPosition({30, 40});
    child.sceneObject()->setParent(b.sceneObject(), false);
    expectNear(child.anchoredPosition(), Vector2(30, 40));
    // The anchored position stays and the object moves instead: b's bottom-left corner (-50, -50)
    // plus (30, 40).
    expectNear(child.sceneObject()->localPosition().toVector2(), Vector2(-20, -10));
}

TEST_F(UiTest, CopiesOfATemplateKeepTheirAnchoredPositionUnderANewParent) {
    UiRect& small = makeRect("small", nullptr, {100, 100});
    UiRect& big = makeRect("big", nullptr, {500, 500});
    UiRect& tpl = makeRect("tpl", small.sceneObject(), {10, 10}, {0, 0}, {0, 0});
    tpl.setAnchoredPosition({5, 5});
    SceneObject* copy = SceneObject::copy(*tpl.sceneObject(), big.sceneObject());
    UiRect* r = copy->getComponent<UiRect>();
    ASSERT_NE(r, nullptr);
    expectNear(r->anchoredPosition(), Vector2(5, 5));
    // The new parent's bottom-left corner is (-250, -250), so the kept offset of 5 lands at -245.
    expectNear(copy->localPosition().toVector2(), Vector2(-245, -245));
}

TEST_F(UiTest, SettingAnUnchangedValueMarksNothingDirty) {
    UiRect& root = makeRect("root", nullptr, {400, 300});
    SceneObject* o = SceneObject::create("g", root.sceneObject());
    UiRect& r = UiRect::of(*o);
    Graphic* g = o->addComponent<Graphic>();
    frame();
    std::uint64_t version = r.rectVersion();
    std::uint64_t placement = o->placementVersion();
    std::uint64_t rebuilds = g->rebuildCount();
    ASSERT_FALSE(g->verticesDirty());

    // Writing back what was read must leave the versions, the dirty flag and both queues as they
    // were, or a script setting the same value every frame would cause a rebuild every frame.
    r.setSizeDelta(r.sizeDelta());
    r.setAnchorMin(r.anchorMin());
    r.setAnchorMax(r.anchorMax());
    r.setPivot(r.pivot());
    r.setAnchoredPosition(r.anchoredPosition());
    g->setColor(g->color());
    EXPECT_EQ(r.rectVersion(), version);
    EXPECT_EQ(o->placementVersion(), placement);
    EXPECT_FALSE(g->verticesDirty());
    EXPECT_EQ(ui().pendingRects(), 0u);
    EXPECT_EQ(ui().pendingGraphics(), 0u);
    frame();
    EXPECT_EQ(g->rebuildCount(), rebuilds);

    // A real change afterwards shows that the version and the rebuild count do react, so their
    // standing still above means something.
    r.setSizeDelta({50, 50});
    EXPECT_NE(r.rectVersion(), version);
    EXPECT_TRUE(g->verticesDirty());
    frame();
    EXPECT_EQ(g->rebuildCount(), rebuilds + 1);
}

TEST_F(UiTest, MovingARectDoesNotRebuildItsMesh) {
    UiRect& root = makeRect("root", nullptr, {400, 300});
    SceneObject* o = SceneObject::create("g", root.sceneObject());
    UiRect& r = UiRect::of(*o);
    Graphic* g = o->addComponent<Graphic>();
    frame();
    std::uint64_t rebuilds = g->rebuildCount();
    // Only the place changes, not the size, and the glyphless mesh is laid out in the rect's own
    // space, so it stays valid.
    r.setAnchoredPosition({30, 30});
    frame();
    EXPECT_EQ(g->rebuildCount(), rebuilds);
}

TEST_F(UiTest, LayoutPassAtRestDoesNoWork) {
    UiRect& root = makeRect("root", nullptr, {400, 300});
    for (int i = 0; i < 10; ++i) {
        SceneObject* o = SceneObject::create("item", root.sceneObject());
        // The stretched anchors make each item's size depend on the root; otherwise resizing the
        // root would move nothing that needs a new mesh.
        UiRect::of(*o).setAnchorMax({1, 1});
        o->addComponent<Graphic>();
    }
    frame();
    frame();
    EXPECT_EQ(ui().lastStats().rectsUpdated, 0);
    EXPECT_EQ(ui().lastStats().graphicsRebuilt, 0);
    root.setSizeDelta({10, 10});
    frame();
    // The root and its ten items make 11 rects, but only the items have a graphic.
    EXPECT_EQ(ui().lastStats().rectsUpdated, 11);
    EXPECT_EQ(ui().lastStats().graphicsRebuilt, 10);
}

TEST_F(UiTest, ChildrenFollowARectAddedToTheirParentLater) {
    SceneObject* parent = SceneObject::create("parent");
    UiRect& child = makeRect("child", parent, {0, 0}, {0, 0}, {1, 1});
    expectNear(child.rect(), Rect(0, 0, 0, 0));  // no parent rect: the stretch spans nothing
    UiRect& pr = UiRect::of(*parent);
    pr.setSizeDelta({300, 100});
    // The earlier read found no parent rect, and that answer must not stick once one has been
    // added: the stretch now spans 300 x 100.
    expectNear(child.rect(), Rect(-150, -50, 300, 100));
}

TEST_F(UiTest, DestroyingTheParentRectLeavesChildrenWithAnEmptyParent) {
    UiRect& parent = makeRect("parent", nullptr, {300, 100});
    UiRect& child = makeRect("child", parent.sceneObject(), {10, 10}, {0, 0}, {1, 1});
    expectNear(child.rect().size(), Vector2(310, 110));
    // Only the rect component is destroyed, so the parent object and the child stay. The span
    // drops from 300 x 100 to nothing, leaving the delta of 10 x 10.
    engine.destroyNow(&parent);
    expectNear(child.rect().size(), Vector2(10, 10));
}

}  // namespace
}  // namespace quarn::rt::test
