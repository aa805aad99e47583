/*
 * Checks how masks clip pointer hits and draw state, and how group faders pass alpha,
 * interactability and raycast blocking down the hierarchy. The mask tests share one canvas,
 * viewport and image built in SetUp and add masks to it, while the fader tests build their own
 * small trees. Two paths are covered: raycast() and the static fader queries answer at once from
 * the current hierarchy, whereas the values in state() are read after a frame() has refreshed
 * them. A test that reads state() without that frame would see old values.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"

namespace quarn::rt::test {
namespace {

// An overlay canvas (world units are pixels, origin bottom-left) with a 200 x 200 viewport at (100, 100) and a
// 300 x 50 image inside it whose left part sticks out of the viewport.
class MaskTest : public UiTest {
protected:
    void SetUp() override {
        canvas = SceneObject::create("canvas")->addComponent<Canvas>();
        // With anchors and pivot all at (0, 0), anchoredPosition is the offset between the
        // lower-left corners of child and parent, so positions simply add up: the item starts at x
        // 100 - 100 = 0 and y 100 + 10 = 110.
        viewport = &makeRect("viewport", canvas->sceneObject(), {200, 200}, {0, 0}, {0, 0}, {0, 0});
        viewport->setAnchoredPosition({100, 100});
        item = &makeRect("item", viewport->sceneObject(), {300, 50}, {0, 0}, {0, 0}, {0, 0});
        item->setAnchoredPosition({-100, 10});  // covers x 0..300 and y 110..160 on screen
        image = item->sceneObject()->addComponent<Image>();
    }
    // Set afresh by SetUp for each test; the scene objects hold the components, and the fixture
    // does not delete them.
    Canvas* canvas = nullptr;
    UiRect* viewport = nullptr;
    UiRect* item = nullptr;
    Image* image = nullptr;
};

TEST_F(MaskTest, WithoutMaskTheWholeImageIsHit) {
    // The three probes are reused below: x 50 is on the image but left of the viewport, x 150 is
    // inside both, and x 350 is past the image's right edge at 300. A parent's rect alone clips
    // nothing.
    EXPECT_TRUE(image->raycast({50, 120}, nullptr));
    EXPECT_TRUE(image->raycast({150, 120}, nullptr));
    EXPECT_FALSE(image->raycast({350, 120}, nullptr));
}

TEST_F(MaskTest, RectangleMaskClipsHitsToItsRectAndCanBeSwitchedOff) {
    RectMask* mask = viewport->sceneObject()->addComponent<RectMask>();
    EXPECT_FALSE(image->raycast({50, 120}, nullptr));
    EXPECT_TRUE(image->raycast({150, 120}, nullptr));
    // Takes effect on the next raycast, with no frame in between.
    mask->setEnabled(false);
    EXPECT_TRUE(image->raycast({50, 120}, nullptr));
}

TEST_F(MaskTest, RectangleMaskGivesDescendantsAClipRectInCanvasUnits) {
    RectMask* mask = viewport->sceneObject()->addComponent<RectMask>();
    frame();
    // The screen centre is (540, 960), so the viewport's corner at (100, 100) becomes (-440, -860)
    // in canvas units.
    ASSERT_TRUE(image->state().hasClipRect);
    // Canvas units are centred on the screen: the viewport spans -440..-240 and -860..-660.
    expectNear(image->state().clipRect, Rect(-440, -860, 200, 200));

    // Unlike hits, the clip rect in the draw state follows the switch only after a frame.
    mask->setEnabled(false);
    frame();
    EXPECT_FALSE(image->state().hasClipRect);
    mask->setEnabled(true);
    frame();
    EXPECT_TRUE(image->state().hasClipRect);

    // Moving the mask moves the clip rect of everything below it.
    viewport->setAnchoredPosition({120, 100});
    // Only the viewport moved, by 20 to the right, so the clip rect's left edge goes from -440 to
    // -420; the image's state must be refreshed although nothing was set on the image itself.
    frame();
    expectNear(image->state().clipRect, Rect(-420, -860, 200, 200));
}

TEST_F(MaskTest, NestedRectangleMasksIntersect) {
    viewport->sceneObject()->addComponent<RectMask>();
    // The item's own rect is x -540..-240, y -850..-800 in canvas units. Cut by the viewport's x
    // -440..-240, y -860..-660, it leaves 200 x 50 at (-440, -850).
    item->sceneObject()->addComponent<RectMask>();
    frame();
    Rect clip;
    ASSERT_TRUE(RectMask::clipRectFor(*item->sceneObject(), clip));
    expectNear(clip, Rect(-440, -850, 200, 50));
}

TEST_F(MaskTest, StencilMaskClipsHitsToItsGraphicAndCountsDepth) {
    // The mask takes its shape from the graphic on its own object. That graphic is marked as the
    // shape and stays at depth 0; only what lies below the mask goes one deeper.
    Image* shape = viewport->sceneObject()->addComponent<Image>();
    Mask* mask = viewport->sceneObject()->addComponent<Mask>();
    EXPECT_EQ(mask->graphic(), shape);
    EXPECT_FALSE(image->raycast({50, 120}, nullptr));
    EXPECT_TRUE(image->raycast({150, 120}, nullptr));
    frame();
    EXPECT_EQ(image->state().stencilDepth, 1);
    EXPECT_TRUE(shape->state().isMaskShape);
    EXPECT_EQ(shape->state().stencilDepth, 0);

    mask->setEnabled(false);
    frame();
    EXPECT_EQ(image->state().stencilDepth, 0);
    EXPECT_FALSE(shape->state().isMaskShape);
    EXPECT_TRUE(image->raycast({50, 120}, nullptr));
}

TEST_F(MaskTest, StencilMaskWithoutGraphicClipsNothing) {
    // With no graphic to give a shape, the mask counts as off even though the component is
    // enabled, so the point outside the viewport is still hit.
    Mask* mask = viewport->sceneObject()->addComponent<Mask>();
    EXPECT_FALSE(mask->maskEnabled());
    EXPECT_TRUE(image->raycast({50, 120}, nullptr));
}

TEST_F(MaskTest, RaycastTargetFlagAndInactiveGraphicsAreNotHit) {
    image->setRaycastTarget(false);
    EXPECT_FALSE(image->raycast({150, 120}, nullptr));
    // Turned back on first, so that the last miss can only come from the inactive object.
    image->setRaycastTarget(true);
    item->sceneObject()->setActive(false);
    EXPECT_FALSE(image->raycast({150, 120}, nullptr));
}

class FaderTest : public UiTest {};

TEST_F(FaderTest, EffectiveValuesCombineEveryFaderAbove) {
    UiRect& top = makeRect("top", nullptr);
    UiRect& mid = makeRect("mid", top.sceneObject());
    UiRect& leaf = makeRect("leaf", mid.sceneObject());
    GroupFader* a = top.sceneObject()->addComponent<GroupFader>();
    GroupFader* b = mid.sceneObject()->addComponent<GroupFader>();
    a->setAlpha(0.5f);
    b->setAlpha(0.4f);
    // Alphas multiply along the chain, 0.5 * 0.4 = 0.2, and the leaf needs no fader of its own.
    EXPECT_FLOAT_EQ(GroupFader::effectiveAlpha(*leaf.sceneObject()), 0.2f);
    EXPECT_TRUE(GroupFader::isInteractable(*leaf.sceneObject()));
    EXPECT_TRUE(GroupFader::blocksRaycasts(*leaf.sceneObject()));

    // The two flags combine as a logical and: one false above is enough, although the nearer fader
    // still has both true.
    a->setInteractable(false);
    a->setBlocksRaycasts(false);
    EXPECT_FALSE(GroupFader::isInteractable(*leaf.sceneObject()));
    EXPECT_FALSE(GroupFader::blocksRaycasts(*leaf.sceneObject()));

    // A fader that ignores its parents cuts the chain at itself.
    b->setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(GroupFader::effectiveAlpha(*leaf.sceneObject()), 0.4f);
    EXPECT_TRUE(GroupFader::isInteractable(*leaf.sceneObject()));
    EXPECT_TRUE(GroupFader::blocksRaycasts(*leaf.sceneObject()));

    // A disabled fader counts for nothing.
    b->setEnabled(false);
    // The disabled fader's ignore flag is void as well, so the chain reaches the top again and
    // gives 0.5. The second check shows that an object's own fader is included.
    EXPECT_FLOAT_EQ(GroupFader::effectiveAlpha(*leaf.sceneObject()), 0.5f);
    EXPECT_FLOAT_EQ(GroupFader::effectiveAlpha(*top.sceneObject()), 0.5f);
}

TEST_F(FaderTest, AlphaIsClampedAndUnchangedValuesQueueNothing) {
    UiRect& top = makeRect("top", nullptr);
    Image* img = top.sceneObject()->addComponent<Image>();
    GroupFader* f = top.sceneObject()->addComponent<GroupFader>();
    f->setAlpha(1.5f);
    EXPECT_FLOAT_EQ(f->alpha(), 1.0f);
    f->setAlpha(-1.0f);
    EXPECT_FLOAT_EQ(f->alpha(), 0.0f);
    frame();
    EXPECT_FLOAT_EQ(img->state().inheritedAlpha, 0.0f);
    // The stored alpha is already 0 after clamping -1, and the frame above has used up the pending
    // update, so this call must leave nothing to do.
    f->setAlpha(0.0f);
    frame();
    EXPECT_EQ(ui().lastStats().statesUpdated, 0);
}

TEST_F(FaderTest, GraphicsBelowAFaderGetItsAlphaInTheLayoutPhase) {
    UiRect& top = makeRect("top", nullptr);
    UiRect& leaf = makeRect("leaf", top.sceneObject());
    Image* img = leaf.sceneObject()->addComponent<Image>();
    GroupFader* f = top.sceneObject()->addComponent<GroupFader>();
    frame();
    EXPECT_FLOAT_EQ(img->state().inheritedAlpha, 1.0f);
    f->setAlpha(0.25f);
    frame();
    EXPECT_FLOAT_EQ(img->state().inheritedAlpha, 0.25f);
    // The fade does not touch the graphic's own colour or mesh.
    EXPECT_FLOAT_EQ(img->color().a, 1.0f);
}

TEST_F(FaderTest, FaderThatDoesNotBlockRaycastsLetsThePointerThrough) {
    Canvas* canvas = SceneObject::create("canvas")->addComponent<Canvas>();
    // Zero size with anchors from (0, 0) to (1, 1) stretches the panel over the whole canvas, so
    // (10, 10) lies on it.
    UiRect& panel = makeRect("panel", canvas->sceneObject(), {0, 0}, {0, 0}, {1, 1});
    Image* img = panel.sceneObject()->addComponent<Image>();
    EXPECT_TRUE(img->raycast({10, 10}, nullptr));
    GroupFader* f = canvas->sceneObject()->addComponent<GroupFader>();
    f->setBlocksRaycasts(false);
    EXPECT_FALSE(img->raycast({10, 10}, nullptr));
    // The inner fader cuts off the canvas's fader and blocks raycasts by default, so the panel is
    // hit again.
    GroupFader* inner = panel.sceneObject()->addComponent<GroupFader>();
    inner->setIgnoreParentGroups(true);
    EXPECT_TRUE(img->raycast({10, 10}, nullptr));
}

}  // namespace
}  // namespace quarn::rt::test
