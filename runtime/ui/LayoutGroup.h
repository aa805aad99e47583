#pragma once
// Base of the layout groups, which size and place the children of their object: padding inside the rect, where
// the children sit when they do not fill it, and which children take part (active, with a UiRect, not ignoring
// layout). Placed children are anchored to the group's upper-left corner; their pivots are kept.

#include <cstdint>

#include "runtime/text/TextSettings.h"
#include "runtime/ui/LayoutController.h"
#include "runtime/ui/LayoutSizes.h"

namespace quarn::rt {

class UiRect;

class LayoutGroup : public LayoutController {
    QUARN_OBJECT(LayoutGroup, LayoutController)
public:

    float paddingLeft() const noexcept { return padding_[0]; }
    void setPaddingLeft(float value) { setFloat(padding_[0], value); }
    float paddingRight() const noexcept { return padding_[1]; }
    void setPaddingRight(float value) { setFloat(padding_[1], value); }
    float paddingTop() const noexcept { return padding_[2]; }
    void setPaddingTop(float value) { setFloat(padding_[2], value); }
    float paddingBottom() const noexcept { return padding_[3]; }
    void setPaddingBottom(float value) { setFloat(padding_[3], value); }
    TextAnchor childAlignment() const noexcept { return childAlignment_; }
    // Throws std::invalid_argument for a value that is not one of the nine anchors.
    void setChildAlignment(TextAnchor value);

    // The group's own sizes on `axis`, from its padding and its children.
    virtual LayoutSizes sizesFromChildren(RectAxis axis);

    // The children laid out, in sibling order (valid until the children change).
    int layoutChildCount() const;
    UiRect* layoutChild(int index) const;

protected:
    // Only the concrete kinds are made.
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other) = default;

    // Places `child` with its upper-left corner `inset` in from the group's upper-left corner on `axis` (down
    // for the vertical axis) and, when `size` is not negative, makes it `size` long.
    static void place(UiRect& child, RectAxis axis, float inset, float size);
    // 0, 0.5 or 1: where the alignment puts surplus space on `axis` (the vertical one counted from the top).
    float alignmentFraction(RectAxis axis) const;
    float paddingStart(RectAxis axis) const { return axis == RectAxis::Horizontal ? padding_[0] : padding_[2]; }
    float paddingTotal(RectAxis axis) const {
        return axis == RectAxis::Horizontal ? padding_[0] + padding_[1] : padding_[2] + padding_[3];
    }
    // The size of the group's own rect on `axis`.
    float ownSize(RectAxis axis) const;
    void setFloat(float& field, float value);
    static bool takesPart(const SceneObject& child);

private:
    float padding_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

}  // namespace quarn::rt
