#pragma once
// Lays the children of its object out in one line, left to right (horizontal) or top to bottom (vertical), with
// spacing between them. Along the line each child gets its preferred size; when the rect is shorter than the
// preferred sizes need, every child shrinks toward its minimum by the same fraction; when it is longer, the
// surplus goes to flexible children in proportion to their flexible sizes, or, with none, the whole line moves
// by the child alignment. Across the line a child controlled in size fills the rect if it is flexible (or
// forced to expand), else gets its preferred size up to the rect's; one not controlled keeps its size and is
// aligned.

#include <vector>

#include "runtime/ui/LayoutGroup.h"

namespace quarn::rt {

class LinearLayoutGroup : public LayoutGroup {
    QUARN_OBJECT(LinearLayoutGroup, LayoutGroup)
public:

    RectAxis axis() const noexcept { return axis_; }
    float spacing() const noexcept { return spacing_; }
    void setSpacing(float value) { setFloat(spacing_, value); }
    // The group sets the children's widths / heights from their layout sizes (else they keep their own).
    bool childControlWidth() const noexcept { return control_[0]; }
    void setChildControlWidth(bool value) { setFlag(control_[0], value); }
    bool childControlHeight() const noexcept { return control_[1]; }
    void setChildControlHeight(bool value) { setFlag(control_[1], value); }
    // Children count as flexible on that axis (at least 1) whatever their own sizes say.
    bool childForceExpandWidth() const noexcept { return expand_[0]; }
    void setChildForceExpandWidth(bool value) { setFlag(expand_[0], value); }
    bool childForceExpandHeight() const noexcept { return expand_[1]; }
    void setChildForceExpandHeight(bool value) { setFlag(expand_[1], value); }

    LayoutSizes sizesFromChildren(RectAxis axis) override;

protected:
    // Only the concrete kinds are made.
    LinearLayoutGroup() = default;
    explicit LinearLayoutGroup(RectAxis axis) : axis_(axis) {}
    LinearLayoutGroup(const LinearLayoutGroup& other) = default;

    void applyLayout() override;

private:
    struct Slot {
        UiRect* rect = nullptr;
        LayoutSizes sizes;
    };

    void setFlag(bool& field, bool value);
    LayoutSizes childSizes(UiRect& child, RectAxis axis);
    void layAlong(RectAxis axis);
    void layAcross(RectAxis axis);

    RectAxis axis_ = RectAxis::Horizontal;
    float spacing_ = 0.0f;
    bool control_[2] = {true, true};
    bool expand_[2] = {true, true};
    // Reused from one layout to the next, so a layout allocates only when the children outgrow it.
    std::vector<Slot> slots_;
};

}  // namespace quarn::rt
