#pragma once
// Tweens of UI properties that the tweeners animate: anchored position and size delta of a UiRect, the colour
// alpha of a graphic, the alpha of a group fader and the fill amount of an image. Each makes a tween in the
// current engine's tween service whose target (and tag) is the component; it stops quietly when the component
// is destroyed. Built on the service's generic getter/setter tweens.
#include "runtime/math/Vector2.h"
#include "runtime/tween/Tween.h"

namespace quarn::rt {
class UiRect;
class Graphic;
class GroupFader;
class Image;
}  // namespace quarn::rt

namespace quarn {

class UiPropertyTweens {
public:
    // `snapping` rounds each coordinate to a whole number before it is written.
    static rt::Tween anchoredPosition(rt::UiRect& rect, rt::Vector2 end, float duration, bool snapping = false);
    static rt::Tween sizeDelta(rt::UiRect& rect, rt::Vector2 end, float duration, bool snapping = false);
    // Only the alpha changes; red, green and blue stay as they are at every step.
    static rt::Tween colorAlpha(rt::Graphic& graphic, float end, float duration);
    static rt::Tween groupAlpha(rt::GroupFader& fader, float end, float duration);
    static rt::Tween fillAmount(rt::Image& image, float end, float duration);
};

}  // namespace quarn
