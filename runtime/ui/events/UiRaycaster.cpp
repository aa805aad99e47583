/*
 * Finds the graphics under a screen point, topmost first, without testing each one. rebuild()
 * flattens the active object tree into targets (graphics), filters (chains of masks and faders)
 * and sections (one per outermost canvas). refileAll() enters the targets in a screen grid per
 * section, and raycast() runs the exact tests on the targets of one cell. The first two stages are
 * skipped while the version counters stand still, so a change that can alter a result has to move
 * one of them. The stages must run in this order, because grids and filters refer to targets by
 * index. Components are held by id and resolved at each use.
 */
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
#include "runtime/ui/UiService.h"

namespace quarn::rt {

namespace {

// Part of an object's stamp: removing one component and appending another leaves the count equal
// but changes this id. An object without components gives the empty id.
ObjectId lastComponentId(const SceneObject& o) {
    int n = o.componentCount();
    return n > 0 ? o.componentAt(n - 1)->id() : ObjectId{};
}

// The kinds named here must match the branches in filterPasses(); a kind recorded without a branch
// there would have no effect.
bool isFilter(const Component* c) {
    return objectCast<RectMask>(c) || objectCast<Mask>(c) || objectCast<GroupFader>(c);
}

// A box larger than this many cells is tested everywhere rather than filed in each of them.
constexpr int kMaxCellsPerBox = 256;
// Limits a grid to 128 * 128 = 16384 cells. On a square screen that is reached at about 32768
// graphics, since layOutGrid() aims at one cell for two graphics.
constexpr int kMaxGridSide = 128;

// Clamps to the grid: with cells 100 wide and a count of 4, -30 gives 0, 250 gives 2 and 900 gives
// 3. Filing and lookup both use it, so a graphic beyond the screen's edge is still found by a
// point out there. The limits are compared as floats because converting a huge value to int would
// be undefined.
int cellOf(float v, float cell, int count) {
    const float f = std::floor(v / cell);
    if (!(f >= 0.0f)) return 0;  // NaN too
    if (f >= float(count - 1)) return count - 1;
    return int(f);
}

}  // namespace

UiRaycaster::UiRaycaster(Engine& engine) : engine_(engine) {}
UiRaycaster::~UiRaycaster() = default;

// Null has two meanings. For an overlay canvas, or a camera canvas without a camera, the canvas
// lies in screen pixels; for a world canvas there is nothing to see it through, and raycast()
// leaves it out.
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
    // Overlay canvases come before all seen through a camera, whatever their sorting order.
    // Between canvases of equal order the nearer one wins, and on a tie the later one in the tree.
    // The distance compared is the section's nearest hit, not the hit's own, so canvases do not
    // interleave: one with hits at 5 and 9 comes as a whole before one with a hit at 7.
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sorting != b.sorting) return a.sorting > b.sorting;
    if (a.section != b.section) {
        if (a.sectionDistance != b.sectionDistance) return a.sectionDistance < b.sectionDistance;
        return a.section > b.section;
    }
    return a.depth > b.depth;
}

// Compares the live tree with the stamps visit() wrote and stops at the first difference. Counters
// that moved without a change to the recorded tree then cost this walk and not a rebuild.
bool UiRaycaster::structureChanged() {
    if (!built_) return true;
    std::size_t cursor = 0;
    // The walk mirrors rebuild(): scenes in order, roots in order, depth first, into active objects only.
    std::vector<SceneObject*>& stack = walk_;
    stack.clear();
    // Scenes, roots and children are pushed in reverse, because the stack hands out the last one
    // first.
    for (int s = engine_.sceneCount() - 1; s >= 0; --s) {
        const Scene& scene = engine_.sceneAt(s);
        for (int r = scene.rootCount() - 1; r >= 0; --r) stack.push_back(scene.root(r));
    }
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (cursor >= stamps_.size()) return true;
        const Stamp& st = stamps_[cursor++];
        // The stored address is only compared, never followed, as its object may be gone. The id
        // is checked too, since a new object can occupy the address of a destroyed one.
        if (st.object != o || !(st.id == o->id()) || st.active != o->activeSelf() ||
            st.children != std::uint32_t(o->childCount()) || st.components != std::uint32_t(o->componentCount()) ||
            !(st.lastComponent == lastComponentId(*o))) {
            return true;
        }
        // visit() stamps an inactive object but not its children; entering it here would put the
        // cursor out of step with the stamps.
        if (!st.active) continue;
        for (int c = o->childCount() - 1; c >= 0; --c) stack.push_back(o->child(c));
    }
    // Stamps left over belong to objects that have gone from the end of the walk.
    return cursor != stamps_.size();
}

