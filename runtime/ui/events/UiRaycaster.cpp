#include "runtime/ui/events/UiRaycaster.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Ray.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

namespace {

ObjectId lastComponentId(const SceneObject& o) {
    int n = o.componentCount();
    return n > 0 ? o.componentAt(n - 1)->id() : ObjectId{};
}

bool isFilter(const Component* c) {
    return objectCast<RectMask>(c) || objectCast<Mask>(c) || objectCast<GroupFader>(c);
}

}  // namespace

UiRaycaster::UiRaycaster(Engine& engine) : engine_(engine) {}
UiRaycaster::~UiRaycaster() = default;

Camera* UiRaycaster::eventCameraFor(const Canvas& canvas) {
    const Canvas* root = canvas.rootCanvas();
    switch (root->renderMode()) {
        case CanvasRenderMode::ScreenSpaceOverlay: return nullptr;
        case CanvasRenderMode::ScreenSpaceCamera: return root->worldCamera();  // none: placed as an overlay
        case CanvasRenderMode::WorldSpace: {
            Camera* cam = root->worldCamera();
            return cam ? cam : Camera::main();
        }
    }
    return nullptr;
}

// --- structure record ------------------------------------------------------------------------------------------

bool UiRaycaster::topmostFirst(const HitKey& a, const HitKey& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sorting != b.sorting) return a.sorting > b.sorting;
    if (a.section != b.section) {
        if (a.sectionDistance != b.sectionDistance) return a.sectionDistance < b.sectionDistance;
        return a.section > b.section;
    }
    return a.depth > b.depth;
}

bool UiRaycaster::structureChanged() {
    if (!built_) return true;
    std::size_t cursor = 0;
    // The walk mirrors rebuild(): scenes in order, roots in order, depth first, into active objects only.
    std::vector<SceneObject*>& stack = walk_;
    stack.clear();
    for (int s = engine_.sceneCount() - 1; s >= 0; --s) {
        const Scene& scene = engine_.sceneAt(s);
        for (int r = scene.rootCount() - 1; r >= 0; --r) stack.push_back(scene.root(r));
    }
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (cursor >= stamps_.size()) return true;
        const Stamp& st = stamps_[cursor++];
        if (st.object != o || !(st.id == o->id()) || st.active != o->activeSelf() ||
            st.children != std::uint32_t(o->childCount()) || st.components != std::uint32_t(o->componentCount()) ||
            !(st.lastComponent == lastComponentId(*o))) {
            return true;
        }
        if (!st.active) continue;
        for (int c = o->childCount() - 1; c >= 0; --c) stack.push_back(o->child(c));
    }
    return cursor != stamps_.size();
}

void UiRaycaster::rebuild() {
    ++rebuilds_;
    stamps_.clear();
    filters_.clear();
    filterComponents_.clear();
    targets_.clear();
    sections_.clear();
    for (int s = 0; s < engine_.sceneCount(); ++s) {
        const Scene& scene = engine_.sceneAt(s);
        for (int r = 0; r < scene.rootCount(); ++r) {
            int depth = 0;
            visit(*scene.root(r), -1, -1, depth);
        }
    }
    built_ = true;
}

void UiRaycaster::visit(SceneObject& o, int filter, int section, int& depth) {
    stamps_.push_back(Stamp{&o, o.id(), lastComponentId(o), std::uint32_t(o.childCount()),
                            std::uint32_t(o.componentCount()), o.activeSelf()});
    if (!o.activeSelf()) return;

    bool opened = false;
    if (section < 0) {
        if (Canvas* canvas = o.getComponent<Canvas>()) {
            section = int(sections_.size());
            sections_.push_back(Section{canvas->id(), std::uint32_t(targets_.size()), 0, section});
            depth = 0;
            opened = true;
        }
    }

    // This object's masks and faders clip its own graphics too, so the node is made before them.
    std::uint32_t first = std::uint32_t(filterComponents_.size());
    for (int i = 0, n = o.componentCount(); i < n; ++i) {
        Component* c = o.componentAt(i);
        if (isFilter(c)) filterComponents_.push_back(c->id());
    }
    std::uint32_t count = std::uint32_t(filterComponents_.size()) - first;
    if (count > 0) {
        Filter f;
        f.object = &o;
        f.parent = filter;
        f.first = first;
        f.count = count;
        filter = int(filters_.size());
        filters_.push_back(f);
    }

    if (section >= 0) {
        UiRect* rect = o.getComponent<UiRect>();
        for (int i = 0, n = o.componentCount(); i < n; ++i) {
            auto* g = objectCast<Graphic>(o.componentAt(i));
            if (!g || !rect) continue;
            Target t;
            t.graphic = g->id();
            t.rect = rect->id();
            t.filter = filter;
            t.depth = depth++;
            targets_.push_back(t);
        }
    }

    for (int c = 0, n = o.childCount(); c < n; ++c) visit(*o.child(c), filter, section, depth);

    if (opened) {
        Section& s = sections_[std::size_t(section)];
        s.count = std::uint32_t(targets_.size()) - s.first;
    }
}

// --- hit tests -------------------------------------------------------------------------------------------------

