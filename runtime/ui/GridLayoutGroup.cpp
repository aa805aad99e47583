/*
 * Settles on a column count and derives both the group's layout sizes and the cell positions from
 * it. Setters check and store a value, then changed() queues this group and its parent, whose
 * layout may depend on the sizes reported here. sizesFromChildren() answers what the group asks
 * for, while applyLayout() places the children in the rect it has. With a flexible constraint the
 * columns follow from the current width, so the width must be settled before the height is asked
 * for.
 */
#include "runtime/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

namespace {
bool finiteNonNegative(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y) && v.x >= 0.0f && v.y >= 0.0f; }
// Rounds up for a count of 0 or more and a positive divisor: 7 children in 3 columns give (7 + 2)
// / 3 = 3 rows.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::changed() {
    markForLayout();
    if (SceneObject* o = sceneObject()) markParentLayout(o->parent());
}

void GridLayoutGroup::setCellSize(Vector2 value) {
    if (!finiteNonNegative(value)) throw std::invalid_argument("cellSize must be finite and not negative");
    if (value == cellSize_) return;
    cellSize_ = value;
    changed();
}

void GridLayoutGroup::setSpacing(Vector2 value) {
    // Negative spacing is allowed and makes cells overlap.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) throw std::invalid_argument("spacing must be finite");
    if (value == spacing_) return;
    spacing_ = value;
    changed();
}

void GridLayoutGroup::setConstraint(GridConstraint value) {
    int v = static_cast<int>(value);
    if (v < 0 || v > 2) throw std::invalid_argument("constraint must be a GridConstraint");
    if (value == constraint_) return;
    constraint_ = value;
    changed();
}

void GridLayoutGroup::setConstraintCount(int value) {
    if (value < 1) throw std::invalid_argument("constraintCount must be at least 1");
    if (value == constraintCount_) return;
    constraintCount_ = value;
    changed();
}

int GridLayoutGroup::columnsFor(int children) const {
    switch (constraint_) {
        case GridConstraint::FixedColumnCount:
            return constraintCount_;
        case GridConstraint::FixedRowCount:
            // 7 children in 2 rows need 4 columns; an empty group still gets 1, since callers
            // divide by the result.
            return std::max(1, ceilDiv(children, constraintCount_));
        case GridConstraint::Flexible:
            break;
    }
    // n cells have only n - 1 gaps, so one spacing is added to the width before dividing: 320
    // units with cells of 100 and spacing 10 give 330 / 110 = 3. If cell and spacing together do
    // not advance, all children go in one row.
    float width = ownSize(RectAxis::Horizontal) - paddingTotal(RectAxis::Horizontal);
    float step = cellSize_.x + spacing_.x;
    // A small tolerance so that a width made for n cells is not read as n - 1 after rounding.
    int fit = step > 0.0f ? static_cast<int>(std::floor((width + spacing_.x) / step + 1e-4f)) : children;
    return std::max(1, fit);
}

int GridLayoutGroup::columnCount() const { return columnsFor(layoutChildCount()); }

LayoutSizes GridLayoutGroup::sizesFromChildren(RectAxis axis) {
    int n = layoutChildCount();
    LayoutSizes s;
    if (axis == RectAxis::Horizontal) {
        int minColumns = constraint_ == GridConstraint::Flexible ? 1 : columnsFor(n);
        // The flexible preference is a block about as many cells wide as high: 10 children ask for
        // 4 columns.
        int preferredColumns = constraint_ == GridConstraint::Flexible
                                   ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))))
                                   : minColumns;
        auto width = [&](int columns) {
            return paddingTotal(axis) + cellSize_.x * columns + spacing_.x * (columns - 1);
        };
        s.min = width(minColumns);
        s.preferred = width(preferredColumns);
    } else {
        // An empty group asks for padding alone in height, though its width still counts at least
        // one column.
        int rows = n > 0 ? ceilDiv(n, columnsFor(n)) : 0;
        s.min = s.preferred = paddingTotal(axis) + cellSize_.y * rows + spacing_.y * std::max(0, rows - 1);
    }
    return s;
}

void GridLayoutGroup::applyLayout() {
    SceneObject* o = sceneObject();
    if (!o || !o->getComponent<UiRect>()) return;
    int n = layoutChildCount();
    if (n == 0) return;
    // Capped so that alignment works on the cells really filled: 2 children under a fixed count of
    // 5 make a block 2 cells wide.
    int columns = std::min(columnsFor(n), n);
    int rows = ceilDiv(n, columns);
    Vector2 block(cellSize_.x * columns + spacing_.x * (columns - 1), cellSize_.y * rows + spacing_.y * (rows - 1));
    // The fraction shares out the space left over: 400 units inside the padding, a block of 300
    // and a fraction of 0.5 shift it by 50. A block too big for the rect makes the remainder
    // negative and sticks out by the same shares.
    float left = paddingStart(RectAxis::Horizontal) +
                 (ownSize(RectAxis::Horizontal) - paddingTotal(RectAxis::Horizontal) - block.x) *
                     alignmentFraction(RectAxis::Horizontal);
    float top = paddingStart(RectAxis::Vertical) +
                (ownSize(RectAxis::Vertical) - paddingTotal(RectAxis::Vertical) - block.y) *
                    alignmentFraction(RectAxis::Vertical);
    int index = 0;
    for (int i = 0, count = o->childCount(); i < count; ++i) {
        SceneObject* c = o->child(i);
        // A child that is passed over does not advance the index, so it leaves no empty cell.
        if (!takesPart(*c)) continue;
        UiRect& r = *c->getComponent<UiRect>();
        // Each position from its cell index, not summed step by step, so long rows gather no rounding.
        int column = index % columns, row = index / columns;
        place(r, RectAxis::Horizontal, left + (cellSize_.x + spacing_.x) * static_cast<float>(column), cellSize_.x);
        place(r, RectAxis::Vertical, top + (cellSize_.y + spacing_.y) * static_cast<float>(row), cellSize_.y);
        ++index;
    }
}

}  // namespace quarn::rt
