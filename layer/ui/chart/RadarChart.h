#pragma once
// An image graphic that draws a filled polygon for a set of stat values. Each of the pointCount axes ends at a
// point on a circle of radius 100 around the chart's centre (initPoint(): point 0 straight up, the others
// counter-clockwise), and a handler on each axis marks its value as a fraction of the axis length
// (initHandlers(), setRadarData()). The polygon's corners are the handlers' current local positions: the chart
// marks its mesh dirty every frame, so whatever moves a handler is drawn on the next frame.
//
// The mesh is one vertex per handler (the chart's colour, texture coordinate (0, 0)) and the fan of triangles
// (0, i + 1, i) for i = 1 .. pointCount − 2, anchored at the first corner (the top axis), not at the centre.
// That fills the polygon exactly when every corner can be seen from the first one, as in any convex polygon.
// With a deep dent elsewhere (one value near 0 between two large ones, away from the top axis) the fan's
// triangles overlap or spill outside the outline. This is kept as it is: charts are authored against it.
// Fewer live handlers than pointCount leave triangles without vertices, and then nothing is drawn.
//
// The axis points and the handlers are child objects of the chart, destroyed with it. Every field comes from the
// scene; scripts see only the three operations below. Main thread only.

#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Image.h"

namespace quarn::rt {
class Sprite;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class RadarChartHandler;

class RadarChart : public rt::Image {
    QUARN_OBJECT(RadarChart, rt::Image)
public:
    // Distance of the axis end points from the chart's centre, in the chart's local units.
    static constexpr float kRadius = 100.0f;

    RadarChart() = default;

    // handlerRatios becomes exactly these six values, in order; then initHandlers(). The values only take effect
    // on a six-axis chart (see initHandlers).
    void setRadarData(float param1, float param2, float param3, float param4, float param5, float param6);
    // Destroys the old axis points at once and makes pointCount new ones ("Point0", "Point1", ...) on the circle.
    void initPoint();
    // Destroys the old handlers at once and makes pointCount new ones ("Handler0", ...), styled with pointSprite,
    // pointColor and pointSize. Handler i goes to point i's anchored position times handlerRatios[i] when there
    // is one ratio per axis, and onto point i otherwise; ratios are not clamped. Throws rt::EngineError after
    // making every handler when points has no live point for an axis (that handler stays at the centre).
    void initHandlers();

    void onUpdate() override;

    // --- scene values
    int pointCount = 0;                         // number of axes
    std::vector<rt::Ref<rt::UiRect>> points;    // the axis end points, in axis order
    rt::Vector2 pointSize{10.0f, 10.0f};        // size given to each handler's rectangle
    rt::Ref<rt::Sprite> pointSprite;            // picture shown by each handler
    rt::Color pointColor = rt::Color::white();  // tint of each handler
    std::vector<float> handlerRatios;           // one value per axis, 1 = on the axis end point
    std::vector<rt::Ref<RadarChartHandler>> handlers;  // the markers, in axis order

protected:
    void populateMesh(rt::VertexHelper& vh) override;

private:
    // Destroys `object` now unless it holds the chart itself (a scene may list the chart's own rect).
    void destroyChild(rt::SceneObject* object);
};

}  // namespace quarn
