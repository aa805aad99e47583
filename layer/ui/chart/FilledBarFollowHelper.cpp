/*
 * Turns one world point per frame, the target's live position or the frozen one, into a place for
 * the element. onEnable() and onUpdate() both end in follow(), which relies on the camera and
 * canvas that startTrace() resolves. The canvas's render mode decides which of the base class's
 * placement helpers is used.
 */
#include "layer/ui/chart/FilledBarFollowHelper.h"

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void FilledBarFollowHelper::startTrace() { resolve(); }

void FilledBarFollowHelper::stopFloat() {
    rt::SceneObject* t = target.get();
    if (!t) throw rt::EngineError("target is not set (or its object was destroyed): nothing to freeze at");
    fixedPos_ = t->position();
}

void FilledBarFollowHelper::onEnable() {
    ScreenFollower::onEnable();
    follow();
}

void FilledBarFollowHelper::onUpdate() { follow(); }

void FilledBarFollowHelper::follow() {
    rt::SceneObject* t = target.get();
    rt::Canvas* c = canvas.get();
    rt::UiRect* element = rect.get();
    if (!t || !c || !element) return;
    // Setting fixedPos back to zero resumes following. A frozen follower still needs a live
    // target, because the test above returns without one.
    const rt::Vector3 p = rt::approximately(fixedPos_, rt::Vector3::zero()) ? t->position() : fixedPos_;
    if (c->renderMode() == rt::CanvasRenderMode::ScreenSpaceOverlay) {
        const rt::Vector3 s = project(p);
        placeInWorld(*element, rt::Vector3(s.x + offset.x, s.y + offset.y, 0.0f));
    } else {
        placeInCanvas(*element, *c, p);
    }
}

}  // namespace quarn
