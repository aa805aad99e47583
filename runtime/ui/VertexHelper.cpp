/*
 * Builds a triangle mesh in two lists, vertices and the indices that join them in threes, and
 * copies the result into a UiMesh. Code that alters a mesh can read it out as a flat triangle
 * list, change that, then clear and add it back. Indices are stored unchecked by addTriangle and
 * tested when the mesh is read or filled.
 */
#include "runtime/ui/VertexHelper.h"

#include <stdexcept>
#include <string>

#include "runtime/ui/UiMesh.h"

namespace quarn::rt {

void VertexHelper::clear() {
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::addVert(const Vector3& position, Color32 color, Vector2 uv0) {
    vertices_.push_back(UiVertex{position, color, uv0});
}

void VertexHelper::addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

// The corners must run around the outline. With 4 vertices already present, the triangles are 4,
// 5, 6 and 6, 7, 4, sharing a diagonal.
void VertexHelper::addUiVertexQuad(const UiVertex quad[4]) {
    int start = currentVertCount();
    for (int i = 0; i < 4; ++i) vertices_.push_back(quad[i]);
    addTriangle(start, start + 1, start + 2);
    addTriangle(start + 2, start + 3, start);
}

void VertexHelper::addUiVertexTriangleStream(const std::vector<UiVertex>& stream) {
    // Leftover vertices are dropped: a stream of 7 adds 6. Corners are not merged, so each
    // triangle gets three vertices of its own.
    std::size_t whole = stream.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        int start = currentVertCount();
        vertices_.push_back(stream[i]);
        vertices_.push_back(stream[i + 1]);
        vertices_.push_back(stream[i + 2]);
        addTriangle(start, start + 1, start + 2);
    }
}

// Replaces the current contents, unlike the other add methods. Indices are checked first, so a
// throw leaves the old mesh intact.
void VertexHelper::addUiVertexStream(const std::vector<UiVertex>& vertices, const std::vector<int>& indices) {
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            throw std::out_of_range("addUiVertexStream: index " + std::to_string(i) + " is not one of the " +
                                    std::to_string(vertices.size()) + " vertices given");
        }
    }
    vertices_ = vertices;
    indices_ = indices;
}

namespace {
[[noreturn]] void badVertex(int index, int count) {
    throw std::out_of_range("vertex index " + std::to_string(index) + " is outside the mesh's " +
                            std::to_string(count) + " vertices");
}
}  // namespace

void VertexHelper::populateUiVertex(UiVertex& out, int index) const {
    if (index < 0 || index >= currentVertCount()) badVertex(index, currentVertCount());
    out = vertices_[static_cast<std::size_t>(index)];
}

void VertexHelper::setUiVertex(const UiVertex& v, int index) {
    if (index < 0 || index >= currentVertCount()) badVertex(index, currentVertCount());
    vertices_[static_cast<std::size_t>(index)] = v;
}

// Shared vertices are written out once per use: a quad of 4 vertices and 6 indices gives 6. A bad
// index throws with out partly filled.
void VertexHelper::getUiVertexStream(std::vector<UiVertex>& out) const {
    out.clear();
    out.reserve(indices_.size());
    for (int i : indices_) {
        if (i < 0 || i >= currentVertCount()) badVertex(i, currentVertCount());
        out.push_back(vertices_[static_cast<std::size_t>(i)]);
    }
}

// A bad index empties the target and returns false instead of throwing. Checking before copying
// also makes the cast to unsigned lossless.
bool VertexHelper::fillMesh(UiMesh& mesh) const {
    for (int i : indices_) {
        if (i < 0 || i >= currentVertCount()) {
            mesh.clear();
            return false;
        }
    }
    mesh.vertices.assign(vertices_.begin(), vertices_.end());
    mesh.indices.resize(indices_.size());
    for (std::size_t i = 0; i < indices_.size(); ++i) mesh.indices[i] = static_cast<std::uint32_t>(indices_[i]);
    return true;
}

}  // namespace quarn::rt
