#include "layer/ui/text/TextSpacing.h"

#include "runtime/ui/VertexHelper.h"

namespace quarn {

void TextSpacing::modifyMesh(rt::VertexHelper& vh) {
    if (!isActive() || vh.currentVertCount() == 0) return;
    std::vector<rt::UiVertex>& stream = stream_.value;
    vh.getUiVertexStream(stream);
    const int count = static_cast<int>(stream.size());
    if (count < 7) return;  // at most one glyph, which never moves
    // Six stream entries per glyph quad, corners 0, 1, 2, 2, 3, 0: entries 3 and 5 repeat corners already moved.
    for (int i = 6; i < count; ++i) {
        const int q = i / 6;
        const int r = i % 6;
        if (r == 3 || r == 5) continue;
        rt::UiVertex v = stream[static_cast<std::size_t>(i)];
        v.position.x += static_cast<float>(q) * textSpacing;
        vh.setUiVertex(v, 4 * q + (r == 4 ? 3 : r));
    }
}

}  // namespace quarn
