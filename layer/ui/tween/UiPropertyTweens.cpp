/*
 * Builds tweens for single UI properties by handing the current tween service a component, a
 * getter, a setter, an end value and a duration. The lambdas capture nothing: the service passes
 * them the component, so no reference to it is held here. No start value is given, so callers set
 * the start state on the component beforehand.
 */
#include "layer/ui/tween/UiPropertyTweens.h"

#include "runtime/ui/Graphic.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "runtime/tween/TweenService.h"

namespace quarn {

using rt::TweenService;

rt::Tween UiPropertyTweens::anchoredPosition(rt::UiRect& rect, rt::Vector2 end, float duration, bool snapping) {
    rt::Tween t = TweenService::current().to(
        rect, [](const rt::UiRect& r) { return r.anchoredPosition(); },
        [](rt::UiRect& r, rt::Vector2 v) { r.setAnchoredPosition(v); }, end, duration);
    // Snapping is set on the finished tween before it is returned, so it is in place before the
    // caller can group it.
    if (snapping) t.setSnapping(true);
    return t;
}

rt::Tween UiPropertyTweens::sizeDelta(rt::UiRect& rect, rt::Vector2 end, float duration, bool snapping) {
    rt::Tween t = TweenService::current().to(
        rect, [](const rt::UiRect& r) { return r.sizeDelta(); },
        [](rt::UiRect& r, rt::Vector2 v) { r.setSizeDelta(v); }, end, duration);
    if (snapping) t.setSnapping(true);
    return t;
}

rt::Tween UiPropertyTweens::colorAlpha(rt::Graphic& graphic, float end, float duration) {
    return TweenService::current().to(
        graphic, [](const rt::Graphic& g) { return g.color().a; },
        [](rt::Graphic& g, float a) {
            // The colour is read again at each write, so a change other code makes to red, green
            // or blue during the fade is kept.
            rt::Color c = g.color();
            c.a = a;
            g.setColor(c);
        },
        end, duration);
}

rt::Tween UiPropertyTweens::groupAlpha(rt::GroupFader& fader, float end, float duration) {
    return TweenService::current().to(
        fader, [](const rt::GroupFader& f) { return f.alpha(); }, [](rt::GroupFader& f, float a) { f.setAlpha(a); },
        end, duration);
}

rt::Tween UiPropertyTweens::fillAmount(rt::Image& image, float end, float duration) {
    return TweenService::current().to(
        image, [](const rt::Image& i) { return i.fillAmount(); }, [](rt::Image& i, float v) { i.setFillAmount(v); },
        end, duration);
}

}  // namespace quarn
