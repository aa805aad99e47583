// The radar chart: axis points on the circle of radius 100 with the first one straight up, handlers placed at
// their values' fractions of the axes, rebuilt without leftovers, and the mesh that follows the handlers every
// frame: one vertex per handler in the chart's colour and the fan (0, i + 1, i) anchored at the first corner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "layer/ui/chart/RadarChart.h"
#include "layer/ui/chart/RadarChartHandler.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace quarn::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
// In canvas units. Floats near 100 are about 7.6e-6 apart, so this leaves room for roughly a dozen
// rounding steps.
constexpr float kTolerance = 1e-4f;

// Holds one chart under an overlay canvas, without any axes yet. Each test picks the count and
// calls initPoint before the handlers are made, because handlers are placed along the points.
class RadarChartTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        canvas = &makeCanvas("canvas", rt::CanvasRenderMode::ScreenSpaceOverlay);
        rt::SceneObject* o = rt::SceneObject::create("chart", &canvas->owner());
        chart = o->addComponent<RadarChart>();
        rt::UiRect::of(*o).setSizeDelta({240, 240});
    }

    // Axis i of an n-axis chart: radius 100, first axis straight up, counter-clockwise.
    static rt::Vector2 axisEnd(int i, int n) {
        // For four axes the angles are 90, 180, 270 and 360 degrees, so axis 1 points left to
        // (-100, 0) and axis 3 right to (100, 0).
        const double a = kPi / 2 + 2 * kPi * i / n;
        return {static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))};
    }
    // Position relative to the chart, whose centre is the origin of the axes. An index past the
    // list throws from at() instead of reading beyond it.
    rt::Vector2 handlerAt(int i) const {
        const rt::Vector3 p = chart->handlers.at(static_cast<std::size_t>(i))->owner().localPosition();
        return {p.x, p.y};
    }
    int childrenNamed(const std::string& prefix) const {
        int n = 0;
        for (int i = 0; i < chart->owner().childCount(); ++i) {
            // Searching backwards from position 0 can match only at the start of the name, which
            // makes this a prefix test: "Point" counts Point0 and Point4 but no Handler.
            n += chart->owner().child(i)->name().rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
    // Lays out points, then handlers, without touching the ratios. On a chart that was given none,
    // the handlers end up at the full length of their axes.
    void build(int axes) {
        chart->pointCount = axes;
        chart->initPoint();
        chart->initHandlers();
    }

    rt::Canvas* canvas = nullptr;
    RadarChart* chart = nullptr;
};

// Evaluates both arguments once and prints the text of the first one on failure. The do/while
// wrapper makes it a single statement, so it can be the body of a for loop without braces.
#define EXPECT_NEAR2(got, want)                       \
    do {                                              \
        const rt::Vector2 g_ = (got), w_ = (want);    \
        EXPECT_NEAR(g_.x, w_.x, kTolerance) << #got;  \
        EXPECT_NEAR(g_.y, w_.y, kTolerance) << #got;  \
    } while (0)

TEST_F(RadarChartTest, SixValuesOfOneMakeTheRegularHexagonWithACornerStraightUp) {
    chart->pointCount = 6;
    chart->initPoint();
    // Stores the values and also creates the handlers, so initHandlers isn't called separately
    // here.
    chart->setRadarData(1, 1, 1, 1, 1, 1);
    // The mesh is rebuilt during a frame, so it can't be read before one has run.
    frame();

    ASSERT_EQ(chart->points.size(), 6u);
    ASSERT_EQ(chart->handlers.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chart->points[i]->owner().name(), "Point" + std::to_string(i));
        EXPECT_EQ(chart->points[i]->owner().parent(), &chart->owner());
        EXPECT_NEAR2(chart->points[i]->anchoredPosition(), axisEnd(i, 6));
        EXPECT_NEAR2(handlerAt(i), axisEnd(i, 6));
    }
    EXPECT_NEAR2(handlerAt(0), rt::Vector2(0, 100));

    // The filled polygon is that hexagon: four triangles of one winding whose areas add up to its area.
    const rt::UiMesh& mesh = chart->mesh();
    ASSERT_EQ(mesh.vertexCount(), 6);
    // A fan over n corners has n - 2 triangles, here 6 - 2 = 4.
    ASSERT_EQ(mesh.triangleCount(), 4);
    double area = 0;
    for (int t = 0; t < 4; ++t) {
        const rt::Vector3 a = mesh.vertices[mesh.indices[3 * t]].position;
        const rt::Vector3 b = mesh.vertices[mesh.indices[3 * t + 1]].position;
        const rt::Vector3 c = mesh.vertices[mesh.indices[3 * t + 2]].position;
        // Half the cross product of two edges, negative for clockwise corners. The first triangle
        // is (0, 100), (-86.6, -50), (-86.6, 50): 0.5 * (4330 - 12990) = -4330.
        const double signedArea = 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        EXPECT_LT(signedArea, 0) << "triangle " << t << " winds the other way";
        area -= signedArea;
    }
    // A hexagon with side 100 covers about 25980.8. As all four triangles wind the same way, gaps
    // or overlaps would show up as a wrong sum.
    EXPECT_NEAR(area, 1.5 * std::sqrt(3.0) * 100 * 100, 0.05);
}

