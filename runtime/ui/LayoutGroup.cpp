/*
 * Gives the concrete groups their shared parts: setters that queue a new layout, the test for
 * which children take part, and the placing of one child on one axis. Child counting and lookup
 * both rely on that test, so their indices agree while the children stay unchanged. Placing writes
 * only the rect values that differ.
 */
#include "runtime/ui/LayoutGroup.h"

#include <cmath>
#include <stdexcept>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

void LayoutGroup::setFloat(float& field, float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("layout values must be finite numbers");
    if (field == value) return;
    field = value;
    markForLayout();
    // The value can change this group's own preferred size, so the groups above are marked as
    // well.
    if (SceneObject* o = sceneObject()) markParentLayout(o->parent());
}

void LayoutGroup::setChildAlignment(TextAnchor value) {
    int v = static_cast<int>(value);
    if (v < static_cast<int>(TextAnchor::UpperLeft) || v > static_cast<int>(TextAnchor::LowerRight)) {
        throw std::invalid_argument("childAlignment must be a TextAnchor");
    }
    if (value == childAlignment_) return;
    childAlignment_ = value;
    // Alignment moves children without altering the sizes this group reports, so the parent's
    // layout is not marked.
    markForLayout();
}

float LayoutGroup::alignmentFraction(RectAxis axis) const {
    // The anchors are read as three rows of three: an offset of 5 is column 2 and row 1, giving 1
    // horizontally and 0.5 vertically.
    int v = static_cast<int>(childAlignment_) - static_cast<int>(TextAnchor::UpperLeft);
    int index = axis == RectAxis::Horizontal ? v % 3 : v / 3;
    return 0.5f * static_cast<float>(index);
}

bool LayoutGroup::takesPart(const SceneObject& child) {
    return child.activeInHierarchy() && child.getComponent<UiRect>() && !LayoutElement::ignoresLayout(child);
}

int LayoutGroup::layoutChildCount() const {
    const SceneObject* o = sceneObject();
    if (!o) return 0;
    int count = 0;
    for (int i = 0, n = o->childCount(); i < n; ++i) {
        if (takesPart(*o->child(i))) ++count;
    }
    return count;
}

UiRect* LayoutGroup::layoutChild(int index) const {
    const SceneObject* o = sceneObject();
    if (!o) return nullptr;
    for (int i = 0, n = o->childCount(); i < n; ++i) {
        SceneObject* c = o->child(i);
        // The index counts down only on children that take part, so skipped siblings do not use up
        // a position; a negative or too large index ends in null.
        if (takesPart(*c) && index-- == 0) return c->getComponent<UiRect>();
    }
    return nullptr;
}

float LayoutGroup::ownSize(RectAxis axis) const {
    const SceneObject* o = sceneObject();
    const UiRect* r = o ? o->getComponent<UiRect>() : nullptr;
    return r ? r->rect().size()[static_cast<int>(axis)] : 0.0f;
}

LayoutSizes LayoutGroup::sizesFromChildren(RectAxis axis) {
    LayoutSizes s;
    s.min = s.preferred = paddingTotal(axis);
    return s;
}

void LayoutGroup::place(UiRect& child, RectAxis axis, float inset, float size) {
    int a = static_cast<int>(axis);
    // A child left its size keeps its rect's length, whatever its anchors gave it so far.
    if (size < 0.0f) size = child.rect().size()[a];
    Vector2 amin = child.anchorMin(), amax = child.anchorMax();
    // With both anchors on the same edge, the left or the top, sizeDelta equals the rect's length
    // on this axis.
    float anchor = axis == RectAxis::Horizontal ? 0.0f : 1.0f;
    if (amin[a] != anchor || amax[a] != anchor) {
        amin[a] = anchor;
        amax[a] = anchor;
        child.setAnchorMin(amin);
        child.setAnchorMax(amax);
    }
    if (child.sizeDelta()[a] != size) {
        Vector2 sd = child.sizeDelta();
        sd[a] = size;
        child.setSizeDelta(sd);
    }
    float pivot = child.pivot()[a];
    Vector2 ap = child.anchoredPosition();
    // The position is that of the pivot, and the vertical axis points up. Inset 10, size 40 and
    // pivot 0.25 give 10 + 10 = 20 horizontally and -10 - 30 = -40 vertically.
    float target = axis == RectAxis::Horizontal ? inset + size * pivot : -inset - size * (1.0f - pivot);
    if (ap[a] != target) {
        ap[a] = target;
        child.setAnchoredPosition(ap);
    }
}

}  // namespace quarn::rt
