/*
 * Builds the chart from child objects in stages: initPoint() lays out the axis ends,
 * initHandlers() puts a marker along each axis, and populateMesh() reads the markers' positions
 * back as polygon corners. The points must exist before initHandlers() runs, since it copies their
 * anchored positions; calling initPoint() alone leaves existing markers where they were. New
 * ratios rebuild the markers instead of moving them, so pointers to the old ones must not be kept.
 */
#include "layer/ui/chart/RadarChart.h"

#include <cmath>
#include <string>

#include "layer/ui/chart/RadarChartHandler.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void RadarChart::setRadarData(float param1, float param2, float param3, float param4, float param5,
                              float param6) {
    handlerRatios.assign({param1, param2, param3, param4, param5, param6});
    initHandlers();
}

void RadarChart::destroyChild(rt::SceneObject* object) {
    // Destroying an object that holds the chart would take the chart down in the middle of its own
    // call.
    if (!object || owner().isChildOf(object)) return;
    rt::Engine::current().destroyNow(object);
}

void RadarChart::initPoint() {
    // Taken out first: a destruction hook that reaches the chart again finds an empty list.
    const std::vector<rt::Ref<rt::UiRect>> old = std::move(points);
    points.clear();
    for (const rt::Ref<rt::UiRect>& point : old) {
        if (rt::UiRect* r = point.get()) destroyChild(r->sceneObject());
    }
    // Tested only after the old points are gone, so a count of zero or less empties the list.
    if (pointCount <= 0) return;
    points.reserve(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        rt::SceneObject* o = rt::SceneObject::create("Point" + std::to_string(i), &owner());
        points.emplace_back(&rt::UiRect::of(*o));
    }
    // The angle is a running float sum, as authored charts were laid out, rather than i times the step.
    const float step = 2.0f * rt::kPi / static_cast<float>(pointCount);
    // Starts at 90 degrees, straight up. With pointCount 4 the step is also 90 degrees, which puts
    // the points at about (0, 100), (-100, 0), (0, -100) and (100, 0).
    float angle = rt::kPi / 2.0f;
    for (int i = 0; i < pointCount; ++i) {
        const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        points[static_cast<std::size_t>(i)]->setAnchoredPosition(rt::Vector2(kRadius * c, kRadius * s));
        angle += step;
    }
}

void RadarChart::initHandlers() {
    const std::vector<rt::Ref<RadarChartHandler>> old = std::move(handlers);
    handlers.clear();
    for (const rt::Ref<RadarChartHandler>& handler : old) {
        if (RadarChartHandler* h = handler.get()) destroyChild(h->sceneObject());
    }
    if (pointCount <= 0) return;
    handlers.reserve(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        // Made under the chart so that it lies in the chart's plane whatever the canvas's placement; the
        // re-parenting below then keeps that placement.
        rt::SceneObject* o = rt::SceneObject::create("Handler" + std::to_string(i), &owner());
        rt::UiRect::of(*o);
        o->addComponent<rt::Image>()->setRaycastTarget(false);
        RadarChartHandler* h = o->addComponent<RadarChartHandler>();
        h->setParent(&owner());
        h->changeSprite(pointSprite.get());
        h->changeColor(pointColor);
        h->setSize(pointSize);
        // Set after the re-parenting, which may have changed the local scale to keep the world
        // placement.
        h->setScale(rt::Vector3(1.0f, 1.0f, 1.0f));
        handlers.emplace_back(h);
    }

    // Six ratios on a five-axis chart do not match, so they are ignored and each handler lands on
    // its axis end. On a six-axis chart a ratio of 0.5 moves handler 0 from about (0, 100) to (0,
    // 50).
    const bool useRatios = handlerRatios.size() == static_cast<std::size_t>(pointCount);
    int missing = -1;
    for (int i = 0; i < pointCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        rt::UiRect* point = at < points.size() ? points[at].get() : nullptr;
        if (!point) {
            // Only the first axis without a point is remembered, and the throw waits until after
            // the loop so that the remaining handlers are still placed.
            if (missing < 0) missing = i;
            continue;
        }
        rt::Vector2 pos = point->anchoredPosition();
        if (useRatios) pos = pos * handlerRatios[at];
        handlers[at]->setPos(pos);
    }
    if (missing >= 0) {
        throw rt::EngineError("axis " + std::to_string(missing) + " has no point (" + std::to_string(pointCount) +
                              " axes); InitPoint lays the points out");
    }
}

void RadarChart::onUpdate() {
    rt::Image::onUpdate();
    setVerticesDirty();
}

void RadarChart::populateMesh(rt::VertexHelper& vh) {
    const rt::Color32 colour = rt::toColor32(color_);
    rt::SceneObject& self = owner();
    for (const rt::Ref<RadarChartHandler>& handler : handlers) {
        const RadarChartHandler* h = handler.get();
        const rt::SceneObject* o = h ? h->sceneObject() : nullptr;
        if (!o) continue;  // a destroyed handler leaves its corner out: the fan then draws nothing
        // A handler moved under another parent has a local position in that parent's space, so its
        // world position is converted into the chart's space instead.
        const rt::Vector3 local = o->parent() == &self ? o->localPosition() : self.inverseTransformPoint(o->position());
        vh.addVert(local, colour, rt::Vector2(0.0f, 0.0f));
    }
    // Five axes give (0, 2, 1), (0, 3, 2) and (0, 4, 3); with fewer than three the loop adds no
    // triangle.
    for (int i = 1; i <= pointCount - 2; ++i) vh.addTriangle(0, i + 1, i);
}

}  // namespace quarn
