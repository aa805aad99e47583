#pragma once
// A component that rewrites the mesh of the graphic on its own object every time that mesh is rebuilt. Effects
// run after the graphic has filled the vertex set, in component order, and only while they are enabled and
// their object is active; switching one on or off rebuilds the graphic's mesh.

#include "runtime/core/Component.h"

namespace quarn::rt {

class Graphic;
class VertexHelper;

class MeshEffect : public Component {
    QUARN_OBJECT(MeshEffect, Component)
public:
    MeshEffect() = default;

    virtual void modifyMesh(VertexHelper& vh) {}
    bool isActive() const { return isActiveAndEnabled(); }
    // The graphic on the same object; null if there is none.
    Graphic* graphic() const;

    // Subclasses that override these call the base version.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Rebuilds the graphic's mesh in the next layout phase (call after changing a setting of the effect).
    void graphicChanged();
};

}  // namespace quarn::rt
