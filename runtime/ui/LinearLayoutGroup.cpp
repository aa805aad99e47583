/*
 * Lays children in a row or column along axis_, and aligns or stretches them on the other axis.
 * Both measuring for a parent and placing start from childSizes, so they agree on what each child
 * asks for. A layout pass collects the participating children into slots_ for one axis, places
 * them, then repeats for the other axis.
 */
#include "runtime/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

void LinearLayoutGroup::setFlag(bool& field, bool value) {
    if (field == value) return;
    field = value;
    markForLayout();
    if (SceneObject* o = sceneObject()) markParentLayout(o->parent());
}

LayoutSizes LinearLayoutGroup::childSizes(UiRect& child, RectAxis axis) {
    int a = static_cast<int>(axis);
    LayoutSizes s;
    if (control_[a]) {
        // A controlled child is measured by its content and layout element; one that is not
        // controlled counts with its current length as both minimum and preferred size.
        s = LayoutSizes::of(*child.sceneObject(), axis);
    } else {
        s.min = s.preferred = child.rect().size()[a];
    }
    // Expanding guarantees a share of at least 1 but keeps a larger one set by a layout element.
    if (expand_[a]) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes LinearLayoutGroup::sizesFromChildren(RectAxis axis) {
    LayoutSizes total;
    bool along = axis == axis_;
    int count = 0;
    const SceneObject* o = sceneObject();
    for (int i = 0, n = o ? o->childCount() : 0; i < n; ++i) {
        SceneObject* c = o->child(i);
        if (!takesPart(*c)) continue;
        LayoutSizes s = childSizes(*c->getComponent<UiRect>(), axis);
        // Along the axis the children's sizes add up; across it the largest child decides.
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
        ++count;
    }
    // Gaps lie only between children: three children with spacing 5 add 10, and a single child
    // adds none.
    float gaps = along && count > 1 ? spacing_ * static_cast<float>(count - 1) : 0.0f;
    total.min += paddingTotal(axis) + gaps;
    total.preferred += paddingTotal(axis) + gaps;
    return total;
}

void LinearLayoutGroup::applyLayout() {
    SceneObject* o = sceneObject();
    if (!o || !o->getComponent<UiRect>()) return;
    // Widths first: a text's preferred height depends on the width it wraps at.
    for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
        // Measured afresh for each axis, since placing the widths can change the heights read
        // next.
        slots_.clear();
        for (int i = 0, n = o->childCount(); i < n; ++i) {
            SceneObject* c = o->child(i);
            if (!takesPart(*c)) continue;
            UiRect* r = c->getComponent<UiRect>();
            slots_.push_back(Slot{r, childSizes(*r, axis)});
        }
        if (axis == axis_) {
            layAlong(axis);
        } else {
            layAcross(axis);
        }
    }
    // Drops the child pointers, which are not kept beyond this pass.
    slots_.clear();
}

void LinearLayoutGroup::layAlong(RectAxis axis) {
    int a = static_cast<int>(axis);
    float available = ownSize(axis) - paddingTotal(axis);
    float gaps = slots_.size() > 1 ? spacing_ * static_cast<float>(slots_.size() - 1) : 0.0f;
    float totalMin = gaps, totalPreferred = gaps, totalFlexible = 0.0f;
    for (const Slot& s : slots_) {
        totalMin += s.sizes.min;
        totalPreferred += s.sizes.preferred;
        totalFlexible += s.sizes.flexible;
    }
    // Between minimum and preferred sizes (t), or above the preferred ones (surplus).
    float t = 1.0f, surplus = 0.0f;
    if (available < totalPreferred) {
        // Two children with minimum 20 and preferred 60 in 80 units give t = (80 - 40) / (120 -
        // 40) = 0.5, so each gets 40. Below the total minimum t stays 0 and the children run past
        // the end. The check avoids dividing by zero when both totals are equal.
        t = totalPreferred > totalMin ? std::clamp((available - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
                                      : 1.0f;
    } else {
        surplus = available - totalPreferred;
    }
    float shareOfSurplus = totalFlexible > 0.0f ? surplus / totalFlexible : 0.0f;
    float align = alignmentFraction(axis);
    // Flexible children absorb the surplus, so alignment shifts the row only when no child is
    // flexible.
    float position = paddingStart(axis) + (totalFlexible > 0.0f ? 0.0f : surplus * align);
    for (const Slot& s : slots_) {
        float size = s.sizes.min + (s.sizes.preferred - s.sizes.min) * t + s.sizes.flexible * shareOfSurplus;
        if (control_[a]) {
            place(*s.rect, axis, position, size);
        } else {
            float own = s.rect->rect().size()[a];
            // An uncontrolled child keeps its length and is aligned within its slot, which may be
            // longer through its flexible share.
            place(*s.rect, axis, position + (size - own) * align, -1.0f);
        }
        position += size + spacing_;
    }
}

void LinearLayoutGroup::layAcross(RectAxis axis) {
    int a = static_cast<int>(axis);
    float available = ownSize(axis) - paddingTotal(axis);
    float align = alignmentFraction(axis);
    float start = paddingStart(axis);
    for (const Slot& s : slots_) {
        if (control_[a]) {
            // With 100 available, minimum 20 and preferred 60, a flexible child gets 100 and
            // another gets 60. The minimum wins even over the available space; the leftover is
            // then negative and alignment spreads the overflow.
            float size = s.sizes.flexible > 0.0f ? std::max(s.sizes.min, available)
                                                 : std::max(s.sizes.min, std::min(available, s.sizes.preferred));
            place(*s.rect, axis, start + (available - size) * align, size);
        } else {
            float own = s.rect->rect().size()[a];
            place(*s.rect, axis, start + (available - own) * align, -1.0f);
        }
    }
}

}  // namespace quarn::rt
