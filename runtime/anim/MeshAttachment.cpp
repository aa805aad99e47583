/*
 * Checks and stores a mesh's shape, maps its picture coordinates into the page and places its
 * vertices by a bone. setShape recomputes the drawn coordinates itself, but setRegionRect and
 * setRendererObject do not, so updateUVs must be called after either.
 */
#include "runtime/anim/MeshAttachment.h"

#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/Bone.h"
#include "runtime/core/Errors.h"

namespace quarn::rt {

void MeshAttachment::updateUVs() {
    uvs_.resize(regionUVs_.size());
    // The height is negative when v falls down the page: with the default rectangle it is -1, so a
    // region y of 0.25 gives v 0.75.
    const float width = u2_ - u_, height = v2_ - v_;
    // When rotated, the picture's top-left (0, 0) lands on (u2, v), the stored rectangle's
    // top-right.
    const bool rotated = rendererObject_ && rendererObject_->rotated;
    for (std::size_t i = 0; i < regionUVs_.size(); ++i) {
        const Vector2 r = regionUVs_[i];
        // A picture stored turned clockwise: its x runs down the stored rectangle and its y runs leftwards.
        uvs_[i] = rotated ? Vector2(u_ + (1.0f - r.y) * width, v_ + r.x * height)
                          : Vector2(u_ + r.x * width, v_ + r.y * height);
    }
}

void MeshAttachment::setShape(std::vector<Vector2> positions, std::vector<Vector2> regionUVs,
                              std::vector<std::uint32_t> triangles) {
    if (regionUVs.size() != positions.size())
        throw EngineError("mesh attachment \"" + name() + "\": " + std::to_string(regionUVs.size()) +
                          " texture coordinates for " + std::to_string(positions.size()) + " vertices");
    if (triangles.size() % 3 != 0)
        throw EngineError("mesh attachment \"" + name() + "\": the triangle list must hold three indices per triangle");
    for (std::uint32_t i : triangles) {
        if (i >= positions.size())
            throw EngineError("mesh attachment \"" + name() + "\": triangle index " + std::to_string(i) +
                              " is not one of its " + std::to_string(positions.size()) + " vertices");
    }
    // Nothing is moved until the checks have passed, so a throw leaves the previous shape whole.
    positions_ = std::move(positions);
    regionUVs_ = std::move(regionUVs);
    triangles_ = std::move(triangles);
    updateUVs();
}

void MeshAttachment::computeWorldVertices(const Bone& bone, Vector2* out) const {
    for (std::size_t i = 0; i < positions_.size(); ++i) out[i] = bone.localToWorld(positions_[i]);
}

}  // namespace quarn::rt
