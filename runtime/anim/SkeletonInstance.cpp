/*
 * Pairs a skeleton with its geometry and compares version numbers to tell whether the geometry is
 * out of date.
 */
#include "runtime/anim/SkeletonInstance.h"

#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonData.h"

namespace quarn::rt {

// Defaulted here rather than in the header because unique_ptr needs the complete Skeleton type to
// destroy it.
SkeletonInstance::SkeletonInstance() = default;
SkeletonInstance::~SkeletonInstance() = default;
SkeletonInstance::SkeletonInstance(SkeletonInstance&&) noexcept = default;
SkeletonInstance& SkeletonInstance::operator=(SkeletonInstance&&) noexcept = default;

void SkeletonInstance::initialize(const SkeletonData* data, std::string_view skinName) {
    skeleton_.reset();
    geometry_.clear();
    builtVersion_ = 0;
    if (!data) return;
    // Kept in a local until the skin is set, so a throw leaves skeleton_ null.
    auto made = std::make_unique<Skeleton>(*data);
    if (!skinName.empty()) made->setSkin(skinName);
    skeleton_ = std::move(made);
}

bool SkeletonInstance::stale() const noexcept { return skeleton_ && skeleton_->version() != builtVersion_; }

void SkeletonInstance::rebuild() {
    if (!skeleton_) {
        geometry_.clear();
        return;
    }
    skeleton_->updateWorldTransform();
    geometry_.build(*skeleton_);
    // Read last, so a version change made by the update itself counts as built.
    builtVersion_ = skeleton_->version();
}

}  // namespace quarn::rt
