/*
 * Marks the vertices of the graphic on the same object dirty when the effect is enabled, disabled
 * or destroyed, so that the mesh is built again with or without it.
 */
#include "runtime/ui/MeshEffect.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Graphic.h"

namespace quarn::rt {

Graphic* MeshEffect::graphic() const {
    SceneObject* o = sceneObject();
    return o ? o->getComponent<Graphic>() : nullptr;
}

void MeshEffect::graphicChanged() {
    if (Graphic* g = graphic()) g->setVerticesDirty();
}

void MeshEffect::onEnable() { graphicChanged(); }
void MeshEffect::onDisable() { graphicChanged(); }
void MeshEffect::onDestroy() { graphicChanged(); }

}  // namespace quarn::rt
