#include "runtime/anim/SkeletonRenderer.h"

#include "runtime/anim/SkeletonData.h"

namespace quarn::rt {

SkeletonData* SkeletonRenderer::skeletonData() const { return skeletonData_.get(); }

void SkeletonRenderer::setSkeletonData(SkeletonData* data) {
    skeletonData_ = data;
    // Before creation (a scene file setting its fields) the skeleton waits, so that the skin name set with it
    // counts whatever the order of the fields.
    if (hasCreated()) {
        initialize();
    } else {
        initialized_ = false;
    }
}

void SkeletonRenderer::initialize() {
    initialized_ = true;
    instance_->initialize(skeletonData_.get(), initialSkinName);
}

Skeleton* SkeletonRenderer::skeleton() {
    if (!initialized_) initialize();
    return instance_->skeleton();
}

void SkeletonRenderer::refresh() {
    if (skeleton() && instance_->stale()) instance_->rebuild();
}

void SkeletonRenderer::onCreate() { refresh(); }

void SkeletonRenderer::onLateUpdate() {
    if (instance_->stale()) instance_->rebuild();
}

}  // namespace quarn::rt
