/*
 * Registers four chart classes with the script registry: the radar chart with its axis handler,
 * and the two screen-space followers. Each builder chain ties the name scripts use to a C++
 * member, and the two can differ: "_handlerRadio" is bound to handlerRatios. Renaming a C++ member
 * therefore leaves scripts alone, while changing a string changes what they see. The radar classes
 * mark their fields Access::SceneOnly, whereas the followers' fields take the builder's default
 * access.
 */
#include "layer/ui/chart/UiChartClasses.h"

#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/PosConvertHelper.h"
#include "layer/ui/chart/RadarChart.h"
#include "layer/ui/chart/RadarChartHandler.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

using rt::Access;

namespace {

// Puts the chart and its handler in one group because the chart's _handlers are the markers that
// the second class describes.
void registerRadarChart(rt::ClassRegistry& reg) {
    using C = RadarChart;
    // InitPoint and InitHandlers both go by _pointCount, so a new count needs both, the points
    // first, because the handlers are placed on the axes. SetRadarData ends in InitHandlers and
    // needs no further call. On a six-axis chart a value of 0.5 puts its handler 50 units from the
    // centre, half of the 100-unit axis.
    reg.add<C>("RadarChart")
        .base<rt::Image>()
        .doc("An image that draws a filled polygon whose corners are the handlers on its axes. Each axis ends on a "
             "circle of radius 100 (axis 0 straight up, the rest counter-clockwise) and each handler sits at its "
             "value's fraction of the axis. The mesh follows the handlers every frame. The fan of triangles is "
             "anchored at the top corner, so a polygon with a deep dent elsewhere overlaps or spills outside "
             "its outline.")
        .method("SetRadarData", &C::setRadarData,
                "the six values become the handlers' fractions of their axes, then InitHandlers (only a six-axis "
                "chart uses them; other charts put the handlers on the axis end points)",
                {"param1", "param2", "param3", "param4", "param5", "param6"})
        .method("InitPoint", &C::initPoint, "destroys the axis points and lays out _pointCount new ones")
        .method("InitHandlers", &C::initHandlers, "destroys the handlers, makes _pointCount new ones and places them")
        .field("_pointCount", &C::pointCount, "number of axes", Access::SceneOnly)
        .field("_points", &C::points, "the axis end points, in axis order", Access::SceneOnly)
        .field("_pointSize", &C::pointSize, "size given to each handler's rectangle", Access::SceneOnly)
        .field("_pointSprite", &C::pointSprite, "picture shown by each handler", Access::SceneOnly)
        .field("_pointColor", &C::pointColor, "tint of each handler", Access::SceneOnly)
        .field("_handlerRadio", &C::handlerRatios, "one value per axis, 1 = on the axis end point",
               Access::SceneOnly)
        .field("_handlers", &C::handlers, "the markers, in axis order", Access::SceneOnly);

    using H = RadarChartHandler;
    // _image and _rect are found on first use, so either can still be unset before an operation
    // has needed it.
    reg.add<H>("RadarChartHandler")
        .base<rt::Component>()
        .doc("The marker on one axis of a RadarChart; every operation acts on the handler's own object.")
        .method("SetParent", &H::setParent, "makes the handler a child of the object, keeping its world placement",
                {"parent"})
        .method("ChangeSprite", &H::changeSprite, "the handler image's sprite", {"sprite"})
        .method("ChangeColor", &H::changeColor, "the handler image's colour", {"color"})
        .method("SetPos", &H::setPos, "the handler rectangle's anchored position", {"pos"})
        .method("SetSize", &H::setSize, "the handler rectangle's size delta", {"size"})
        .method("SetScale", &H::setScale, "the handler's local scale", {"scale"})
        .field("_image", &H::image, "the image on the handler's object, found on first use", Access::SceneOnly)
        .field("_rect", &H::rect, "the handler's rectangle, found on first use", Access::SceneOnly);
}

// ScreenFollower itself is not registered and the base given here is rt::Component, so its five
// fields are listed in both chains. A field added there reaches scripts only once each chain names
// it.
void registerFollowers(rt::ClassRegistry& reg) {
    using F = FilledBarFollowHelper;
    // StopFloat treats the world origin as not frozen: a target at (0, 1, 0) is held there, one at
    // exactly (0, 0, 0) goes on being followed.
    reg.add<F>("FilledBarFollowHelper")
        .base<rt::Component>()
        .doc("Keeps rect over the screen position of target every frame (and when enabled); StopFloat freezes it "
             "over the target's current world position.")
        .method("StartTrace", &F::startTrace, "resolves targetCamera and canvas; the frames do the placing")
        .method("StopFloat", &F::stopFloat,
                "freezes at the target's current world position (at the world origin it keeps following)")
        .field("rect", &F::rect, "the UI element that is moved")
        .field("target", &F::target, "the 3D object whose world position is followed")
        .field("targetCamera", &F::targetCamera, "the camera that renders the target (unset: the main camera)")
        .field("canvas", &F::canvas, "the canvas that holds rect (unset: the nearest canvas above)")
        .field("offset", &F::offset,
               "added to the position: screen pixels on an overlay canvas, the canvas's local units otherwise");

    using P = PosConvertHelper;
    // Here StartTrace also does the placing, so it has to be called again after the target or
    // camera moves. The offset is in local units on an overlay canvas too: at a canvas scale of 2,
    // an offset of 20 covers 40 pixels.
    reg.add<P>("PosConvertHelper")
        .base<rt::Component>()
        .doc("Places rect once over the screen position of target, each time StartTrace is called.")
        .method("StartTrace", &P::startTrace, "resolves targetCamera and canvas, then places rect once")
        .field("rect", &P::rect, "the UI element that is moved")
        .field("target", &P::target, "the 3D object whose world position is placed over")
        .field("targetCamera", &P::targetCamera, "the camera that renders the target (unset: the main camera)")
        .field("canvas", &P::canvas, "the canvas that holds rect (unset: the nearest canvas above)")
        .field("offset", &P::offset, "added to the position, in the canvas's local units");
}

}  // namespace

// Reached through the module descriptor's registerClasses pointer; the module's dependency on
// rt::uiModule covers rt::Image, the base that RadarChart names.
void registerUiChartClasses(rt::ClassRegistry& registry) {
    registerRadarChart(registry);
    registerFollowers(registry);
}

}  // namespace quarn
