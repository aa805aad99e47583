#pragma once
// The marker of one radar-chart axis: a small image that the chart styles and places. Every operation acts on
// the handler's own object; the image and the layout rectangle there are looked up on first use and kept.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class Image;
class SceneObject;
class Sprite;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class RadarChartHandler : public rt::Component {
    QUARN_OBJECT(RadarChartHandler, rt::Component)
public:
    RadarChartHandler() = default;

    // Makes the handler a child of `parent` (a root when null), keeping its world placement.
    void setParent(rt::SceneObject* parent);
    // Style the image on the handler's object. Throw rt::EngineError when the object has no Image.
    void changeSprite(rt::Sprite* sprite);
    void changeColor(const rt::Color& color);
    // Place the layout rectangle on the handler's object. Throw rt::EngineError when the object has no UiRect.
    void setPos(rt::Vector2 pos);
    void setSize(rt::Vector2 size);
    // The handler object's local scale.
    void setScale(const rt::Vector3& scale);

    // The cached image and rectangle (scene files may set them; empty ones are looked up again).
    rt::Ref<rt::Image> image;
    rt::Ref<rt::UiRect> rect;

private:
    rt::Image& ownImage(const char* operation);
    rt::UiRect& ownRect(const char* operation);
};

}  // namespace quarn