void UiRaycaster::rebuild() {
    ++rebuilds_;
    stamps_.clear();
    filters_.clear();
    filterComponents_.clear();
    targets_.clear();
    // The sections' grids go to the spares, keeping their cells' storage, so that a rebuild after the screen's
    // structure changed (a popup shown, a tab switched) makes no allocations once the game has warmed up.
    for (Section& sec : sections_) spareSections_.push_back(std::move(sec));
    sections_.clear();
    nodes_.clear();  // every grid is laid out anew below
    freeNodes_ = 0;
    for (int s = 0; s < engine_.sceneCount(); ++s) {
        const Scene& scene = engine_.sceneAt(s);
        for (int r = 0; r < scene.rootCount(); ++r) {
            int depth = 0;
            visit(*scene.root(r), -1, -1, depth);
        }
    }
    // Only after all visits: a grid's size comes from the section's final count, and its targets
    // must exist to have their filing state reset.
    for (Section& sec : sections_) layOutGrid(sec);
    // A default version holds -1 scenes, which no real scene count equals, so the comparison in
    // refileAll() is bound to fail.
    filedVersion_ = RaycastVersion{};  // files every graphic at the next raycast
    built_ = true;
}

// --- the grids -------------------------------------------------------------------------------------------------

void UiRaycaster::layOutGrid(Section& s) {
    // About two graphics' worth of cells each, in the screen's proportions.
    const Vector2 screen = Canvas::screenSize();
    // A screen of no size counts as one pixel, which keeps the divisions below from dividing by
    // zero.
    const float w = screen.x > 1.0f ? screen.x : 1.0f, h = screen.y > 1.0f ? screen.y : 1.0f;
    const double cells = std::max(1.0, double(s.count) / 2.0);
    // Cells per pixel along one axis. For 800 graphics on 1920 x 1080, 400 cells are wanted: the
    // side is 20 / 1440, giving 27 columns and 15 rows of cells about 71 by 72 pixels.
    const double side = std::sqrt(cells / (double(w) * double(h)));
    s.columns = std::clamp(int(std::lround(double(w) * side)), 1, kMaxGridSide);
    s.rows = std::clamp(int(std::lround(double(h) * side)), 1, kMaxGridSide);
    s.cellWidth = w / float(s.columns);
    s.cellHeight = h / float(s.rows);
    // Also wipes the list heads in cells taken over from a spare section, which point at nodes
    // that rebuild() has discarded.
    s.cells.assign(std::size_t(s.columns) * std::size_t(s.rows), 0u);
    s.everywhere = 0;
    s.view = View{};
    for (std::uint32_t i = s.first, end = s.first + s.count; i < end; ++i) {
        Target& t = targets_[i];
        // The empty range, 0 to -1: loops over it do nothing, and cellX1 >= 0 serves elsewhere as
        // the test for being filed in cells.
        t.cellX0 = t.cellY0 = 0;
        t.cellX1 = t.cellY1 = -1;
        t.filedEverywhere = false;
        t.filedPlacement = t.filedRect = 0;
    }
}

// Removes the target from every list file() put it in. The stored range is the only record of
// those cells, so this has to run before the range is overwritten.
void UiRaycaster::unfile(Section& s, std::uint32_t index) {
    Target& t = targets_[index];
    if (t.filedEverywhere) dropNode(s.everywhere, index);
    for (int y = t.cellY0; y <= t.cellY1; ++y) {
        for (int x = t.cellX0; x <= t.cellX1; ++x) {
            dropNode(s.cells[std::size_t(y) * std::size_t(s.columns) + std::size_t(x)], index);
        }
    }
    t.filedEverywhere = false;
    t.cellX0 = t.cellY0 = 0;
    t.cellX1 = t.cellY1 = -1;
}

