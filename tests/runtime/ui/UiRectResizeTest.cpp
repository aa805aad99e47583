// Resizing a rect: the components that hear about a new size (graphics and layout controllers on the rect's
// object, layout groups on its parent) are told exactly while they are there, through additions, removals and
// re-parenting; a rect resized again and again keeps what a full layout pass gives, with or without a parent
// rect; and a resize still asks the chain above, so a canvas there takes a new screen size at once.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/HorizontalLayoutGroup.h"
#include "runtime/ui/VerticalLayoutGroup.h"

namespace quarn::rt::test {
namespace {

class UiRectResizeTest : public UiTest {
protected:
    // Every queue empty, so that what a resize queues can be seen.
    void settle() {
        for (int i = 0; i < 4; ++i) frame();
        ASSERT_EQ(ui().pendingRects(), 0u);
        ASSERT_EQ(ui().pendingGraphics(), 0u);
        ASSERT_EQ(ui().pendingLayouts(), 0u);
    }
};

TEST_F(UiRectResizeTest, AResizeReachesTheListenersThereAreAsTheyComeAndGo) {
    SceneObject* holder = SceneObject::create("holder");  // no rect: nothing above lays the rect out
    UiRect& column = makeRect("column", nullptr, {200, 400});
    column.sceneObject()->addComponent<VerticalLayoutGroup>()->setChildForceExpandHeight(false);
    UiRect& r = makeRect("r", holder, {20, 10});
    SceneObject* o = r.sceneObject();
    Vector2 size(20, 10);
    auto resize = [&] {
        size = Vector2(size.x + 1.25f, size.y + 0.5f);
        r.setSizeDelta(size);
    };

    settle();
    resize();
    EXPECT_EQ(r.rect().size(), size);
    EXPECT_EQ(ui().pendingRects(), 1u);
    EXPECT_EQ(ui().pendingGraphics(), 0u);
    EXPECT_EQ(ui().pendingLayouts(), 0u);

    // A graphic added later has its mesh redone by the next resize.
    Graphic* g = o->addComponent<Graphic>();
    settle();
    ASSERT_FALSE(g->verticesDirty());
    resize();
    EXPECT_TRUE(g->verticesDirty());
    EXPECT_EQ(ui().pendingGraphics(), 1u);

    // Once removed, it is not reached.
    settle();
    engine.destroyNow(g);
    settle();
    resize();
    EXPECT_EQ(ui().pendingGraphics(), 0u);
    EXPECT_EQ(ui().pendingLayouts(), 0u);

    // Moved under a group: the group lays out again after each resize of its child.
    o->setParent(column.sceneObject(), false);
    settle();
    resize();
    EXPECT_EQ(ui().pendingLayouts(), 1u);
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 1);

    // A group added to the rect's parent after the rect was last resized there.
    o->setParent(holder, false);
    settle();
    resize();
    EXPECT_EQ(ui().pendingLayouts(), 0u);
    UiRect::of(*holder).setSizeDelta({300, 300});
    settle();
    holder->addComponent<HorizontalLayoutGroup>();
    settle();
    resize();
    EXPECT_EQ(ui().pendingLayouts(), 1u);
    settle();