TEST_F(RadarChartTest, HandlersSitAtTheirValuesFractionOfTheAxis) {
    chart->pointCount = 6;
    chart->initPoint();
    chart->setRadarData(0.5f, 0, 1, 1, 1, 1);
    EXPECT_NEAR2(handlerAt(0), rt::Vector2(0, 50));
    EXPECT_NEAR2(handlerAt(1), rt::Vector2(0, 0));
    for (int i = 2; i < 6; ++i) EXPECT_NEAR2(handlerAt(i), axisEnd(i, 6));

    // Values are not clamped: beyond 1 goes past the circle, a negative one to the opposite side.
    chart->setRadarData(1.25f, -0.3f, 0.1f, 1, 1, 0.7f);
    EXPECT_NEAR2(handlerAt(0), rt::Vector2(0, 125));
    // Axis 1 ends at (-86.6, 50), so -0.3 puts the handler at about (26, -15), across the centre.
    EXPECT_NEAR2(handlerAt(1), axisEnd(1, 6) * -0.3f);
    EXPECT_NEAR2(handlerAt(2), axisEnd(2, 6) * 0.1f);
    EXPECT_NEAR2(handlerAt(5), axisEnd(5, 6) * 0.7f);
    // The second call replaces the stored ratios and moves the handlers without initPoint running
    // again, since the axes are unchanged.
    EXPECT_EQ(chart->handlerRatios, (std::vector<float>{1.25f, -0.3f, 0.1f, 1, 1, 0.7f}));
}

TEST_F(RadarChartTest, AChartWhoseAxisCountIsNotSixIgnoresTheSixValues) {
    for (int axes : {4, 5, 7}) {
        SCOPED_TRACE(axes);
        chart->pointCount = axes;
        chart->initPoint();
        // None of the six values is 1, so using even one of them would pull a handler off the end
        // of its axis, where all are expected.
        chart->setRadarData(0.5f, 0.25f, 0, 0.75f, 0.1f, 0.2f);
        ASSERT_EQ(chart->handlers.size(), static_cast<std::size_t>(axes));
        for (int i = 0; i < axes; ++i) EXPECT_NEAR2(handlerAt(i), axisEnd(i, axes));
    }
    // A scene's own ratios are used when there is one per axis.
    chart->pointCount = 4;
    chart->initPoint();
    // In axis order up, left, down, right: 0.25 of (-100, 0) is (-25, 0), and 0.75 of (0, -100) is
    // (0, -75).
    chart->handlerRatios = {0.5f, 0.25f, 0.75f, 0.125f};
    chart->initHandlers();
    EXPECT_NEAR2(handlerAt(0), rt::Vector2(0, 50));
    EXPECT_NEAR2(handlerAt(1), rt::Vector2(-25, 0));
    EXPECT_NEAR2(handlerAt(2), rt::Vector2(0, -75));
    EXPECT_NEAR2(handlerAt(3), rt::Vector2(12.5f, 0));
}