// Node numbers start at 1 so that 0 can end a list; node n is nodes_[n - 1]. Dropped nodes are
// reused first. The head must not lie inside nodes_, because push_back may move that storage while
// the reference is in use.
void UiRaycaster::pushNode(std::uint32_t& head, std::uint32_t target) {
    std::uint32_t n = freeNodes_;
    if (n) {
        freeNodes_ = nodes_[n - 1].next;
    } else {
        nodes_.push_back({});
        n = std::uint32_t(nodes_.size());
    }
    nodes_[n - 1] = CellNode{target, head};
    head = n;
}

// The link points at whichever field names the current node, the head or the previous node's next,
// so the first node needs no special case. One removal is enough, since file() enters a target at
// most once in a list.
void UiRaycaster::dropNode(std::uint32_t& head, std::uint32_t target) {
    for (std::uint32_t* link = &head; *link; link = &nodes_[*link - 1].next) {
        const std::uint32_t n = *link;
        if (nodes_[n - 1].target != target) continue;
        *link = nodes_[n - 1].next;
        // This reuses the field that led on to the rest of the list, so the link before it must
        // already bypass the node.
        nodes_[n - 1].next = freeNodes_;
        freeNodes_ = n;
        return;
    }
}

// Enters a target in every cell its screen box touches, or in the everywhere list when the box is
// unusable or too large. Force is for a changed view, which moves the box although neither the
// object nor its rect has changed.
void UiRaycaster::file(Section& s, std::uint32_t index, const Camera* cam, bool force) {
    Target& t = targets_[index];
    auto* rect = static_cast<UiRect*>(ObjectTable::resolve(t.rect));
    auto* g = static_cast<Graphic*>(ObjectTable::resolve(t.graphic));
    if (!rect || !g || !g->sceneObject()) {
        if (t.filedEverywhere || t.cellX1 >= 0) unfile(s, index);
        return;  // gone until the next rebuild
    }
    const Rect rc = rect->rect();  // brings the layout up to date, which may move the object
    SceneObject& object = *g->sceneObject();
    // Read after rect(), so that a move made by the layout is included in the versions stored
    // below.
    const std::uint64_t placement = object.placementVersion(), rectVersion = rect->rectVersion();
    if (!force && placement == t.filedPlacement && rectVersion == t.filedRect) return;
    t.filedPlacement = placement;
    t.filedRect = rectVersion;

    // The rect's corners on the screen: their box holds every point whose ray meets the rect (the rect is flat
    // and convex, so its picture is the hull of its corners' pictures, as long as all of them lie in front).
    const Matrix4x4& m = object.localToWorldMatrix();
    float x0 = 3.4e38f, y0 = 3.4e38f, x1 = -3.4e38f, y1 = -3.4e38f;
    bool bounded = true;
    const Vector2 corners[4] = {{rc.xMin(), rc.yMin()}, {rc.xMax(), rc.yMin()}, {rc.xMin(), rc.yMax()},
                                {rc.xMax(), rc.yMax()}};
    for (const Vector2& c : corners) {
        Vector3 world = m.multiplyPoint(Vector3(c.x, c.y, 0.0f));
        Vector2 screen(world.x, world.y);
        if (cam) {
            const Vector3 sp = cam->worldToScreenPoint(world);
            // In a perspective view, a corner behind the camera or close to its plane projects to
            // a meaningless or huge position, so the corners no longer enclose the picture. The
            // negated comparison also catches NaN.
            if (!cam->orthographic() && !(sp.z > cam->nearClipPlane() * 0.5f)) bounded = false;
            screen = Vector2(sp.x, sp.y);
        }
        if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) bounded = false;
        x0 = std::min(x0, screen.x);
        y0 = std::min(y0, screen.y);
        x1 = std::max(x1, screen.x);
        y1 = std::max(y1, screen.y);
    }
    // Must come before the return for an empty rect, or a graphic shrunk to nothing would stay in
    // the cells of its former size.
    if (t.filedEverywhere || t.cellX1 >= 0) unfile(s, index);
    if (!(rc.width > 0.0f) || !(rc.height > 0.0f)) return;  // contains nothing
    if (bounded) {
        // A margin for the rounding between this box and the hit test in the rect's own plane.
        const float pad = 0.5f + 1e-4f * std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)});
        // With coordinates up to 2000 the margin is 0.5 + 0.2 = 0.7 pixels.
        x0 -= pad;
        y0 -= pad;
        x1 += pad;
        y1 += pad;
        const int cx0 = cellOf(x0, s.cellWidth, s.columns), cx1 = cellOf(x1, s.cellWidth, s.columns);
        const int cy0 = cellOf(y0, s.cellHeight, s.rows), cy1 = cellOf(y1, s.cellHeight, s.rows);
        // A box over 20 by 12 cells is filed in all 240 of them; one over 20 by 13 would need 260
        // and goes to the everywhere list.
        if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) <= kMaxCellsPerBox) {
            t.cellX0 = cx0;
            t.cellX1 = cx1;
            t.cellY0 = cy0;
            t.cellY1 = cy1;
            for (int y = cy0; y <= cy1; ++y) {
                for (int x = cx0; x <= cx1; ++x) {
                    pushNode(s.cells[std::size_t(y) * std::size_t(s.columns) + std::size_t(x)], index);
                }
            }
            return;
        }
    }
    t.filedEverywhere = true;
    pushNode(s.everywhere, index);
}