    // A layout controller on the rect's own object.
    holder->getComponent<HorizontalLayoutGroup>()->setEnabled(false);
    o->addComponent<VerticalLayoutGroup>();
    settle();
    resize();
    EXPECT_EQ(ui().pendingLayouts(), 1u);
}

TEST_F(UiRectResizeTest, RepeatedResizesKeepWhatAFullPassGivesWithOrWithoutAParentRect) {
    const Vector2 amin(0.2f, 0.1f), amax(0.7f, 0.9f), pivot(0.25f, 0.8f);
    for (bool parentRect : {false, true}) {
        SCOPED_TRACE(parentRect ? "under a parent rect" : "no parent rect");
        SceneObject* holder = SceneObject::create("holder");
        if (parentRect) UiRect::of(*holder).setSizeDelta({100.3f, 50.7f});
        UiRect& r = makeRect("r", holder, {10, 10}, amin, amax, pivot);
        SceneObject* o = r.sceneObject();
        o->setLocalPosition({0, 0, 5});
        r.setAnchoredPosition({3.5f, -2.0f});
        settle();
        // The arithmetic of a full pass, in its order of operations.
        const Rect parent = parentRect ? UiRect::of(*holder).rect() : Rect{};
        const Vector2 psize = parent.size();
        const Vector2 ref(parent.x + (amin.x + (amax.x - amin.x) * pivot.x) * psize.x,
                          parent.y + (amin.y + (amax.y - amin.y) * pivot.y) * psize.y);
        auto expectedRect = [&](Vector2 sd) {
            const Vector2 size((amax.x - amin.x) * psize.x + sd.x, (amax.y - amin.y) * psize.y + sd.y);
            return Rect(-(pivot.x * size.x), -(pivot.y * size.y), size.x, size.y);
        };

        // Sizes whose products with the pivot and the parent's size round.
        const Vector2 sizes[] = {{33.3f, 17.1f}, {0.1f, 1e-3f}, {-7.7f, 12345.678f}, {33.3f, 17.1f}};
        std::uint64_t version = r.rectVersion();
        for (const Vector2& sd : sizes) {
            r.setSizeDelta(sd);
            EXPECT_EQ(r.rect(), expectedRect(sd));
            EXPECT_GT(r.rectVersion(), version);
            version = r.rectVersion();
            EXPECT_EQ(r.anchoredPosition(), Vector2(3.5f, -2.0f));
            EXPECT_EQ(o->localPosition(), Vector3(ref.x + 3.5f, ref.y - 2.0f, 5.0f));
        }

        // Moved directly between resizes: the move is the anchored position, and the object goes where the
        // reference point plus that anchored position puts it (which rounds away from the move under a parent).
        o->setLocalPosition({0.1f, 0.3f, 5.0f});
        r.setSizeDelta({8, 9});
        const Vector2 moved(0.1f - ref.x, 0.3f - ref.y);
        EXPECT_EQ(r.anchoredPosition(), moved);
        EXPECT_EQ(o->localPosition(), Vector3(ref.x + moved.x, ref.y + moved.y, 5.0f));
        EXPECT_EQ(r.rect(), expectedRect({8, 9}));

        // A copy starts afresh, and resizing it leaves the original alone.
        SceneObject* copy = SceneObject::copy(*o, holder);
        UiRect& cr = *copy->getComponent<UiRect>();
        cr.setSizeDelta({4, 6});
        EXPECT_EQ(cr.rect(), expectedRect({4, 6}));
        EXPECT_EQ(r.rect(), expectedRect({8, 9}));

        // A new parent size counts at the next resize.
        UiRect::of(*holder).setSizeDelta({64.5f, 32.25f});
        r.setSizeDelta({1, 1});
        const Vector2 grown((amax.x - amin.x) * 64.5f + 1, (amax.y - amin.y) * 32.25f + 1);
        EXPECT_EQ(r.rect().size(), grown);
        engine.destroyNow(holder);
    }
}

TEST_F(UiRectResizeTest, AResizeUnderACanvasSeesAScreenChangeAtOnce) {
    Canvas* canvas = SceneObject::create("canvas")->addComponent<Canvas>();
    canvas->setRenderMode(CanvasRenderMode::ScreenSpaceOverlay);
    UiRect& full = makeRect("full", canvas->sceneObject(), {0, 0}, {0, 0}, {1, 1});
    settle();
    full.setSizeDelta({-10, -20});
    EXPECT_EQ(full.rect().size(), Vector2(1070, 1900));
    // Before the next layout phase: the resize asks the chain above, whose canvas takes the new screen.
    engine.settings().screenWidth = 1920;
    engine.settings().screenHeight = 1080;
    full.setSizeDelta({-12, -22});
    EXPECT_EQ(full.rect().size(), Vector2(1908, 1058));
}

}  // namespace
}  // namespace quarn::rt::test
