/*
 * Turns changes to a graphic into queued work for the UI service, and holds the steps that do that
 * work. Setters mark the mesh or the state as out of date and queue the graphic once, however
 * often they are called; rebuild() then makes the mesh and refreshState() gathers what the
 * ancestors impose. raycast() does not read that gathered state: it walks the hierarchy itself, so
 * it does not wait for a layout phase.
 */
#include "runtime/ui/Graphic.h"

#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/MeshEffect.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

Graphic::Graphic(const Graphic& other) = default;
Graphic::~Graphic() = default;

void Graphic::setColor(const Color& c) {
    if (color_ == c) return;
    color_ = c;
    setVerticesDirty();
}

void Graphic::setRaycastTarget(bool value) {
    if (raycastTarget_ == value) return;
    raycastTarget_ = value;
    // The mesh does not depend on this flag, so nothing is queued for rebuilding.
    UiService::noteChange();
}

Material* Graphic::material() const { return material_.get(); }

void Graphic::setMaterial(Material* material) {
    if (material_.get() == material) return;
    material_ = material;
    setVerticesDirty();
}

Material& Graphic::materialForRendering() const {
    if (Material* m = material_.get()) return *m;
    UiService* s = UiService::current();
    if (!s) throw std::logic_error("a graphic's default material needs a current engine");
    return s->defaultMaterial();
}

UiRect* Graphic::uiRect() const {
    SceneObject* o = sceneObject();
    if (!o) return nullptr;
    const std::uint64_t key = o->componentsVersion() + 1;
    // A missing rect is cached as null too, and is looked up again only after the components
    // version has moved.
    if (rectKey_.value != key) {
        rect_ = o->getComponent<UiRect>();
        rectKey_ = key;
    }
    return rect_.value;
}

Canvas* Graphic::canvas() const {
    SceneObject* o = sceneObject();
    return o ? Canvas::findFor(*o) : nullptr;
}

void Graphic::setVerticesDirty() {
    verticesDirty_ = true;
    UiService::noteChange();  // what it looks like may decide where it is hit (see raycast())
    // Without a current service only the dirty flag is set and rebuildQueued_ stays false, so a
    // later call can still queue the graphic.
    if (rebuildQueued_.value) return;
    if (UiService* s = UiService::current()) {
        rebuildQueued_ = true;
        s->queueGraphicRebuild(*this);
    }
}

// Queues nothing itself: a subclass reacts in onLayoutDirty(), and the flag stays up until the
// next rebuild().
void Graphic::setLayoutDirty() {
    layoutDirty_ = true;
    onLayoutDirty();
}

void Graphic::setAllDirty() {
    setLayoutDirty();
    setVerticesDirty();
}

void Graphic::onRectSizeChanged() { setAllDirty(); }

void Graphic::setStateDirty() {
    UiService::noteChange();
    if (stateQueued_.value) return;
    if (UiService* s = UiService::current()) {
        stateQueued_ = true;
        s->queueGraphicState(*this);
    }
}

void Graphic::populateMesh(VertexHelper& vh) {
    UiRect* r = uiRect();
    if (!r) return;
    Rect rc = r->rect();
    Color32 c = toColor32(color_);
    UiVertex quad[4] = {
        {Vector3(rc.xMin(), rc.yMin(), 0.0f), c, Vector2(0.0f, 0.0f)},
        {Vector3(rc.xMin(), rc.yMax(), 0.0f), c, Vector2(0.0f, 1.0f)},
        {Vector3(rc.xMax(), rc.yMax(), 0.0f), c, Vector2(1.0f, 1.0f)},
        {Vector3(rc.xMax(), rc.yMin(), 0.0f), c, Vector2(1.0f, 0.0f)},
    };
    vh.addUiVertexQuad(quad);
}

