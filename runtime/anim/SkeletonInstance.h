#pragma once
// What a skeleton component shows: a skeleton made from skeleton data, and the geometry last built from it.
// SkeletonRenderer and SkeletonGraphic each keep one. Not carried into template copies: a copy makes its own
// skeleton from the same data.

#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/anim/SkeletonGeometry.h"

namespace quarn::rt {

class Skeleton;
class SkeletonData;

class SkeletonInstance {
public:
    SkeletonInstance();
    ~SkeletonInstance();
    SkeletonInstance(SkeletonInstance&&) noexcept;
    SkeletonInstance& operator=(SkeletonInstance&&) noexcept;

    // A new skeleton from `data` (none for null) in setup pose, with `skinName` selected unless it is empty.
    // Throws EngineError for a skin the data does not have, and then shows nothing.
    void initialize(const SkeletonData* data, std::string_view skinName);
    Skeleton* skeleton() const noexcept { return skeleton_.get(); }

    // The skeleton changed since the geometry was last built.
    bool stale() const noexcept;
    // Brings the bones' world placement and the geometry up to date with the skeleton.
    void rebuild();
    const SkeletonGeometry& geometry() const noexcept { return geometry_; }

private:
    std::unique_ptr<Skeleton> skeleton_;
    SkeletonGeometry geometry_;
    std::uint64_t builtVersion_ = 0;
};

}  // namespace quarn::rt