// Brings all grids up to date with placements, rects, cameras and the screen. Only targets whose
// versions moved are entered anew, unless the section's view changed.
void UiRaycaster::refileAll() {
    if (version() == filedVersion_) return;
    // A root canvas follows its camera and the screen when asked: asked first, so that every box below is worked
    // out where the canvas is now (and not where it was until some rect query moved it).
    for (Section& s : sections_) {
        if (auto* canvas = static_cast<Canvas*>(ObjectTable::resolve(s.canvas))) canvas->refreshPlacement();
    }
    for (Section& s : sections_) {
        auto* canvas = static_cast<Canvas*>(ObjectTable::resolve(s.canvas));
        if (!canvas) continue;
        Camera* cam = eventCameraFor(*canvas);
        View view;
        view.mode = int(canvas->renderMode());
        if (cam) {
            view.camera = cam->id();
            view.cameraPlacement = cam->sceneObject() ? cam->sceneObject()->placementVersion() : 0;
            view.cameraSettings = cam->settingsVersion();
        }
        const Vector2 screen = Canvas::screenSize();
        view.screenWidth = screen.x;
        view.screenHeight = screen.y;
        // A moved camera or a resized screen shifts every box while the objects' own versions stay
        // the same, so the whole section has to be filed again.
        const bool force = !(view == s.view);
        s.view = view;
        for (std::uint32_t i = s.first, end = s.first + s.count; i < end; ++i) file(s, i, cam, force);
    }
    // Bringing rects up to date may itself have moved objects: those moves are in the boxes already.
    filedVersion_ = version();
}

