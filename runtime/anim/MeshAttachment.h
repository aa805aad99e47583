#pragma once
// A picture drawn on a free triangle mesh. Each vertex has a position in its bone's space and a region texture
// coordinate: where it lies in the picture, (0, 0) at the picture's top-left and (1, 1) at its bottom-right.
// The texture coordinates drawn with come from those and the region rectangle (u, v) - (u2, v2) (see
// AtlasRegion), turned when the region the mesh draws is stored rotated; updateUVs() recomputes them.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/anim/Attachment.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class AtlasRegion;
class Bone;

class MeshAttachment final : public Attachment {
public:
    explicit MeshAttachment(std::string name) : Attachment(std::move(name)) {}

    AttachmentType type() const noexcept override { return AttachmentType::Mesh; }
    std::unique_ptr<Attachment> copy() const override { return std::make_unique<MeshAttachment>(*this); }

    // The region the mesh draws; its page's material draws it.
    const std::shared_ptr<AtlasRegion>& rendererObject() const noexcept { return rendererObject_; }
    void setRendererObject(std::shared_ptr<AtlasRegion> region) { rendererObject_ = std::move(region); }

    float regionU() const noexcept { return u_; }
    float regionV() const noexcept { return v_; }
    float regionU2() const noexcept { return u2_; }
    float regionV2() const noexcept { return v2_; }
    void setRegionRect(float u, float v, float u2, float v2) noexcept { u_ = u, v_ = v, u2_ = u2, v2_ = v2; }
    // Recomputes uvs() from the region rectangle and the region texture coordinates.
    void updateUVs();

    int vertexCount() const noexcept { return static_cast<int>(positions_.size()); }
    const std::vector<Vector2>& positions() const noexcept { return positions_; }
    const std::vector<Vector2>& regionUVs() const noexcept { return regionUVs_; }
    const std::vector<Vector2>& uvs() const noexcept { return uvs_; }
    const std::vector<std::uint32_t>& triangles() const noexcept { return triangles_; }
    // Replaces the shape and recomputes the texture coordinates. Throws EngineError unless `regionUVs` has one
    // entry per position and the triangles are whole and name positions.
    void setShape(std::vector<Vector2> positions, std::vector<Vector2> regionUVs, std::vector<std::uint32_t> triangles);

    // The vertices in skeleton space, placed by `bone`; `out` holds vertexCount() entries.
    void computeWorldVertices(const Bone& bone, Vector2* out) const;

private:
    std::shared_ptr<AtlasRegion> rendererObject_;
    float u_ = 0.0f, v_ = 1.0f, u2_ = 1.0f, v2_ = 0.0f;
    std::vector<Vector2> positions_;
    std::vector<Vector2> regionUVs_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace quarn::rt
