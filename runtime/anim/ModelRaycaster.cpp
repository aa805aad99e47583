#include "runtime/anim/ModelRaycaster.h"

#include <algorithm>
#include <cmath>

#include "runtime/anim/Model2D.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

int ModelRaycaster::raycast(const Ray& ray, float maxDistance, std::span<ModelHit> hits) const {
    const Model2D* model = getComponent<Model2D>();
    if (!model || hits.empty()) return 0;
    Matrix4x4 toLocal;
    if (!sceneObject()->localToWorldMatrix().tryInverse(toLocal)) return 0;
    // An affine map keeps the ray's parameter: the local hit at t is the world point origin + direction * t.
    const Vector3 origin = toLocal.multiplyPoint3x4(ray.origin);
    const Vector3 direction = toLocal.multiplyVector(ray.direction);
    if (std::fabs(direction.z) < 1e-12f) return 0;
    const float t = -origin.z / direction.z;
    const float distance = t * ray.direction.magnitude();
    if (!(t >= 0.0f) || distance > maxDistance) return 0;
    const Vector2 local(origin.x + direction.x * t, origin.y + direction.y * t);
    const Vector3 point = ray.getPoint(t);

    // Topmost first while filling, then turned round into draw order.
    int count = 0;
    const int capacity = static_cast<int>(hits.size());
    for (int i = model->drawableCount() - 1; i >= 0 && count < capacity; --i) {
        ModelDrawable* d = model->drawable(i);
        if (!d->visible || !d->contains(local)) continue;
        hits[static_cast<std::size_t>(count)] = ModelHit{Ref<ModelDrawable>(d), distance, point};
        ++count;
    }
    std::reverse(hits.begin(), hits.begin() + count);
    return count;
}

}  // namespace quarn::rt
