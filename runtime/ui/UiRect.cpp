#include "runtime/ui/UiRect.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/LayoutController.h"
#include "runtime/ui/LayoutGroup.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

namespace {
Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 lerpAxes(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

UiRect::~UiRect() { layoutChangedSomewhere(); }

UiRect& UiRect::of(SceneObject& object) {
    if (UiRect* r = object.getComponent<UiRect>()) return *r;
    return *object.addComponent<UiRect>();
}

UiRect* UiRect::parentRect() const {
    if (parentCacheValid_.value) {
        UiRect* cached = parentCache_->get();
        if (cached || parentCache_->id().isNone()) return cached;
        // The parent's rect was destroyed: look again (another may have been added).
    }
    SceneObject* o = sceneObject();
    SceneObject* p = o ? o->parent() : nullptr;
    UiRect* found = p ? p->getComponent<UiRect>() : nullptr;
    parentCache_ = Ref<UiRect>(found);
    parentCacheValid_ = true;
    return found;
}

std::uint64_t UiRect::rectVersion() const {
    update();
    return version_;
}

void UiRect::relayout(SceneObject& o) const {
    std::uint64_t pv = 0;
    UiRect* p = currentParent(pv);
    layout(o, p, pv);
}

UiRect* UiRect::currentParent(std::uint64_t& version) const {
    UiRect* p = parentRect();
    version = 0;
    if (p) {
        p->update();
        version = p->version_;
    } else if (!drivingCanvas_->isNone()) {
        if (auto* c = objectCast<Canvas>(ObjectTable::resolve(drivingCanvas_))) c->refreshPlacement();
    }
    return p;
}

void UiRect::layout(SceneObject& o, UiRect* p, std::uint64_t pv) const {
    ObjectId pid = p ? p->id() : ObjectId{};
    const Vector3& lp = o.localPosition();
    bool moved = lp.x != lastLocal_.x || lp.y != lastLocal_.y;
    if (clean_.value && pid == seenParent_.value && pv == seenParentVersion_.value) {
        if (moved) {
            anchoredPosition_ = Vector2(lp.x, lp.y) - lastRef_;
            lastLocal_ = Vector2(lp.x, lp.y);
        }
        checkedEpoch_ = layoutEpoch_;
        if (inPlace_.value) inPlaceEpoch_ = layoutEpoch_;
        return;
    }

    Rect parent = p ? p->rect_ : Rect{};
    Vector2 psize = parent.size();
    const Vector2 span = mul(anchorMax_ - anchorMin_, psize);
    Vector2 size = span + sizeDelta_;
    Rect r(-mul(pivot_, size), size);
    Vector2 ref = parent.min() + mul(lerpAxes(anchorMin_, anchorMax_, pivot_), psize);

    clean_ = true;
    seenParent_ = pid;
    seenParentVersion_ = pv;

    if (firstSync_) {
        // Children laid out before this rect existed took their parent's rect as empty.
        for (int i = 0, n = o.childCount(); i < n; ++i) {
            if (UiRect* c = o.child(i)->getComponent<UiRect>()) {
                c->parentCacheValid_ = false;
                c->clean_ = false;
            }
        }
        layoutChangedSomewhere();
    }
    if (firstSync_ || (reparented_.value && moved)) {
        // A new rect, or one re-parented with its world placement kept: the object stays where it is.
        firstSync_ = false;
        reparented_ = false;
        anchoredPosition_ = Vector2(lp.x, lp.y) - ref;
        lastRef_ = ref;
        lastLocal_ = Vector2(lp.x, lp.y);
    } else {
        reparented_ = false;
        if (moved) anchoredPosition_ = Vector2(lp.x, lp.y) - lastRef_;
        if (ref != lastRef_ || moved) {
            lastRef_ = ref;
            Vector2 target = ref + anchoredPosition_;
            lastLocal_ = target;
            if (target.x != lp.x || target.y != lp.y) o.setLocalPosition(Vector3(target.x, target.y, lp.z));
        }
    }
    // Resized in place from now on while nothing changes: no parent rect or canvas to ask, and a reference point
    // that compares equal to itself (not NaN).
    span_ = span;
    sameRef_ = ref == lastRef_;
    inPlace_ = p == nullptr && drivingCanvas_->isNone() && sameRef_.value;
    replaceRect(r);
}

[[gnu::always_inline]] inline void UiRect::replaceRect(const Rect& r) const {
    const std::uint64_t epoch = layoutEpoch_;
    if (r != rect_) {
        rect_ = r;
        ++version_;
        rectChanged();
    }
    checkedEpoch_ = layoutEpoch_;
    // Hooks told about the change may have changed anything; the next resize then takes the full pass.
    inPlaceEpoch_ = inPlace_.value && clean_.value && layoutEpoch_ == epoch ? layoutEpoch_ : 0;
}

std::uint8_t UiRect::sizeListeners(const SceneObject& o) const {
    if (listenersEpoch_.value == SceneObject::componentsEpoch()) return listeners_.value;
    return findSizeListeners(o);
}

std::uint8_t UiRect::findSizeListeners(const SceneObject& o) const {
    const SceneObject* p = o.parent();
    std::uint8_t bits = 0;
    for (int i = 0, n = o.componentCount(); i < n; ++i) {
        const Component* c = o.componentAt(i);
        if (objectCast<Graphic>(c)) bits |= kGraphicListeners;
        if (objectCast<LayoutController>(c)) bits |= kControllerListeners;
    }
    for (int i = 0, n = p ? p->componentCount() : 0; i < n; ++i) {
        if (objectCast<LayoutGroup>(p->componentAt(i))) bits |= kParentGroupListeners;
    }
    listenersEpoch_ = SceneObject::componentsEpoch();
    listeners_ = bits;
    return bits;
}

void UiRect::rectChanged() const {
    SceneObject* o = sceneObject();
    if (!o) return;
    if (sizeListeners(*o) != 0) notifySizeListeners(*o);
    if (!queued_.value) queueForLayout();
}

void UiRect::notifySizeListeners(SceneObject& o) const {
    if (sizeListeners(o) & kGraphicListeners) {
        for (int i = 0, n = o.componentCount(); i < n; ++i) {
            if (auto* g = objectCast<Graphic>(o.componentAt(i))) g->onRectSizeChanged();
        }
    }
    // Without controllers here or groups above, there is no layout to mark.
    if (sizeListeners(o) & (kControllerListeners | kParentGroupListeners)) LayoutController::rectSizeChanged(o);
}

void UiRect::queueForLayout() const {
    if (queued_.value) return;
    if (UiService* s = UiService::current()) {
        queued_ = true;
        s->queueRect(*this);
    }
}

void UiRect::ownValuesChanged() {
    clean_ = false;
    layoutChangedSomewhere();
    update();
}

Vector2 UiRect::anchoredPosition() const {
    update();
    return anchoredPosition_;
}

void UiRect::setAnchoredPosition(Vector2 value) {
    update();
    if (value == anchoredPosition_ || !sceneObject()) {
        anchoredPosition_ = value;
        return;
    }
    anchoredPosition_ = value;
    SceneObject& o = *sceneObject();
    Vector3 lp = o.localPosition();
    Vector2 target = lastRef_ + value;
    lastLocal_ = target;
    o.setLocalPosition(Vector3(target.x, target.y, lp.z));
}

void UiRect::setSizeDelta(Vector2 value) {
    if (value == sizeDelta_) return;
    sizeDelta_ = value;
    if (inPlaceEpoch_.value == layoutEpoch_ && clean_.value && drivingCanvas_->isNone() && sceneObject()) {
        // Nothing lays this rect out and nothing changed since its last pass, and its anchor reference point does
        // not depend on the size: of the pass update() would make, only the new rect remains. (With no parent
        // rect that point is 0, so a direct move of the object needs no pass either: the next check takes it
        // up exactly as the pass would.)
        layoutChangedSomewhere();
        const Vector2 size = span_.value + sizeDelta_;
        replaceRect(Rect(-mul(pivot_, size), size));
        return;
    }
    if (clean_.value && checkedEpoch_.value == layoutEpoch_ && sceneObject()) {
        resizeInChain();
        return;
    }
    ownValuesChanged();
}

void UiRect::resizeInChain() {
    // As ownValuesChanged(), for a rect that was up to date: the chain above is asked as always, and when it
    // comes back as this rect last saw it (and the object was not moved directly), the pass reduces to the
    // new rect, the anchor reference point not depending on the size.
    clean_ = false;
    layoutChangedSomewhere();
    SceneObject& o = *sceneObject();
    std::uint64_t pv = 0;
    UiRect* p = currentParent(pv);
    const Vector3& lp = o.localPosition();
    if (!clean_.value && sameRef_.value && !firstSync_ && !reparented_.value && lp.x == lastLocal_.x &&
        lp.y == lastLocal_.y && (p ? p->id() : ObjectId{}) == seenParent_.value && pv == seenParentVersion_.value) {
        clean_ = true;
        const Vector2 size = span_.value + sizeDelta_;
        replaceRect(Rect(-mul(pivot_, size), size));
        return;
    }
    layout(o, p, pv);
}

void UiRect::setAnchorMin(Vector2 value) {
    if (value == anchorMin_) return;
    update();  // the anchored position is taken relative to the old anchors first
    anchorMin_ = value;
    ownValuesChanged();
}

void UiRect::setAnchorMax(Vector2 value) {
    if (value == anchorMax_) return;
    update();
    anchorMax_ = value;
    ownValuesChanged();
}

void UiRect::setPivot(Vector2 value) {
    if (value == pivot_) return;
    update();
    pivot_ = value;
    ownValuesChanged();
}

Rect UiRect::rect() const {
    update();
    return rect_;
}

Vector2 UiRect::offsetMin() const {
    return anchoredPosition() - mul(sizeDelta_, pivot_);
}

Vector2 UiRect::offsetMax() const {
    return anchoredPosition() + mul(sizeDelta_, Vector2(1.0f - pivot_.x, 1.0f - pivot_.y));
}

void UiRect::setOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    if (offset == Vector2::zero()) return;
    Vector2 ap = anchoredPosition_;
    setSizeDelta(sizeDelta_ - offset);
    setAnchoredPosition(ap + mul(offset, Vector2(1.0f - pivot_.x, 1.0f - pivot_.y)));
}

void UiRect::setOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    if (offset == Vector2::zero()) return;
    Vector2 ap = anchoredPosition_;
    setSizeDelta(sizeDelta_ + offset);
    setAnchoredPosition(ap + mul(offset, pivot_));
}

