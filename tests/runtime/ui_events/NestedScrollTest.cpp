// Scroll views inside scroll views, driven by injected drags through real frames: the first movement past the
// drag threshold decides by its dominant axis which view takes the drag (the innermost at exactly 45 degrees),
// the other stays still, and a fling or drag that the inner view's edge stops goes on in the outer one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EventTestSupport.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::rt::test {
namespace {

class NestedScrollTest : public UiEventTest {
protected:
    // A masked scroll view covering (x, y, w, h) of its parent, with content of `size` hanging from its top-left.
    ScrollView& makeScroll(const std::string& name, SceneObject& parent, float x, float y, float w, float h,
                           Vector2 size, bool horizontal) {
        SceneObject& view = makeImage(name, parent, x, y, w, h);
        view.addComponent<RectMask>();
        SceneObject* c = SceneObject::create(name + " content", &view);
        UiRect& r = UiRect::of(*c);
        r.setAnchorMin({0, 1});
        r.setAnchorMax({0, 1});
        r.setPivot({0, 1});
        r.setSizeDelta(size);
        r.setAnchoredPosition({0, 0});
        ScrollView* s = view.addComponent<ScrollView>();
        s->setContent(&r);
        s->setHorizontal(horizontal);
        s->setVertical(!horizontal);
        return *s;
    }

    // A horizontal pager at screen (100, 100), 400 x 400, three pages wide, with a vertical list over its first
    // page; or the reverse: a vertical list with a horizontal strip across it at screen y 200..400.
    void build(bool listInPager) {
        Canvas& canvas = makeCanvas();
        if (listInPager) {
            outer = &makeScroll("pager", canvas.owner(), 100, 100, 400, 400, {1200, 400}, true);
            inner = &makeScroll("list", *outer->content()->sceneObject(), 0, 0, 400, 400, {400, 2000}, false);
        } else {
            outer = &makeScroll("list", canvas.owner(), 100, 100, 400, 400, {400, 2000}, false);
            inner = &makeScroll("strip", *outer->content()->sceneObject(), 0, 1700, 400, 200, {1600, 200}, true);
        }
        frame();
    }

    static Vector2 at(ScrollView* s) { return s->content()->anchoredPosition(); }

    // Presses at `from`, moves by `first` (past the threshold) and then `steps` more times by `step`.
    void drag(Vector2 from, Vector2 first, Vector2 step, int steps) {
        mouseDown(from);
        last = from + first;
        mouseMove(last);
        for (int i = 0; i < steps; ++i) {
            last += step;
            mouseMove(last);
        }
    }

    ScrollView* outer = nullptr;
    ScrollView* inner = nullptr;
    Vector2 last;
};

struct AngleCase {
    bool listInPager;
    Vector2 first;  // the first movement, 20 pixels long, up and to the left
    bool innerTakes;
};

class NestedScrollAngleTest : public NestedScrollTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(NestedScrollAngleTest, TheDominantAxisOfTheFirstMovementPicksTheViewAndTheOtherStaysStill) {
    const AngleCase c = GetParam();
    build(c.listInPager);
    const Vector2 from(300, 300);
    const Vector2 step = c.first * 0.5f;
    drag(from, c.first, step, 6);
    ScrollView* taker = c.innerTakes ? inner : outer;
    ScrollView* other = c.innerTakes ? outer : inner;
    EXPECT_TRUE(taker->dragging());
    EXPECT_FALSE(other->dragging());
    // The taker follows the pointer on its own axis from where the drag began.
    const int axis = taker->horizontal() ? 0 : 1;
    EXPECT_NEAR(at(taker)[axis], step[axis] * 6, 1e-3f);
    EXPECT_EQ(at(taker)[1 - axis], 0.0f);
    // Released, the taker glides on; the other never moves.
    mouseUp(last);
    EXPECT_NE(taker->velocity(), Vector2::zero());
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_EQ(at(other), Vector2::zero()) << "frame " << i;
        ASSERT_EQ(other->velocity(), Vector2::zero());
    }
}

// 30 degrees: |dx| > |dy|; 45: |dx| = |dy| exactly; 60: |dy| > |dx|.
INSTANTIATE_TEST_SUITE_P(
    Angles, NestedScrollAngleTest,
    ::testing::Values(AngleCase{true, {-17.320508f, 10.0f}, false}, AngleCase{true, {-15.0f, 15.0f}, true},
                      AngleCase{true, {-10.0f, 17.320508f}, true}, AngleCase{false, {-17.320508f, 10.0f}, true},
                      AngleCase{false, {-15.0f, 15.0f}, true}, AngleCase{false, {-10.0f, 17.320508f}, false}));

struct EdgeCase {
    bool horizontal;
    ScrollMovementType innerMovement;
};

