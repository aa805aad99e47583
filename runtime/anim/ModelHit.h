#pragma once
// One drawable part of a 2D model that a ray hit, as ModelRaycaster reports it.

#include "runtime/anim/ModelDrawable.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

struct ModelHit {
    Ref<ModelDrawable> drawable;
    float distance = 0.0f;  // along the ray, in world units
    Vector3 point;          // where the ray meets the model's plane, in world space
};

}  // namespace quarn::rt
