/*
 * Builds a text report for one screen point in two passes. The first lists the hits of
 * EventSystem::raycastAll in their order. The second walks the object tree of every scene,
 * inactive objects included, and keeps the graphics that are not among the hits although their
 * rect holds the point. For each of those, reasonSkipped() goes through the raycast's conditions
 * and returns the first that fails. These checks are written out separately from UiRaycaster, so a
 * new condition there needs its own line here.
 */
#include "runtime/ui/events/RaycastExplainer.h"

#include <cstdio>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/RaycastResult.h"
#include "runtime/ui/events/UiRaycaster.h"

namespace quarn::rt {

namespace {

std::string label(const Graphic& g) {
    std::string s = g.sceneObject()->path() + " (" + g.type().name + ")";
    return s;
}

// Why the raycast passes over a graphic whose rect covers the point; empty if it does not.
std::string reasonSkipped(const Graphic& g, Vector2 screen, const Camera* cam) {
    const SceneObject& o = *g.sceneObject();
    // The order decides which reason is named when several apply: the graphic's own state comes
    // before masks and faders, and those of a near ancestor before those of a farther one.
    if (!o.activeInHierarchy()) return "inactive (the object or a parent is switched off)";
    if (!g.isActiveAndEnabled()) return "inactive (the graphic is disabled)";
    if (!g.raycastTarget()) return "not a raycast target (raycastTarget is false)";
    // Cleared by the first active fader with ignoreParentGroups, after which faders higher up no
    // longer count while masks still do. That fader's own blocksRaycasts is tested before the flag
    // is cleared.
    bool fadersCount = true;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        // A stencil mask clips its children, not its own shape; a rectangle mask clips its own object too.
        if (p != &o) {
            if (const Mask* m = p->getComponent<Mask>(); m && m->maskEnabled() && !m->isRaycastLocationValid(screen, cam))
                return "masked: outside the stencil mask " + p->path();
        }
        if (const RectMask* m = p->getComponent<RectMask>(); m && m->isActiveAndEnabled() &&
                                                             !m->isRaycastLocationValid(screen, cam))
            return "masked: outside the rectangle mask " + p->path();
        if (const GroupFader* f = p->getComponent<GroupFader>(); fadersCount && f && f->isActiveAndEnabled()) {
            if (!f->blocksRaycasts())
                return "the group fader " + p->path() + " lets raycasts through (blocksRaycasts is false)";
            if (f->ignoreParentGroups()) fadersCount = false;
        }
    }
    if (!g.raycast(screen, cam)) return "the graphic's own hit test refuses the point";
    // Left by elimination: raycast() drops such a canvas before it looks at its graphics, so none
    // of the checks above can show it.
    return "not reached (its canvas is not drawn: disabled, or a world canvas without a camera)";
}

// Goes depth first, parent before children, and does not ask whether an object is active;
// otherwise reasonSkipped() could never report a switched-off one.
void collectGraphics(const SceneObject& o, std::vector<const Graphic*>& out) {
    for (int i = 0; i < o.componentCount(); ++i) {
        if (const auto* g = objectCast<Graphic>(o.componentAt(i))) out.push_back(g);
    }
    for (int i = 0; i < o.childCount(); ++i) collectGraphics(*o.child(i), out);
}

}  // namespace

std::string RaycastExplainer::explain(EventSystem& events, Vector2 screen) {
    char head[96];
    // snprintf cuts the text at the buffer's size, so coordinates with dozens of digits shorten
    // the heading instead of overrunning it.
    std::snprintf(head, sizeof head, "under the screen point (%.1f, %.1f), topmost first:\n", screen.x, screen.y);
    std::string out = head;
    std::vector<RaycastResult> hits;
    events.raycastAll(screen, hits);
    const Canvas* topCanvas = hits.empty() ? nullptr : hits.front().canvas.get();
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const Graphic* g = hits[i].graphic.get();
        // A hit without a graphic is left out, but the numbers still give each hit's place in the
        // raycast's list.
        if (!g) continue;
        out += "  " + std::to_string(i + 1) + ". " + label(*g);
        if (i == 0) {
            out += ": receives the pointer";
        } else if (hits[i].canvas.get() != topCanvas && topCanvas) {
            out += ": behind another canvas (" + topCanvas->sceneObject()->path() + ", sorting order " +
                   std::to_string(topCanvas->sortingOrder()) + ")";
        } else {
            out += ": under " + hits.front().object->path();
        }
        out += '\n';
    }
    if (hits.empty()) out += "  nothing receives the pointer\n";

    // Everything else whose rect covers the point, and why the raycast passed it over.
    std::vector<const Graphic*> all;
    Engine& engine = Engine::current();
    for (int s = 0; s < engine.sceneCount(); ++s) {
        const Scene& scene = engine.sceneAt(s);
        for (int r = 0; r < scene.rootCount(); ++r) collectGraphics(*scene.root(r), all);
    }
    std::string skipped;
    for (const Graphic* g : all) {
        bool hit = false;
        for (const RaycastResult& h : hits) hit = hit || h.graphic.get() == g;
        if (hit) continue;
        const UiRect* rect = g->sceneObject()->getComponent<UiRect>();
        const Canvas* canvas = Canvas::findFor(*g->sceneObject());
        // UiRaycaster::visit() records a graphic only with a rect and under a canvas, so one
        // without them is no candidate to explain.
        if (!rect || !canvas) continue;
        const Canvas* root = canvas->rootCanvas();
        // The root canvas decides the camera, as in raycast(), so both look at the point through
        // the same view.
        const Camera* cam = UiRaycaster::eventCameraFor(root ? *root : *canvas);
        if (!RectUtility::rectangleContainsScreenPoint(*rect, screen, cam)) continue;
        skipped += "  " + label(*g) + ": " + reasonSkipped(*g, screen, cam) + '\n';
    }
    if (!skipped.empty()) out += "skipped:\n" + skipped;
    return out;
}

}  // namespace quarn::rt