// Each step runs twice with no frame in between, so leftovers waiting for a deferred destruction
// would still be counted as children.
TEST_F(RadarChartTest, RebuildingLeavesExactlyOneObjectPerAxis) {
    chart->pointCount = 5;
    chart->initPoint();
    chart->initPoint();
    chart->initHandlers();
    chart->initHandlers();
    // The old ones are gone at once, not at the end of the frame.
    EXPECT_EQ(childrenNamed("Point"), 5);
    EXPECT_EQ(childrenNamed("Handler"), 5);
    // The total also catches children left under some other name: 5 points and 5 handlers.
    EXPECT_EQ(chart->owner().childCount(), 10);

    // A different count replaces them all; every kept reference is a live child.
    chart->pointCount = 3;
    chart->initPoint();
    // With three axes the six values are ignored; the call serves to rebuild the handlers for the
    // new count.
    chart->setRadarData(1, 1, 1, 1, 1, 1);
    frame();
    EXPECT_EQ(childrenNamed("Point"), 3);
    EXPECT_EQ(childrenNamed("Handler"), 3);
    for (const auto& h : chart->handlers) EXPECT_EQ(h->owner().parent(), &chart->owner());

    // No axes: nothing laid out, nothing left.
    chart->pointCount = 0;
    chart->initPoint();
    // Both calls are needed to empty the chart, as each one clears only the objects of its own
    // list.
    chart->initHandlers();
    EXPECT_EQ(chart->owner().childCount(), 0);
    EXPECT_TRUE(chart->points.empty());
    EXPECT_TRUE(chart->handlers.empty());
}

TEST_F(RadarChartTest, TheMeshIsOneVertexPerHandlerAndTheFanFromTheFirstCorner) {
    chart->setColor(rt::Color(0.2f, 0.4f, 0.6f, 0.8f));
    build(7);
    frame();
    const rt::UiMesh& mesh = chart->mesh();
    ASSERT_EQ(mesh.vertexCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const rt::UiVertex& v = mesh.vertices[i];
        EXPECT_NEAR2(rt::Vector2(v.position.x, v.position.y), axisEnd(i, 7));
        EXPECT_EQ(v.position.z, 0.0f);
        // Each channel is the chart's float colour times 255: 0.2 gives 51, 0.4 gives 102, 0.6
        // gives 153 and 0.8 gives 204.
        EXPECT_EQ(v.color, rt::Color32(51, 102, 153, 204));
        EXPECT_EQ(v.uv0, rt::Vector2(0, 0));
    }
    std::vector<std::uint32_t> fan;
    // Seven corners make five triangles, from (0, 2, 1) to (0, 6, 5). The exact index order is
    // compared, so reversing the winding fails here.
    for (std::uint32_t i = 1; i <= 5; ++i) fan.insert(fan.end(), {0u, i + 1, i});
    EXPECT_EQ(mesh.indices, fan);
}

TEST_F(RadarChartTest, TheMeshFollowsTheHandlersOnTheNextFrame) {
    build(4);
    frame();
    const std::uint64_t before = chart->rebuildCount();
    // One handler is moved through its own operation and the other directly through its object;
    // the mesh must pick up both, because it reads where the handlers are.
    chart->handlers[2]->setPos({12.5f, -37.25f});
    chart->handlers[0]->owner().setLocalPosition({-3.75f, 61.5f, 0});
    frame();
    const rt::UiMesh& mesh = chart->mesh();
    EXPECT_EQ(mesh.vertices[2].position, rt::Vector3(12.5f, -37.25f, 0));
    EXPECT_EQ(mesh.vertices[0].position, rt::Vector3(-3.75f, 61.5f, 0));
    // Rebuilt every frame, whether or not anything moved.
    frame();
    frame();
    // Three frames since the count was taken: the one after the move and two idle ones.
    EXPECT_EQ(chart->rebuildCount(), before + 3);
}

TEST_F(RadarChartTest, TooFewAxesOrHandlersDrawNothing) {
    build(2);
    frame();
    // Two live handlers still give their vertices, only no triangle. A destroyed handler, further
    // down, empties the vertices too.
    EXPECT_EQ(chart->mesh().vertexCount(), 2);
    EXPECT_EQ(chart->mesh().triangleCount(), 0);

    // A handler destroyed by someone else leaves the fan without a corner: nothing is drawn, nothing fails.
    build(5);
    frame();
    EXPECT_EQ(chart->mesh().triangleCount(), 3);
    // Destroys the handler's object behind the chart's back. The expected result is an empty mesh,
    // not a polygon of the four remaining corners, which would have two triangles.
    engine.destroyNow(&chart->handlers[3]->owner());
    frame();
    EXPECT_EQ(chart->mesh().triangleCount(), 0);
    EXPECT_EQ(chart->mesh().vertexCount(), 0);
    // Rebuilding the handlers brings the polygon back.
    chart->initHandlers();
    frame();
    EXPECT_EQ(chart->mesh().triangleCount(), 3);
}

