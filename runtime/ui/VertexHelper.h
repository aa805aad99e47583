#pragma once
// The vertex set a graphic fills when its mesh is rebuilt and that mesh effects then rewrite. Quads are four
// vertices (bottom-left, top-left, top-right, bottom-right for images; top-left, top-right, bottom-right,
// bottom-left for glyphs) and the two triangles 0-1-2 and 2-3-0. The triangle stream is the flat list of one
// vertex per index: six entries per quad. Buffers keep their capacity between rebuilds.

#include <cstdint>
#include <vector>

#include "runtime/ui/UiVertex.h"

namespace quarn::rt {

struct UiMesh;

class VertexHelper {
public:
    void clear();
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void addVert(const Vector3& position, Color32 color, Vector2 uv0);
    void addVert(const UiVertex& v) { vertices_.push_back(v); }
    void addTriangle(int a, int b, int c);
    // Four vertices and the triangles 0-1-2, 2-3-0 of them.
    void addUiVertexQuad(const UiVertex quad[4]);
    // Every three entries of `stream` become three new vertices and one triangle.
    void addUiVertexTriangleStream(const std::vector<UiVertex>& stream);
    // Replaces the contents with the given vertices and indices.
    void addUiVertexStream(const std::vector<UiVertex>& vertices, const std::vector<int>& indices);

    // Throws std::out_of_range naming the index when it is not a vertex of the set.
    void populateUiVertex(UiVertex& out, int index) const;
    void setUiVertex(const UiVertex& v, int index);

    // One entry per index, in index order (six per quad). `out` is cleared first and keeps its capacity.
    // Throws std::out_of_range when a triangle names a missing vertex.
    void getUiVertexStream(std::vector<UiVertex>& out) const;

    // Copies the set into `mesh`. A triangle that names a missing vertex makes the whole mesh empty (nothing is
    // drawn) and the result false.
    bool fillMesh(UiMesh& mesh) const;

    const std::vector<UiVertex>& vertices() const noexcept { return vertices_; }
    const std::vector<int>& indices() const noexcept { return indices_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace quarn::rt
