#pragma once
// The triangles a skeleton draws, worked out from its slots in draw order: every slot showing a region or mesh
// attachment adds its vertices (skeleton space, texture coordinates) and triangles, and consecutive slots drawn
// with the same material share one submesh. Attachments without a picture (no region, or a region without a
// page) add nothing. Rebuilding keeps the buffers' capacity, so a skeleton that changes no more than its
// attachments' pictures rebuilds without allocating.

#include <cstdint>
#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Material.h"

namespace quarn::rt {

class Attachment;
class Skeleton;

class SkeletonGeometry {
public:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
    };
    // A run of triangles drawn with one material.
    struct Submesh {
        Ref<Material> material;
        int firstIndex = 0;
        int indexCount = 0;
        int firstSlot = 0;  // the slots whose attachments it draws
        int slotCount = 0;
    };

    // The material an attachment is drawn with (its region's page's), or null when it has no picture.
    static Material* materialOf(const Attachment* attachment) noexcept;

    void build(const Skeleton& skeleton);
    void clear();

    const std::vector<Vertex>& vertices() const noexcept { return vertices_; }
    const std::vector<std::uint32_t>& indices() const noexcept { return indices_; }
    const std::vector<Submesh>& submeshes() const noexcept { return submeshes_; }
    int triangleCount() const noexcept { return static_cast<int>(indices_.size() / 3); }
    // The submesh that draws a slot, or null when the slot draws nothing.
    const Submesh* submeshOfSlot(int slotIndex) const noexcept;

private:
    void beginSlot(Material* material, int slotIndex);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Submesh> submeshes_;
    std::vector<Vector2> scratch_;
    std::vector<int> slotSubmesh_;  // per slot, -1 for none
};

}  // namespace quarn::rt
