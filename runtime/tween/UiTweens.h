#pragma once
// Tween shortcuts for UI components: layout rect position and size, graphic colour and alpha, group fader alpha,
// image fill and text label font size. Each makes a tween in the current engine's tween service whose target
// (and tag) is the component; the tween stops quietly if the component is destroyed. Kept in their own library
// (quarn_rt_tween_ui) so the tween service does not depend on the UI runtime.
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/tween/Tween.h"

namespace quarn::rt {

class UiRect;
class Graphic;
class GroupFader;
class Image;
class TextLabel;

class UiTweens {
public:
    // Anchored position (or one axis of it); `snapping` rounds to whole units.
    static Tween anchoredPosition(UiRect& rect, Vector2 end, float duration, bool snapping = false);
    static Tween anchoredPositionX(UiRect& rect, float end, float duration, bool snapping = false);
    static Tween anchoredPositionY(UiRect& rect, float end, float duration, bool snapping = false);
    static Tween sizeDelta(UiRect& rect, Vector2 end, float duration, bool snapping = false);

    // The alpha of a graphic's colour (an image, a text label, ...); red, green and blue are left as they are.
    static Tween alpha(Graphic& graphic, float end, float duration);
    static Tween color(Graphic& graphic, Color end, float duration);
    static Tween alpha(GroupFader& fader, float end, float duration);
    static Tween fillAmount(Image& image, float end, float duration);
    // Font size in whole sizes: the tweened value is rounded (halves to even) before it is set.
    static Tween fontSize(TextLabel& label, int end, float duration);
};

}  // namespace quarn::rt