// Filter and section are passed by value, -1 meaning none, so what an object adds holds for its
// subtree and not for its siblings. Depth is passed by reference and counts on across the subtree,
// which gives each graphic of a section its own draw order.
void UiRaycaster::visit(SceneObject& o, int filter, int section, int& depth) {
    stamps_.push_back(Stamp{&o, o.id(), lastComponentId(o), std::uint32_t(o.childCount()),
                            std::uint32_t(o.componentCount()), o.activeSelf()});
    // Stamped before this return, so that structureChanged() notices when the object is switched
    // on.
    if (!o.activeSelf()) return;

    bool opened = false;
    // A canvas inside another opens no section: its graphics go into the outer one and continue
    // its depth count.
    if (section < 0) {
        if (Canvas* canvas = o.getComponent<Canvas>()) {
            section = int(sections_.size());
            Section& added = sections_.emplace_back();
            if (!spareSections_.empty()) {
                // The grid this canvas had, if it had one (its cells are sized for its graphics), else any.
                std::size_t pick = spareSections_.size() - 1;
                for (std::size_t k = 0; k < spareSections_.size(); ++k) {
                    if (spareSections_[k].canvas == canvas->id()) {
                        pick = k;
                        break;
                    }
                }
                added.cells = std::move(spareSections_[pick].cells);
                // The last spare fills the gap; the test avoids moving an element onto itself.
                if (pick != spareSections_.size() - 1) spareSections_[pick] = std::move(spareSections_.back());
                spareSections_.pop_back();
            }
            added.canvas = canvas->id();
            added.first = std::uint32_t(targets_.size());
            added.order = section;
            depth = 0;
            opened = true;
        }
    }

    // This object's masks and faders clip its own graphics too, so the node is made before them.
    std::uint32_t first = std::uint32_t(filterComponents_.size());
    for (int i = 0, n = o.componentCount(); i < n; ++i) {
        Component* c = o.componentAt(i);
        // Recorded whether enabled or not: filterPasses() asks at query time, so switching one on
        // or off needs no new record.
        if (isFilter(c)) filterComponents_.push_back(c->id());
    }
    std::uint32_t count = std::uint32_t(filterComponents_.size()) - first;
    // Objects without masks or faders add no node and pass on the one they were given, so a chain
    // is as long as the number of filtering ancestors and not as the tree is deep.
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
            // Disabled graphics and those that are no raycast target are recorded as well;
            // raycast() tests both on the live object.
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
        // Known only once the children have added theirs. No other section can open inside this
        // one, so its targets form one unbroken run.
        s.count = std::uint32_t(targets_.size()) - s.first;
    }
}

// --- hit tests -------------------------------------------------------------------------------------------------

void UiRaycaster::refreshPlane(Target& t, const SceneObject& object) {
    // Noted before the early returns, so that a degenerate target is not worked out again until
    // its object moves.
    t.placement = object.placementVersion();
    const Matrix4x4& m = object.localToWorldMatrix();
    // The matrix columns: where the rect's x and y axes and its origin lie in the world.
    Vector3 x(m.m[0], m.m[1], m.m[2]);
    Vector3 y(m.m[4], m.m[5], m.m[6]);
    t.origin = Vector3(m.m[12], m.m[13], m.m[14]);
    Vector3 n = Vector3::cross(x, y);
    float len = n.magnitude();
    // A rect scaled to nothing along x or y covers no area: nothing can hit it.
    t.degenerate = !(len > 1e-12f);
    if (t.degenerate) return;
    n = n / len;
    // Each dual is perpendicular to the other axis and scaled so that its dot product with its own
    // axis is 1. A dot product then yields a local coordinate without inverting the matrix, even
    // for a sheared rect. With x = (2, 0, 0) and y = (0, 3, 0), a is (3, 0, 0), da is 6 and uDual
    // is (0.5, 0, 0): a world offset of 10 along x is 5 in the rect.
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

// Tells whether the masks and faders from this node upward let the point hit. The answer is kept
// under the current query stamp, so graphics that share a chain test it once per canvas.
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
        // The returned value joins both flags and is ignored: they are needed apart, since
        // ignoreParentGroups cuts off the parents' faders but not their masks.
        filterPasses(f.parent, screen, cam);
        const Filter& p = filters_[std::size_t(f.parent)];
        masks = masks && p.masksPass;
        // If a parent fader lets raycasts through but this node's fader blocks them and ignores
        // its parents, faders stays true and the graphic can be hit.
        if (!stopGroups) faders = faders && p.fadersPass;
    }
    Filter& self = filters_[std::size_t(index)];
    self.stamp = queryStamp_;
    self.masksPass = masks;
    self.fadersPass = faders;
    return masks && faders;
}

RaycastVersion UiRaycaster::version() const {
    RaycastVersion v;
    v.order = SceneObject::siblingOrderEpoch();
    v.ui = UiService::changeEpoch();
    v.faders = GroupFader::generation();
    v.placement = SceneObject::placementEpoch();
    // Takes invalidations_ and not rebuilds_, so a rebuild by itself does not make a stored result
    // look outdated.
    v.rebuilds = invalidations_;
    v.scenes = engine_.sceneCount();
    const Vector2 screen = Canvas::screenSize();
    v.screenWidth = screen.x;
    v.screenHeight = screen.y;
    return v;
}

