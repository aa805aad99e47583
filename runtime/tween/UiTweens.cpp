/*
 * Starts tweens on UI components by handing the current tween service a component, a getter, a
 * setter, an end value and a duration. The getters and setters are lambdas without captures that
 * receive the component as a parameter, so they keep no reference of their own to it. The four
 * rect tweens pass the new tween through snapped() before returning it.
 */
#include "runtime/tween/UiTweens.h"

#include "runtime/tween/TweenService.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

namespace {
// Tween is a handle, so the setting made on this copy applies to the tween the service created.
// With snapping false the tween is left untouched.
Tween snapped(Tween t, bool snapping) {
    if (snapping) t.setSnapping(true);
    return t;
}
}  // namespace

Tween UiTweens::anchoredPosition(UiRect& rect, Vector2 end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       rect, [](const UiRect& r) { return r.anchoredPosition(); },
                       [](UiRect& r, Vector2 v) { r.setAnchoredPosition(v); }, end, duration),
                   snapping);
}

// Writes x together with the y read at that moment, not one saved at the start, so a tween of y
// can run on the same rect without either undoing the other.
Tween UiTweens::anchoredPositionX(UiRect& rect, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       rect, [](const UiRect& r) { return r.anchoredPosition().x; },
                       [](UiRect& r, float x) { r.setAnchoredPosition({x, r.anchoredPosition().y}); }, end,
                       duration),
                   snapping);
}

Tween UiTweens::anchoredPositionY(UiRect& rect, float end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       rect, [](const UiRect& r) { return r.anchoredPosition().y; },
                       [](UiRect& r, float y) { r.setAnchoredPosition({r.anchoredPosition().x, y}); }, end,
                       duration),
                   snapping);
}

Tween UiTweens::sizeDelta(UiRect& rect, Vector2 end, float duration, bool snapping) {
    return snapped(TweenService::current().to(
                       rect, [](const UiRect& r) { return r.sizeDelta(); },
                       [](UiRect& r, Vector2 v) { r.setSizeDelta(v); }, end, duration),
                   snapping);
}

Tween UiTweens::alpha(Graphic& graphic, float end, float duration) {
    return TweenService::current().to(
        graphic, [](const Graphic& g) { return g.color().a; },
        [](Graphic& g, float a) {
            // Rereads the colour on every write, so red, green and blue values changed meanwhile
            // by other code survive.
            Color c = g.color();
            c.a = a;
            g.setColor(c);
        },
        end, duration);
}

Tween UiTweens::color(Graphic& graphic, Color end, float duration) {
    return TweenService::current().to(
        graphic, [](const Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.setColor(c); }, end,
        duration);
}

Tween UiTweens::alpha(GroupFader& fader, float end, float duration) {
    return TweenService::current().to(
        fader, [](const GroupFader& f) { return f.alpha(); }, [](GroupFader& f, float a) { f.setAlpha(a); }, end,
        duration);
}

Tween UiTweens::fillAmount(Image& image, float end, float duration) {
    return TweenService::current().to(
        image, [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.setFillAmount(v); }, end,
        duration);
}

// The size is tweened as a float and becomes an integer only in the setter: from 10 to 20, an
// eased fraction of 0.26 gives 12.6, which is set as 13.
Tween UiTweens::fontSize(TextLabel& label, int end, float duration) {
    return TweenService::current().to(
        label, [](const TextLabel& l) { return static_cast<float>(l.fontSize()); },
        [](TextLabel& l, float size) { l.setFontSize(roundToInt(size)); }, static_cast<float>(end), duration);
}

}  // namespace quarn::rt
