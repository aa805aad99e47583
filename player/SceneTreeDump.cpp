/*
 * Writes one line per scene object, parents before children, by walking each scene's roots and
 * recursing with a growing indent. A line holds the name, the active mark, the screen rect when
 * the object has a UiRect, and then its components. The rect comes from projecting the world
 * corners through the camera that the object's canvas calls for. No state is kept between calls.
 */
#include "player/SceneTreeDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"

namespace quarn::player {

namespace {

// The camera that puts a UI object on the screen; null for an overlay canvas (world units are pixels).
const rt::Camera* cameraFor(const rt::SceneObject& object) {
    // Without a canvas the main camera is used. A world-space canvas falls back to it too when it
    // has no camera of its own, while a camera-space canvas passes its null on.
    const rt::Canvas* canvas = rt::Canvas::findFor(object);
    if (!canvas) return rt::Camera::main();
    switch (canvas->renderMode()) {
        case rt::CanvasRenderMode::ScreenSpaceOverlay: return nullptr;
        case rt::CanvasRenderMode::ScreenSpaceCamera: return canvas->worldCamera();
        case rt::CanvasRenderMode::WorldSpace: {
            const rt::Camera* cam = canvas->worldCamera();
            return cam ? cam : rt::Camera::main();
        }
    }
    return nullptr;
}

}  // namespace

void SceneTreeDump::write(std::ostream& out, const rt::Engine& engine) {
    char head[160];
    std::snprintf(head, sizeof head, "scene tree at game time %.3f s (rects in screen pixels from the bottom-left)\n",
                  engine.clocks().time());
    out << head;
    for (int s = 0; s < engine.sceneCount(); ++s) {
        const rt::Scene& scene = engine.sceneAt(s);
        out << "scene \"" << scene.name() << "\"\n";
        for (int i = 0; i < scene.rootCount(); ++i) writeObject(out, *scene.root(i), 1);
    }
}

void SceneTreeDump::writeObject(std::ostream& out, const rt::SceneObject& object, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << object.name();
    // An object that is itself off gets only the first mark, even when a parent is off as well.
    if (!object.activeSelf())
        out << " [inactive]";
    else if (!object.activeInHierarchy())
        out << " [inactive parent]";
    if (const rt::UiRect* rect = object.getComponent<rt::UiRect>()) {
        rt::Vector3 corners[4];
        rect->getWorldCorners(corners);
        const rt::Camera* cam = cameraFor(object);
        // The bounds start inverted so that the first corner replaces all four. A rotated rect
        // prints its enclosing upright box: corners spanning x 10 to 110 and y 20 to 70 give
        // (10.0, 20.0, 100.0 x 50.0).
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const rt::Vector3& c : corners) {
            rt::Vector3 p = rt::RectUtility::worldToScreenPoint(cam, c);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        char text[120];
        std::snprintf(text, sizeof text, " rect (%.1f, %.1f, %.1f x %.1f)", minX, minY, maxX - minX, maxY - minY);
        out << text;
    }
    out << " :";
    for (int i = 0; i < object.componentCount(); ++i) {
        const rt::Component* c = object.componentAt(i);
        out << ' ' << c->type().name;
        if (!c->enabled()) out << "(disabled)";
    }
    out << '\n';
    for (int i = 0; i < object.childCount(); ++i) writeObject(out, *object.child(i), depth + 1);
}

}  // namespace quarn::player
