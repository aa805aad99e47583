// Resizing a rect: the components that hear about a new size (graphics and layout controllers on the rect's
// object, layout groups on its parent) are told exactly while they are there, through additions, removals and
// re-parenting; and a rect that nothing lays out, resized again and again, keeps what a full layout pass gives.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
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

TEST_F(UiRectResizeTest, RepeatedResizesOfAFreeRectKeepWhatAFullPassGives) {
    SceneObject* holder = SceneObject::create("holder");
    UiRect& r = makeRect("r", holder, {10, 10}, {0.2f, 0.1f}, {0.7f, 0.9f}, {0.25f, 0.8f});
    SceneObject* o = r.sceneObject();
    o->setLocalPosition({0, 0, 5});
    r.setAnchoredPosition({3.5f, -2.0f});
    settle();

    // Sizes whose products with the pivot round.
    const Vector2 sizes[] = {{33.3f, 17.1f}, {0.1f, 1e-3f}, {-7.7f, 12345.678f}, {33.3f, 17.1f}};
    std::uint64_t version = r.rectVersion();
    for (const Vector2& s : sizes) {
        r.setSizeDelta(s);
        const Rect expected(-(0.25f * s.x), -(0.8f * s.y), s.x, s.y);
        EXPECT_EQ(r.rect(), expected);
        EXPECT_GT(r.rectVersion(), version);
        version = r.rectVersion();
        EXPECT_EQ(r.anchoredPosition(), Vector2(3.5f, -2.0f));
        EXPECT_EQ(o->localPosition(), Vector3(3.5f, -2.0f, 5.0f));
    }

    // Moved directly between resizes: the move is the anchored position, the object stays where it was put.
    o->setLocalPosition({10.5f, 20.25f, 5.0f});
    r.setSizeDelta({8, 9});
    EXPECT_EQ(r.anchoredPosition(), Vector2(10.5f, 20.25f));
    EXPECT_EQ(o->localPosition(), Vector3(10.5f, 20.25f, 5.0f));
    EXPECT_EQ(r.rect(), Rect(-(0.25f * 8.0f), -(0.8f * 9.0f), 8.0f, 9.0f));

    // A copy starts afresh, and resizing it leaves the original alone.
    SceneObject* copy = SceneObject::copy(*o, holder);
    UiRect& cr = *copy->getComponent<UiRect>();
    cr.setSizeDelta({4, 6});
    EXPECT_EQ(cr.rect(), Rect(-(0.25f * 4.0f), -(0.8f * 6.0f), 4.0f, 6.0f));
    EXPECT_EQ(r.rect(), Rect(-(0.25f * 8.0f), -(0.8f * 9.0f), 8.0f, 9.0f));

    // Once a parent rect appears, its size counts again.
    UiRect::of(*holder).setSizeDelta({100, 50});
    r.setSizeDelta({1, 1});
    expectNear(r.rect().size(), Vector2(0.5f * 100 + 1, 0.8f * 50 + 1));
}

}  // namespace
}  // namespace quarn::rt::test
