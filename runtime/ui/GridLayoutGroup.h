#pragma once
// Lays the children of its object out in cells of one size, row by row from the upper left, with spacing
// between cells. The number of columns is fixed, follows from a fixed number of rows, or (flexible) is as many
// as fit in the rect's width. The block of cells is placed in the rect by the child alignment. Children are
// always made the cell's size.

#include "runtime/math/Vector2.h"
#include "runtime/ui/LayoutGroup.h"

namespace quarn::rt {

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
    QUARN_OBJECT(GridLayoutGroup, LayoutGroup)
public:
    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup& other) = default;

    const Vector2& cellSize() const noexcept { return cellSize_; }
    // Throws std::invalid_argument unless both sides are finite and not negative.
    void setCellSize(Vector2 value);
    const Vector2& spacing() const noexcept { return spacing_; }
    void setSpacing(Vector2 value);
    GridConstraint constraint() const noexcept { return constraint_; }
    void setConstraint(GridConstraint value);
    int constraintCount() const noexcept { return constraintCount_; }
    // Throws std::invalid_argument below 1.
    void setConstraintCount(int value);

    // Columns the children are laid out in now (at least 1).
    int columnCount() const;

    LayoutSizes sizesFromChildren(RectAxis axis) override;

protected:
    void applyLayout() override;

private:
    void changed();
    int columnsFor(int children) const;

    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace quarn::rt