TEST_F(RadarChartTest, HandlersAreStyledFromTheChartAndNeverCatchThePointer) {
    rt::Texture texture(4, 4, rt::Color32(255, 255, 255, 255));
    rt::Sprite sprite(&texture, rt::Rect{});
    chart->pointSprite = &sprite;
    chart->pointColor = rt::Color(0.9f, 0.1f, 0.3f, 1);
    chart->pointSize = {14.5f, 9.25f};
    chart->owner().setLocalScale({2, 0.5f, 1});  // the handler's own scale is reset whatever the chart's is
    // No frame follows, so the sprite, colour and size set above must already be applied when
    // initHandlers returns.
    build(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        RadarChartHandler& h = *chart->handlers[i];
        EXPECT_EQ(h.owner().name(), "Handler" + std::to_string(i));
        EXPECT_EQ(h.owner().parent(), &chart->owner());
        rt::Image* image = h.owner().getComponent<rt::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->raycastTarget());
        EXPECT_EQ(image->sprite(), &sprite);
        EXPECT_EQ(image->color(), rt::Color(0.9f, 0.1f, 0.3f, 1));
        EXPECT_EQ(h.owner().getComponent<rt::UiRect>()->sizeDelta(), rt::Vector2(14.5f, 9.25f));
        EXPECT_EQ(h.owner().localScale(), rt::Vector3(1, 1, 1));
    }
}

// The camera is turned about two axes, so a handler placed or rotated in world terms would show a
// tilt or a depth in the chart's own space.
TEST_F(RadarChartTest, OnACameraCanvasThePolygonLiesInTheChartsPlane) {
    rt::Camera& cam = makeCamera("camera", {3, -2, -40}, {0, 20, 10});
    rt::Canvas& tilted = makeCanvas("tilted", rt::CanvasRenderMode::ScreenSpaceCamera, &cam, 1.5f);
    chart->owner().setParent(&tilted.owner(), false);
    chart->owner().setLocalPosition({30, -20, 0});
    chart->pointCount = 6;
    chart->initPoint();
    chart->setRadarData(0.5f, 1, 1, 0.25f, 1, 1);
    frame();
    for (int i = 0; i < 6; ++i) {
        const rt::SceneObject& h = chart->handlers[i]->owner();
        // Compared exactly, without a tolerance: depth and rotation must be untouched, not merely
        // small.
        EXPECT_EQ(h.localPosition().z, 0.0f) << i;
        EXPECT_EQ(h.localRotation(), rt::Quaternion::identity()) << i;
        EXPECT_EQ(chart->mesh().vertices[i].position.z, 0.0f) << i;
    }
    // Half of radius 100 stays 50 here because it is measured in the chart's units, whatever the
    // canvas scale of 1.5 does on screen.
    EXPECT_NEAR2(handlerAt(0), rt::Vector2(0, 50));
}

TEST_F(RadarChartTest, HandlersBeforeAllThePointsExistFailNamingTheAxisButStillMakeEveryHandler) {
    chart->pointCount = 3;
    chart->initPoint();
    chart->pointCount = 4;  // a scene with one point too few
    try {
        chart->initHandlers();
        // Leaves the test at once, unlike ADD_FAILURE; the checks below describe the state after
        // the error.
        FAIL() << "no error";
    } catch (const rt::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("axis 3 has no point"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("InitPoint"), std::string::npos) << e.what();
    }
    // The missing point doesn't cut the list short: the handler for axis 3 exists as well and sits
    // at the centre until a later rebuild.
    ASSERT_EQ(chart->handlers.size(), 4u);
    // The old points still follow the three-axis layout, so handler 2 is at 330 degrees, about
    // (86.6, -50), and not straight down as with four axes.
    EXPECT_NEAR2(handlerAt(2), axisEnd(2, 3));
    EXPECT_NEAR2(handlerAt(3), rt::Vector2(0, 0));
    chart->initPoint();
    chart->initHandlers();
    EXPECT_NEAR2(handlerAt(3), axisEnd(3, 4));
}

TEST_F(RadarChartTest, ASceneListNamingTheChartItselfDoesNotDestroyTheChart) {
    chart->pointCount = 2;
    // initPoint destroys the points it finds in this list. Here the list holds the chart's own
    // rectangle and that of its parent canvas, and destroying either object would take the chart
    // with it.
    chart->points = {chart->uiRect(), canvas->owner().getComponent<rt::UiRect>()};
    chart->initPoint();
    EXPECT_TRUE(chart->alive());
    // The two foreign entries don't count as existing axes; two new points are still created.
    EXPECT_EQ(childrenNamed("Point"), 2);
}

}  // namespace
}  // namespace quarn::test