void UiRaycaster::refresh() {
    checkedFrame_ = engine_.clocks().frameCount();
    const RaycastVersion now = version();
    // Nothing that adds, removes, orders or switches graphics, masks, faders or canvases happened.
    if (built_ && now.sameStructure(checkedVersion_)) return;
    // Stored even when no rebuild follows, so the same counters do not cause the tree walk again.
    // Placement and screen size are not compared here; refileAll() deals with them.
    checkedVersion_ = now;
    if (structureChanged()) rebuild();
}

void UiRaycaster::raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    ++raycasts_;
    out.clear();
    // The structure is checked here at the first raycast of a frame. An object added later in that
    // frame is not picked up by this test while built_ stays set.
    if (!built_ || checkedFrame_ != engine_.clocks().frameCount()) refresh();

    std::vector<HitKey>& keys = keys_;
    std::vector<RaycastResult>& hits = hits_;
    keys.clear();
    hits.clear();

    refileAll();
    const bool finite = std::isfinite(screen.x) && std::isfinite(screen.y);
    candidates_ = 0;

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
            // An overlay canvas lies in screen pixels, so the ray runs straight through the point.
            // Its planes may be met at a negative distance, which is why the test for that below
            // applies only with a camera.
            ray.origin = Vector3(screen.x, screen.y, 0.0f);
            ray.direction = Vector3::forward();
        }
        ++queryStamp_;  // masks are tested once per canvas: the camera may differ between canvases
        const std::size_t firstKey = keys.size();
        float nearest = 3.4e38f;
        const int sorting = canvas->sortingOrder();
        const bool overlay = cam == nullptr;

        // The graphics filed near the point; a point that is not a number is tested against all of them.
        std::vector<std::uint32_t>& candidates = candidateList_;
        candidates.clear();
        // Without the index every target of the section is a candidate; the tests below are the
        // same, so the grid only saves work.
        if (finite && indexed_) {
            const int cx = cellOf(screen.x, s.cellWidth, s.columns), cy = cellOf(screen.y, s.cellHeight, s.rows);
            for (std::uint32_t n = s.cells[std::size_t(cy) * std::size_t(s.columns) + std::size_t(cx)]; n;
                 n = nodes_[n - 1].next) {
                candidates.push_back(nodes_[n - 1].target);
            }
            for (std::uint32_t n = s.everywhere; n; n = nodes_[n - 1].next) candidates.push_back(nodes_[n - 1].target);
        } else {
            for (std::uint32_t i = s.first, end = s.first + s.count; i < end; ++i) candidates.push_back(i);
        }
        candidates_ += candidates.size();

        for (std::uint32_t i : candidates) {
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
            // The ray's parameter where it meets the plane: with the plane's origin 12 ahead along
            // the normal and a denominator of 0.8, the distance is 15.
            const float dist = Vector3::dot(t.origin - ray.origin, t.normal) / denom;
            if (cam && dist < 0.0f) continue;  // behind the camera
            const Vector3 p = ray.getPoint(dist);
            const Vector3 rel = p - t.origin;
            if (!rc.contains(Vector2(Vector3::dot(rel, t.uDual), Vector3::dot(rel, t.vDual)))) continue;
            // The filter chain and the graphic's own test run only for points already inside the
            // rect, so they are spared for most candidates that merely share the cell.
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
            // The distance is a placeholder until the loop below fills in the section's nearest
            // hit, known only after all candidates. The slot ties the key to its entry in hits.
            keys.push_back(HitKey{overlay, sorting, 0.0f, s.order, t.depth, std::uint32_t(hits.size() - 1)});
            nearest = std::min(nearest, r.distance);
        }
        for (std::size_t k = firstKey; k < keys.size(); ++k) keys[k].sectionDistance = nearest;
    }

    // Sorts the small keys and leaves the results in place; each result is then copied once, in
    // final order, and numbered by that order.
    std::sort(keys.begin(), keys.end(), topmostFirst);
    for (const HitKey& k : keys) {
        RaycastResult& r = out.emplace_back(hits[k.slot]);
        r.index = int(out.size() - 1);
    }
}

}  // namespace quarn::rt