void Graphic::rebuild() {
    // Cleared before the mesh is filled, so a change made while filling it marks the graphic
    // again. rebuildQueued_ is left alone: a graphic rebuilt directly while it is queued keeps its
    // place.
    verticesDirty_ = false;
    layoutDirty_ = false;
    VertexHelper& vh = helper_.value;
    vh.clear();
    populateMesh(vh);
    if (SceneObject* o = sceneObject()) {
        for (int i = 0; i < o->componentCount(); ++i) {
            auto* effect = objectCast<MeshEffect>(o->componentAt(i));
            if (effect && effect->isActive()) effect->modifyMesh(vh);
        }
    }
    vh.fillMesh(mesh_);
    rebuildCount_ = rebuildCount_.value + 1;
}

void Graphic::refreshState() {
    stateQueued_ = false;
    // Starts from the defaults, so whatever no longer applies (a mask switched off, a fader
    // removed) falls away without being undone.
    GraphicState s;
    SceneObject* o = sceneObject();
    if (o) {
        s.inheritedAlpha = GroupFader::effectiveAlpha(*o);
        s.hasClipRect = RectMask::clipRectFor(*o, s.clipRect);
        // The object's own mask makes this graphic a mask shape but adds nothing to its stencil
        // depth.
        if (auto* own = o->getComponent<Mask>()) s.isMaskShape = own->isActiveAndEnabled() && own->graphic() == this;
        // Starts at the parent: a graphic below two enabled masks that have graphics gets depth 2,
        // whatever mask sits on its own object.
        for (const SceneObject* p = o->parent(); p; p = p->parent()) {
            for (int i = 0, n = p->componentCount(); i < n; ++i) {
                auto* m = objectCast<Mask>(p->componentAt(i));
                if (m && m->enabled() && m->graphic()) ++s.stencilDepth;
            }
        }
    }
    state_ = s;
}

bool Graphic::raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled() || !raycastTarget_) return false;
    UiRect* r = uiRect();
    if (!r || !RectUtility::rectangleContainsScreenPoint(*r, screenPoint, eventCamera)) return false;
    bool groupsDone = false;
    // The walk begins at the graphic's own object and goes to the root, so a single mask or
    // counting fader anywhere on the way can refuse the point.
    for (const SceneObject* o = sceneObject(); o; o = o->parent()) {
        bool stopGroups = false;
        for (int i = 0, n = o->componentCount(); i < n; ++i) {
            Component* c = o->componentAt(i);
            if (!c->enabled()) continue;
            if (auto* rm = objectCast<RectMask>(c)) {
                if (!rm->isRaycastLocationValid(screenPoint, eventCamera)) return false;
            } else if (auto* m = objectCast<Mask>(c)) {
                if (!m->isRaycastLocationValid(screenPoint, eventCamera)) return false;
            } else if (auto* f = objectCast<GroupFader>(c); f && !groupsDone) {
                if (!f->blocksRaycasts()) return false;
                // Takes effect only after this object's components are done, so other faders
                // beside this one still count. Masks further up are still tested, as ignoring
                // parent groups concerns faders alone.
                if (f->ignoreParentGroups()) stopGroups = true;
            }
        }
        if (stopGroups) groupsDone = true;
    }
    return true;
}

void Graphic::onCreate() {
    // A graphic lays itself out in a UiRect; objects made in code get one here.
    UiRect::of(owner());
}

void Graphic::onEnable() {
    setAllDirty();
    setStateDirty();
    // Controls on the object that show their state on it take it up (see UiWakeable).
    if (UiService* s = UiService::current()) s->queueObjectWake(owner());
}

void Graphic::onDisable() {
    UiService::noteChange();
    if (UiService* s = UiService::existing()) s->queueObjectWake(owner());
}

// Alpha, clip rect and stencil depth all come from the ancestors, so a new parent makes the
// gathered state stale.
void Graphic::onParentChanged() {
    setVerticesDirty();
    setStateDirty();
}

}  // namespace quarn::rt
