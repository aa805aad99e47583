#pragma once
// A mesh effect for a text label that spreads its glyphs apart: glyph q of the mesh (in mesh order, across all
// lines, counting drawn glyphs only) moves right by q x textSpacing units, so the first glyph stays put. Runs at
// every mesh rebuild of the label while active; the spacing is a scene value.

#include <vector>

#include "runtime/ui/MeshEffect.h"
#include "runtime/ui/UiVertex.h"
#include "runtime/core/Transient.h"

namespace quarn {

class TextSpacing : public rt::MeshEffect {
    QUARN_OBJECT(TextSpacing, rt::MeshEffect)
public:
    // Scene files know the spacing by this name.
    static constexpr const char* kTextSpacingField = "_textSpacing";

    TextSpacing() = default;

    float textSpacing = 1.0f;  // extra horizontal distance in units per glyph

    void modifyMesh(rt::VertexHelper& vh) override;

private:
    rt::Transient<std::vector<rt::UiVertex>> stream_;  // keeps its capacity between rebuilds
};

}  // namespace quarn