class NestedScrollEdgeTest : public NestedScrollTest, public ::testing::WithParamInterface<EdgeCase> {
protected:
    // An inner view half as long as its content inside an outer view of the same axis, three times as long.
    void buildSameAxis(bool horizontal) {
        Canvas& canvas = makeCanvas();
        const Vector2 outerSize = horizontal ? Vector2(1200, 400) : Vector2(400, 1200);
        const Vector2 innerSize = horizontal ? Vector2(800, 200) : Vector2(200, 800);
        outer = &makeScroll("outer", canvas.owner(), 100, 100, 400, 400, outerSize, horizontal);
        // The inner view's place in the outer content: over the outer view's middle before anything moves.
        const float x = horizontal ? 0.0f : 100.0f;
        const float y = horizontal ? 100.0f : 800.0f;
        inner = &makeScroll("inner", *outer->content()->sceneObject(), x, y, horizontal ? 400.0f : 200.0f,
                            horizontal ? 200.0f : 400.0f, innerSize, horizontal);
        frame();
    }
    // Toward the inner content's far end: left for a horizontal pair, up for a vertical one.
    Vector2 toEnd(float length) const {
        return GetParam().horizontal ? Vector2(-length, 0) : Vector2(0, length);
    }
    int axis() const { return GetParam().horizontal ? 0 : 1; }
    // The content position at the inner view's far end.
    float innerEnd() const { return GetParam().horizontal ? -400.0f : 400.0f; }
};

TEST_P(NestedScrollEdgeTest, AFlingThatReachesTheInnerEdgeGoesOnInTheOuterView) {
    buildSameAxis(GetParam().horizontal);
    inner->setMovementType(GetParam().innerMovement);
    drag({300, 300}, toEnd(12), toEnd(25), 5);
    ASSERT_TRUE(inner->dragging());
    ASSERT_FALSE(outer->dragging());
    EXPECT_NEAR(at(inner)[axis()], toEnd(125)[axis()], 1e-3f);  // 125 of the 400 it can go
    mouseUp(last);
    ASSERT_EQ(at(outer), Vector2::zero());
    bool handed = false;
    for (int i = 0; i < 240; ++i) {
        frame();
        const float a = std::fabs(at(inner)[axis()]);
        ASSERT_LE(a, 400.0f + 1e-3f) << "frame " << i << ": the inner view went past its edge";
        if (outer->velocity() != Vector2::zero()) {
            if (!handed) {
                // The hand-over frame: the inner view stopped exactly at its edge and kept no speed.
                EXPECT_NEAR(a, 400.0f, 1e-3f);
                EXPECT_EQ(inner->velocity(), Vector2::zero());
                EXPECT_GT(std::fabs(outer->velocity()[axis()]), 100.0f);
            }
            handed = true;
        }
    }
    ASSERT_TRUE(handed);
    EXPECT_NEAR(at(inner)[axis()], innerEnd(), 1e-3f);
    EXPECT_GT(std::fabs(at(outer)[axis()]), 20.0f);  // the outer view glided on the same way
    EXPECT_EQ(at(outer)[axis()] > 0.0f, innerEnd() > 0.0f);
    EXPECT_EQ(at(outer)[1 - axis()], 0.0f);
}

TEST_P(NestedScrollEdgeTest, ADragThatTheInnerEdgeStopsIsTakenByTheOuterView) {
    buildSameAxis(GetParam().horizontal);
    inner->setMovementType(GetParam().innerMovement);
    Vector2 end;
    end[axis()] = innerEnd();
    inner->content()->setAnchoredPosition(end);
    frame();
    drag({300, 300}, toEnd(12), toEnd(10), 4);
    EXPECT_TRUE(outer->dragging());
    EXPECT_FALSE(inner->dragging());
    EXPECT_NEAR(at(outer)[axis()], toEnd(40)[axis()], 1e-3f);
    EXPECT_EQ(at(inner), end);
    // Back the other way the inner view can move again: a new drag is its own.
    mouseUp(last);
    frames(120);
    drag({300, 300}, toEnd(-12), toEnd(-10), 4);
    EXPECT_TRUE(inner->dragging());
    EXPECT_FALSE(outer->dragging());
    mouseUp(last);
}

INSTANTIATE_TEST_SUITE_P(Axes, NestedScrollEdgeTest,
                         ::testing::Values(EdgeCase{true, ScrollMovementType::Elastic},
                                           EdgeCase{true, ScrollMovementType::Clamped},
                                           EdgeCase{false, ScrollMovementType::Elastic},
                                           EdgeCase{false, ScrollMovementType::Clamped}));

TEST_F(NestedScrollTest, AFlingToTheEndOfAListInAPagerStaysInTheList) {
    build(true);
    inner->content()->setAnchoredPosition({0, 1500});  // 100 from the end
    frame();
    drag({300, 300}, {0, 12}, {0, 25}, 6);
    mouseUp(last);
    for (int i = 0; i < 240; ++i) {
        frame();
        ASSERT_EQ(at(outer), Vector2::zero());  // the pager cannot take a vertical fling
    }
    EXPECT_NEAR(at(inner).y, 1600.0f, 0.01f);  // sprang back to its end
}

}  // namespace
}  // namespace quarn::rt::test
