#pragma once
// A picture from an atlas region drawn on one quad: width x height units (the region's original size unless the
// file says otherwise) centred on (x, y) in its bone's space, turned by `rotation` degrees and scaled. Corners
// are in the order bottom-left, top-left, top-right, bottom-right; the quad's triangles are 0-1-2 and 2-3-0.

#include <memory>

#include "runtime/anim/Attachment.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class AtlasRegion;
class Bone;

class RegionAttachment final : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}

    AttachmentType type() const noexcept override { return AttachmentType::Region; }
    std::unique_ptr<Attachment> copy() const override { return std::make_unique<RegionAttachment>(*this); }

    std::shared_ptr<AtlasRegion> region;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;

    // The four corners in skeleton space, placed by `bone`. Without a region the quad is the whole
    // width x height.
    void computeWorldVertices(const Bone& bone, Vector2 out[4]) const;
    // The texture coordinates of the four corners (the region's rectangle, turned for a rotated region); the whole
    // texture without a region.
    void textureCoordinates(Vector2 out[4]) const;
};

}  // namespace quarn::rt
