/*
 * Stores a checked triangle shape and tests points against it. setShape keeps the bounding box in
 * step with the vertices, and contains() relies on that box to reject distant points early.
 * contains() does not look at visible, so callers must.
 */
#include "runtime/anim/ModelDrawable.h"

#include <string>

#include "runtime/core/Errors.h"

namespace quarn::rt {

namespace {
// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when the three are in line.
float cross(Vector2 o, Vector2 a, Vector2 b) noexcept { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

void ModelDrawable::setShape(std::vector<Vector2> vertices, std::vector<Vector2> uvs,
                             std::vector<std::uint32_t> triangles) {
    if (!uvs.empty() && uvs.size() != vertices.size())
        throw EngineError("drawable \"" + name() + "\": " + std::to_string(uvs.size()) + " texture coordinates for " +
                          std::to_string(vertices.size()) + " vertices");
    if (triangles.size() % 3 != 0)
        throw EngineError("drawable \"" + name() + "\": the triangle list must hold three indices per triangle");
    for (std::uint32_t i : triangles) {
        if (i >= vertices.size())
            throw EngineError("drawable \"" + name() + "\": triangle index " + std::to_string(i) + " is not one of its " +
                              std::to_string(vertices.size()) + " vertices");
    }
    vertices_ = std::move(vertices);
    uvs_ = std::move(uvs);
    triangles_ = std::move(triangles);
    // Starts from a real vertex, since starting from zero would stretch the box of a distant shape
    // to the origin.
    min_ = max_ = vertices_.empty() ? Vector2() : vertices_.front();
    for (Vector2 v : vertices_) {
        min_ = Vector2::min(min_, v);
        max_ = Vector2::max(max_, v);
    }
}

bool ModelDrawable::contains(Vector2 p) const noexcept {
    if (vertices_.empty() || p.x < min_.x || p.y < min_.y || p.x > max_.x || p.y > max_.y) return false;
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const Vector2 a = vertices_[triangles_[i]], b = vertices_[triangles_[i + 1]], c = vertices_[triangles_[i + 2]];
        if (cross(a, b, c) == 0.0f) continue;  // no area: its line would count as inside
        // Inside (or on an edge) when the point is on the same side of all three edges, whichever the winding.
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // For the triangle (0, 0), (4, 0), (0, 4), the point (1, 1) gives 4, 8 and 4 and is
        // inside; (3, 3) gives 12, -8 and 12 and is outside, though within the box.
        const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(hasNegative && hasPositive)) return true;
    }
    return false;
}

}  // namespace quarn::rt