void UiRect::setSizeWithCurrentAnchors(RectAxis axis, float size) {
    int a = static_cast<int>(axis);
    UiRect* p = parentRect();
    float parentSize = 0.0f;
    if (p) parentSize = p->rect().size()[a];
    Vector2 sd = sizeDelta_;
    sd[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    setSizeDelta(sd);
}

void UiRect::setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    int a = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
    amin[a] = anchor;
    amax[a] = anchor;
    setAnchorMin(amin);
    setAnchorMax(amax);
    sd[a] = size;
    setSizeDelta(sd);
    Vector2 ap = anchoredPosition();
    ap[a] = fromEnd ? -inset - size * (1.0f - pivot_[a]) : inset + size * pivot_[a];
    setAnchoredPosition(ap);
}

void UiRect::getLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
    out[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
    out[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
    out[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void UiRect::getWorldCorners(Vector3 out[4]) const {
    getLocalCorners(out);
    const SceneObject* o = sceneObject();
    if (!o) return;
    const Matrix4x4& m = o->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.multiplyPoint3x4(out[i]);
}

Vector3 UiRect::localToWorld(Vector2 local) const {
    update();
    const SceneObject* o = sceneObject();
    return o ? o->transformPoint(Vector3(local)) : Vector3(local);
}

Vector2 UiRect::worldToLocal(const Vector3& world) const {
    update();
    const SceneObject* o = sceneObject();
    return o ? o->inverseTransformPoint(world).toVector2() : world.toVector2();
}

void UiRect::onEnable() {
    // Copies of templates and objects switched on join the next layout pass so their children are placed.
    queueForLayout();
    if (SceneObject* o = sceneObject()) LayoutController::markParentLayout(o->parent());
}

void UiRect::onDisable() {
    UiService::noteChange();
    if (SceneObject* o = sceneObject()) LayoutController::markParentLayout(o->parent());
}

void UiRect::onParentChanged() {
    // The group of the parent it left lays out without it.
    if (UiRect* old = parentCacheValid_.value ? parentCache_->get() : nullptr) {
        LayoutController::markParentLayout(old->sceneObject());
    }
    layoutChangedSomewhere();
    parentCacheValid_ = false;
    clean_ = false;
    reparented_ = true;
    queueForLayout();
    if (SceneObject* o = sceneObject()) LayoutController::markParentLayout(o->parent());
}

void UiRect::onDestroy() {
    // Children lose their parent rect: they lay out against an empty one from now on.
    layoutChangedSomewhere();
    SceneObject* o = sceneObject();
    if (!o) return;
    LayoutController::markParentLayout(o->parent());
    for (int i = 0, n = o->childCount(); i < n; ++i) {
        if (UiRect* c = o->child(i)->getComponent<UiRect>()) {
            c->parentCacheValid_ = false;
            c->clean_ = false;
            c->queueForLayout();
        }
    }
}

}  // namespace quarn::rt
