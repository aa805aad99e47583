/*
 * Lays out a picture's quad as four corners: one method places them by the attachment's own scale,
 * rotation and position and then through its bone, the other gives the matching texture
 * coordinates. Both use the same corner order, so index i in one array belongs to index i in the
 * other.
 */
#include "runtime/anim/RegionAttachment.h"

#include <cmath>

#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/Bone.h"
#include "runtime/math/MathUtil.h"

namespace quarn::rt {

void RegionAttachment::computeWorldVertices(const Bone& bone, Vector2 out[4]) const {
    // The packed picture's place inside the original picture, which is width x height centred on the origin.
    float left = -width * 0.5f, bottom = -height * 0.5f, right = width * 0.5f, top = height * 0.5f;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // A 200 x 100 quad for an original of 100 x 50 gives sx = sy = 2; a packed 80 x 40 at
        // offset (10, 5) then spans -80 to 80 across and -40 to 40 upwards.
        const float sx = width / static_cast<float>(region->originalWidth);
        const float sy = height / static_cast<float>(region->originalHeight);
        left += region->offsetX * sx;
        bottom += region->offsetY * sy;
        right = left + static_cast<float>(region->width) * sx;
        top = bottom + static_cast<float>(region->height) * sy;
    }
    const float r = rotation * kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    const Vector2 corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before turning, so scaleX stretches along the picture's own axis.
        const float px = corners[i].x * scaleX, py = corners[i].y * scaleY;
        out[i] = bone.localToWorld({x + cs * px - sn * py, y + sn * px + cs * py});
    }
}

void RegionAttachment::textureCoordinates(Vector2 out[4]) const {
    const float u = region ? region->u : 0.0f, v = region ? region->v : 1.0f;
    const float u2 = region ? region->u2 : 1.0f, v2 = region ? region->v2 : 0.0f;
    if (region && region->rotated) {
        // Stored turned clockwise: the picture's top-left sits at the stored rectangle's top-right.
        out[0] = {u, v};
        out[1] = {u2, v};
        out[2] = {u2, v2};
        out[3] = {u, v2};
    } else {
        out[0] = {u, v2};
        out[1] = {u, v};
        out[2] = {u2, v};
        out[3] = {u2, v2};
    }
}

}  // namespace quarn::rt
