/*
 * Styles and places the handler's own object. Image and rectangle setters go through ownImage()
 * and ownRect(), which return the cached component or look it up and cache it, and use the
 * operation name only for the error text. setParent() and setScale() act on the object itself and
 * need neither component.
 */
#include "layer/ui/chart/RadarChartHandler.h"

#include <string>

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

rt::Image& RadarChartHandler::ownImage(const char* operation) {
    // An empty reference falls through to the lookup; a failed lookup caches nothing, so an Image
    // added later is found by the next call.
    if (rt::Image* cached = image.get()) return *cached;
    rt::Image* found = owner().getComponent<rt::Image>();
    if (!found) {
        throw rt::EngineError("'" + owner().name() + "' has no Image for " + operation + " to style");
    }
    image = found;
    return *found;
}

rt::UiRect& RadarChartHandler::ownRect(const char* operation) {
    if (rt::UiRect* cached = rect.get()) return *cached;
    rt::UiRect* found = owner().getComponent<rt::UiRect>();
    if (!found) {
        throw rt::EngineError("'" + owner().name() + "' has no UiRect for " + operation + " to place");
    }
    rect = found;
    return *found;
}

// Passing true keeps the world placement, so the local position and scale may change; set them
// after this call.
void RadarChartHandler::setParent(rt::SceneObject* parent) { owner().setParent(parent, true); }

void RadarChartHandler::changeSprite(rt::Sprite* sprite) { ownImage("ChangeSprite").setSprite(sprite); }

void RadarChartHandler::changeColor(const rt::Color& color) { ownImage("ChangeColor").setColor(color); }

void RadarChartHandler::setPos(rt::Vector2 pos) { ownRect("SetPos").setAnchoredPosition(pos); }

void RadarChartHandler::setSize(rt::Vector2 size) { ownRect("SetSize").setSizeDelta(size); }

void RadarChartHandler::setScale(const rt::Vector3& scale) { owner().setLocalScale(scale); }

}  // namespace quarn
