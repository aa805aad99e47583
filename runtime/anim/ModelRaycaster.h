#pragma once
// Finds which drawable parts of the 2D model on its object a ray hits. A hit is a visible drawable containing the
// point where the ray meets the model's plane, in front of the ray's origin and no farther than the maximum
// distance. The caller's array receives at most its length of hits: the topmost ones, reported in draw order
// (the part drawn first first), so the last hit is the part drawn on top. Casting allocates nothing.

#include <limits>
#include <span>

#include "runtime/anim/ModelHit.h"
#include "runtime/core/Component.h"
#include "runtime/ui/Ray.h"

namespace quarn::rt {

class ModelRaycaster final : public Component {
    QUARN_OBJECT(ModelRaycaster, Component)
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    ModelRaycaster() = default;

    // Fills `hits` from the front and returns how many it filled. Nothing is hit when the object has no
    // Model2D, when the ray runs along the model's plane, or when the model is flattened to nothing.
    int raycast(const Ray& ray, float maxDistance, std::span<ModelHit> hits) const;
};

}  // namespace quarn::rt
