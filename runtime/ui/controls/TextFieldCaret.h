#pragma once
// What a text field draws over its label: the caret, or the rectangles of the selection, in the label's local
// units (the field places it on a child of the label that covers the label's rect exactly). Never a raycast
// target, so the pointer reaches the field through it.

#include <vector>

#include "runtime/math/Rect.h"
#include "runtime/ui/Graphic.h"

namespace quarn::rt {

class TextFieldCaret final : public Graphic {
    QUARN_OBJECT(TextFieldCaret, Graphic)
public:
    TextFieldCaret() { raycastTarget_ = false; }
    // A copy draws nothing until its field shows its own caret on it.
    TextFieldCaret(const TextFieldCaret& other) : Graphic(other) {}

    // The rectangles drawn, in the graphic's colour; changing them rebuilds the mesh in the next layout phase.
    // The list keeps its storage, so redrawing a blinking caret allocates nothing.
    const std::vector<Rect>& quads() const noexcept { return quads_; }
    void clearQuads();
    void addQuad(const Rect& r);

protected:
    void populateMesh(VertexHelper& vh) override;

private:
    std::vector<Rect> quads_;
};

}  // namespace quarn::rt
