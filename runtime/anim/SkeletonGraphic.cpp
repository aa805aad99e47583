/*
 * Connects a SkeletonInstance to the UI's mesh building. A changed skeleton is only noticed in
 * onLateUpdate(), which marks the vertices dirty; the geometry itself is rebuilt in
 * populateMesh(), which then copies it into the vertex helper. initialized_ records whether the
 * instance matches the current data, so that skeleton() and onCreate() make it at most once
 * between data changes.
 */
#include "runtime/anim/SkeletonGraphic.h"

#include "runtime/anim/SkeletonData.h"
#include "runtime/ui/Material.h"

namespace quarn::rt {

SkeletonData* SkeletonGraphic::skeletonData() const { return skeletonData_.get(); }

void SkeletonGraphic::setSkeletonData(SkeletonData* data) {
    skeletonData_ = data;
    // Before creation (a scene file setting its fields) the skeleton waits, so that the skin name set with it
    // counts whatever the order of the fields.
    if (hasCreated()) {
        initialize();
    } else {
        initialized_ = false;
    }
}

void SkeletonGraphic::initialize() {
    initialized_ = true;
    // Needed even when the data is null: stale() is false without a skeleton, so onLateUpdate()
    // would not mark the old picture for replacement.
    setVerticesDirty();
    instance_->initialize(skeletonData_.get(), initialSkinName);
}

Skeleton* SkeletonGraphic::skeleton() {
    if (!initialized_) initialize();
    return instance_->skeleton();
}

void SkeletonGraphic::refresh() {
    // Calling skeleton() first makes a skeleton that is still waiting, which the stale test alone
    // would miss.
    if (skeleton() && instance_->stale()) rebuild();
}

// Reads the geometry as last built and does not rebuild it, so a picture changed since then shows
// here only after the next rebuild.
Texture* SkeletonGraphic::mainTexture() const {
    const auto& submeshes = instance_->geometry().submeshes();
    const Material* m = submeshes.empty() ? nullptr : submeshes.front().material.get();
    return m ? m->texture() : nullptr;
}

void SkeletonGraphic::onCreate() {
    Graphic::onCreate();
    if (!initialized_) initialize();
}

void SkeletonGraphic::onLateUpdate() {
    if (instance_->stale()) setVerticesDirty();
}

void SkeletonGraphic::populateMesh(VertexHelper& vh) {
    vh.clear();
    if (instance_->stale()) instance_->rebuild();
    const Color32 tint = toColor32(color_);
    for (const SkeletonGeometry::Vertex& v : instance_->geometry().vertices()) {
        vh.addVert(Vector3(v.position.x, v.position.y, 0.0f), tint, v.uv);
    }
    const auto& indices = instance_->geometry().indices();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        vh.addTriangle(static_cast<int>(indices[i]), static_cast<int>(indices[i + 1]), static_cast<int>(indices[i + 2]));
    }
}

}  // namespace quarn::rt
