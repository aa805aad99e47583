/*
 * Flattens a skeleton's slots into one vertex list, one index list and a list of submeshes.
 * build() walks the slots in order; for one with a picture, beginSlot() opens or extends a
 * submesh, then the vertices and indices are appended and the submesh's index count is brought up
 * to date. slotSubmesh_ notes which submesh each slot went to, so submeshOfSlot() needs no search.
 */
#include "runtime/anim/SkeletonGeometry.h"

#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/MeshAttachment.h"
#include "runtime/anim/RegionAttachment.h"
#include "runtime/anim/Skeleton.h"

namespace quarn::rt {

namespace {
Material* pageMaterial(const std::shared_ptr<AtlasRegion>& region) {
    return region && region->page ? region->page->rendererObject() : nullptr;
}
}  // namespace

// Treats anything that is not a region attachment as a mesh, as build() does, so a further
// attachment type needs its own branch in both.
Material* SkeletonGeometry::materialOf(const Attachment* attachment) noexcept {
    if (!attachment) return nullptr;
    if (attachment->type() == AttachmentType::Region)
        return pageMaterial(static_cast<const RegionAttachment*>(attachment)->region);
    return pageMaterial(static_cast<const MeshAttachment*>(attachment)->rendererObject());
}

void SkeletonGeometry::clear() {
    vertices_.clear();
    indices_.clear();
    submeshes_.clear();
    slotSubmesh_.clear();
}

// Must run before the slot's indices are appended, because a new submesh starts at the current
// index count. slotCount spans from the first slot to this one, skipped slots included: slots 2
// and 4 sharing a material around an empty slot 3 give firstSlot 2 and slotCount 3.
void SkeletonGeometry::beginSlot(Material* material, int slotIndex) {
    if (submeshes_.empty() || submeshes_.back().material.get() != material) {
        Submesh s;
        s.material = material;
        s.firstIndex = static_cast<int>(indices_.size());
        s.firstSlot = slotIndex;
        submeshes_.push_back(s);
    }
    Submesh& s = submeshes_.back();
    s.slotCount = slotIndex - s.firstSlot + 1;
    slotSubmesh_[static_cast<std::size_t>(slotIndex)] = static_cast<int>(submeshes_.size()) - 1;
}

void SkeletonGeometry::build(const Skeleton& skeleton) {
    clear();
    slotSubmesh_.assign(skeleton.slots().size(), -1);
    for (const Slot& slot : skeleton.slots()) {
        const Attachment* a = slot.attachment();
        if (!a) continue;
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        if (a->type() == AttachmentType::Region) {
            const auto& region = static_cast<const RegionAttachment&>(*a);
            if (!region.region || !region.region->page) continue;
            beginSlot(pageMaterial(region.region), slot.index());
            Vector2 corners[4], uvs[4];
            region.computeWorldVertices(slot.bone(), corners);
            region.textureCoordinates(uvs);
            for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i]});
            // Two triangles share the edge between corners 0 and 2. Adding base points them into
            // the shared vertex list: a quad placed after 4 vertices gets 4, 5, 6, 6, 7, 4.
            for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices_.push_back(base + i);
        } else {
            const auto& mesh = static_cast<const MeshAttachment&>(*a);
            if (!mesh.rendererObject() || !mesh.rendererObject()->page) continue;
            beginSlot(pageMaterial(mesh.rendererObject()), slot.index());
            scratch_.resize(static_cast<std::size_t>(mesh.vertexCount()));
            mesh.computeWorldVertices(slot.bone(), scratch_.data());
            const std::vector<Vector2>& uvs = mesh.uvs();
            for (std::size_t i = 0; i < scratch_.size(); ++i) vertices_.push_back({scratch_[i], uvs[i]});
            for (std::uint32_t i : mesh.triangles()) indices_.push_back(base + i);
        }
        submeshes_.back().indexCount = static_cast<int>(indices_.size()) - submeshes_.back().firstIndex;
    }
}

// The pointer leads into submeshes_, so it holds only until the next build() or clear().
const SkeletonGeometry::Submesh* SkeletonGeometry::submeshOfSlot(int slotIndex) const noexcept {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(slotSubmesh_.size())) return nullptr;
    const int s = slotSubmesh_[static_cast<std::size_t>(slotIndex)];
    return s < 0 ? nullptr : &submeshes_[static_cast<std::size_t>(s)];
}

}  // namespace quarn::rt