void UiRaycaster::refreshPlane(Target& t, const SceneObject& object) {
    t.placement = object.placementVersion();
    const Matrix4x4& m = object.localToWorldMatrix();
    Vector3 x(m.m[0], m.m[1], m.m[2]);
    Vector3 y(m.m[4], m.m[5], m.m[6]);
    t.origin = Vector3(m.m[12], m.m[13], m.m[14]);
    Vector3 n = Vector3::cross(x, y);
    float len = n.magnitude();
    // A rect scaled to nothing along x or y covers no area: nothing can hit it.
    t.degenerate = !(len > 1e-12f);
    if (t.degenerate) return;
    n = n / len;
    Vector3 a = Vector3::cross(y, n);
    Vector3 b = Vector3::cross(n, x);
    float da = Vector3::dot(x, a);
    float db = Vector3::dot(y, b);
    if (std::fabs(da) < 1e-20f || std::fabs(db) < 1e-20f) {
        t.degenerate = true;
        return;
    }
    t.normal = n;
    t.uDual = a / da;
    t.vDual = b / db;
}

bool UiRaycaster::filterPasses(int index, Vector2 screen, const Camera* cam) {
    Filter& f = filters_[std::size_t(index)];
    if (f.stamp == queryStamp_) return f.masksPass && f.fadersPass;
    bool masks = true, faders = true, stopGroups = false;
    for (std::uint32_t i = 0; i < f.count; ++i) {
        auto* c = static_cast<Component*>(ObjectTable::resolve(filterComponents_[f.first + i]));
        if (!c || !c->enabled()) continue;
        if (auto* rm = objectCast<RectMask>(c)) {
            if (masks && !rm->isRaycastLocationValid(screen, cam)) masks = false;
        } else if (auto* m = objectCast<Mask>(c)) {
            if (masks && !m->isRaycastLocationValid(screen, cam)) masks = false;
        } else if (auto* g = objectCast<GroupFader>(c)) {
            if (!g->blocksRaycasts()) faders = false;
            if (g->ignoreParentGroups()) stopGroups = true;
        }
    }
    if (f.parent >= 0) {
        filterPasses(f.parent, screen, cam);
        const Filter& p = filters_[std::size_t(f.parent)];
        masks = masks && p.masksPass;
        if (!stopGroups) faders = faders && p.fadersPass;
    }
    Filter& self = filters_[std::size_t(index)];
    self.stamp = queryStamp_;
    self.masksPass = masks;
    self.fadersPass = faders;
    return masks && faders;
}

void UiRaycaster::refresh() {
    checkedFrame_ = engine_.clocks().frameCount();
    if (structureChanged()) rebuild();
}

void UiRaycaster::raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    if (!built_ || checkedFrame_ != engine_.clocks().frameCount()) refresh();

    std::vector<HitKey>& keys = keys_;
    std::vector<RaycastResult>& hits = hits_;
    keys.clear();
    hits.clear();

    for (const Section& s : sections_) {
        auto* canvas = static_cast<Canvas*>(ObjectTable::resolve(s.canvas));
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const CanvasRenderMode mode = canvas->renderMode();
        Camera* cam = eventCameraFor(*canvas);
        if (mode == CanvasRenderMode::WorldSpace && !cam) continue;
        Ray ray;
        if (cam) {
            ray = cam->screenPointToRay(screen);
        } else {
            ray.origin = Vector3(screen.x, screen.y, 0.0f);
            ray.direction = Vector3::forward();
        }
        ++queryStamp_;  // masks are tested once per canvas: the camera may differ between canvases
        const std::size_t firstKey = keys.size();
        float nearest = 3.4e38f;
        const int sorting = canvas->sortingOrder();
        const bool overlay = cam == nullptr;

        for (std::uint32_t i = s.first, end = s.first + s.count; i < end; ++i) {
            Target& t = targets_[i];
            auto* g = static_cast<Graphic*>(ObjectTable::resolve(t.graphic));
            if (!g || !g->isActiveAndEnabled() || !g->raycastTarget()) continue;
            auto* rect = static_cast<UiRect*>(ObjectTable::resolve(t.rect));
            if (!rect) continue;
            SceneObject& object = *g->sceneObject();
            const Rect rc = rect->rect();  // brings the layout up to date, which may move the object
            if (object.placementVersion() != t.placement) refreshPlane(t, object);
            if (t.degenerate) continue;
            const float denom = Vector3::dot(ray.direction, t.normal);
            if (std::fabs(denom) < 1e-6f) continue;  // the ray runs along the plane
            const float dist = Vector3::dot(t.origin - ray.origin, t.normal) / denom;
            if (cam && dist < 0.0f) continue;  // behind the camera
            const Vector3 p = ray.getPoint(dist);
            const Vector3 rel = p - t.origin;
            if (!rc.contains(Vector2(Vector3::dot(rel, t.uDual), Vector3::dot(rel, t.vDual)))) continue;
            if (t.filter >= 0 && !filterPasses(t.filter, screen, cam)) continue;
            if (!g->raycast(screen, cam)) continue;

            RaycastResult& r = hits.emplace_back();
            r.object = &object;
            r.graphic = g;
            r.canvas = canvas;
            r.eventCamera = cam;
            r.screenPosition = screen;
            r.worldPosition = p;
            r.worldNormal = -t.normal;
            r.distance = cam ? dist : 0.0f;
            r.depth = t.depth;
            r.sortingOrder = sorting;
            keys.push_back(HitKey{overlay, sorting, 0.0f, s.order, t.depth, std::uint32_t(hits.size() - 1)});
            nearest = std::min(nearest, r.distance);
        }
        for (std::size_t k = firstKey; k < keys.size(); ++k) keys[k].sectionDistance = nearest;
    }

    std::sort(keys.begin(), keys.end(), topmostFirst);
    for (const HitKey& k : keys) {
        RaycastResult& r = out.emplace_back(hits[k.slot]);
        r.index = int(out.size() - 1);
    }
}

}  // namespace quarn::rt
