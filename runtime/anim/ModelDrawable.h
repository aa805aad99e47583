#pragma once
// One drawable part of a 2D model: a named shape of triangles in the model's local units (the model object's
// x-y plane). Its name is the part's name in the model file. A Model2D owns its drawables; references to one read
// empty once the model is gone or rebuilt.

#include <cstdint>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class ModelDrawable final : public Object {
    QUARN_OBJECT(ModelDrawable, Object)
public:
    ModelDrawable() = default;
    ModelDrawable(const ModelDrawable&) = delete;

    const std::vector<Vector2>& vertices() const noexcept { return vertices_; }
    const std::vector<Vector2>& uvs() const noexcept { return uvs_; }
    const std::vector<std::uint32_t>& triangles() const noexcept { return triangles_; }
    // Replaces the shape. Throws EngineError unless the triangles are whole, name vertices, and `uvs` is empty or
    // has one entry per vertex.
    void setShape(std::vector<Vector2> vertices, std::vector<Vector2> uvs, std::vector<std::uint32_t> triangles);

    // Hidden parts are neither drawn nor hit.
    bool visible = true;

    // True when the point (model units) lies inside one of its triangles, edges included.
    bool contains(Vector2 point) const noexcept;

private:
    std::vector<Vector2> vertices_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> triangles_;
    // Bounds of the vertices, to skip the triangles of a part the point is far from.
    Vector2 min_, max_;
};

}  // namespace quarn::rt
