/*
 * Turns the safe area from screen pixels into anchor fractions, and is registered as a screen
 * watcher while enabled.
 */
#include "runtime/ui/SafeAreaRect.h"

#include "runtime/core/SceneObject.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

void SafeAreaRect::applyLayout() {
    SceneObject* o = sceneObject();
    if (!o) return;
    Vector2 screen = Canvas::screenSize();
    // Guards the divisions below; until the screen has a size the rect stays as it is.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    Rect safe = Canvas::safeArea();
    UiRect& r = UiRect::of(*o);
    // On a screen 2000 high with a safe area from y = 100 to 1900, the vertical anchors become
    // 0.05 and 0.95.
    r.setAnchorMin({safe.xMin() / screen.x, safe.yMin() / screen.y});
    r.setAnchorMax({safe.xMax() / screen.x, safe.yMax() / screen.y});
    r.setSizeDelta(Vector2::zero());
    r.setAnchoredPosition(Vector2::zero());
}

void SafeAreaRect::onEnable() {
    if (UiService* s = UiService::current()) s->addScreenWatcher(*this);
    LayoutController::onEnable();
}

void SafeAreaRect::onDisable() {
    if (UiService* s = UiService::existing()) s->removeScreenWatcher(*this);
    LayoutController::onDisable();
}

}  // namespace quarn::rt
