#pragma once
// The mesh a UI graphic draws: vertices and a triangle list (three indices per triangle).

#include <cstdint>
#include <vector>

#include "runtime/ui/UiVertex.h"

namespace quarn::rt {

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

}  // namespace quarn::rt
