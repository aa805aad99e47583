/*
 * Draws the rectangles it is given: addQuad() and clearQuads() change the list and mark the
 * vertices dirty, and populateMesh() later emits one quad per rectangle.
 */
#include "runtime/ui/controls/TextFieldCaret.h"

namespace quarn::rt {

void TextFieldCaret::clearQuads() {
    // Leaves the mesh alone when nothing is drawn, so repeated clearing causes no rebuild.
    if (quads_.empty()) return;
    quads_.clear();
    setVerticesDirty();
}

void TextFieldCaret::addQuad(const Rect& r) {
    quads_.push_back(r);
    setVerticesDirty();
}

void TextFieldCaret::populateMesh(VertexHelper& vh) {
    const Color32 c = toColor32(color_);
    for (const Rect& r : quads_) {
        UiVertex quad[4] = {
            {Vector3(r.xMin(), r.yMin(), 0.0f), c, Vector2(0.0f, 0.0f)},
            {Vector3(r.xMin(), r.yMax(), 0.0f), c, Vector2(0.0f, 1.0f)},
            {Vector3(r.xMax(), r.yMax(), 0.0f), c, Vector2(1.0f, 1.0f)},
            {Vector3(r.xMax(), r.yMin(), 0.0f), c, Vector2(1.0f, 0.0f)},
        };
        vh.addUiVertexQuad(quad);
    }
}

}  // namespace quarn::rt
