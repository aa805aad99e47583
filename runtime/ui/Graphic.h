#pragma once
// Base of everything the UI draws. A graphic has a colour, a raycast-target flag, a material and a mesh in its
// UiRect's local units. The mesh is rebuilt in the frame's layout phase when it was marked dirty: the graphic's
// populateMesh() fills a VertexHelper, then every enabled MeshEffect on the same object rewrites it, in
// component order. The graphic's computed state (inherited group alpha, clip rect of rectangle masks, stencil
// depth of stencil masks) is refreshed in the same phase when a fader or mask above it changed.
//
// Subclasses that override a lifecycle hook call the base version.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/UiMesh.h"
#include "runtime/ui/VertexHelper.h"

namespace quarn::rt {

class Material;
class Texture;
class UiRect;
class Canvas;
class Camera;

// What the layout phase worked out about where and how a graphic is drawn.
struct GraphicState {
    float inheritedAlpha = 1.0f;  // product of the group faders' alphas above (see GroupFader)
    bool hasClipRect = false;     // an enabled rectangle mask is at or above the graphic's parent
    Rect clipRect;                // intersection of those masks' rects, in the root canvas's local units
    int stencilDepth = 0;         // enabled stencil masks strictly above the graphic
    bool isMaskShape = false;     // the graphic is the shape of an enabled stencil mask on its own object
};

class Graphic : public Component {
    QUARN_OBJECT(Graphic, Component)
public:
    Graphic() = default;
    Graphic(const Graphic& other);
    ~Graphic() override;

    const Color& color() const noexcept { return color_; }
    virtual void setColor(const Color& c);
    bool raycastTarget() const noexcept { return raycastTarget_; }
    void setRaycastTarget(bool value);
    // The material set on the graphic, or null (then the UI's default material draws it).
    Material* material() const;
    void setMaterial(Material* material);
    Material& materialForRendering() const;
    // The texture the mesh's texture coordinates address (none for a plain graphic).
    virtual Texture* mainTexture() const { return nullptr; }

    UiRect* uiRect() const;
    Canvas* canvas() const;

    // The mesh of the last rebuild.
    const UiMesh& mesh() const noexcept { return mesh_; }
    bool verticesDirty() const noexcept { return verticesDirty_.value; }
    bool layoutDirty() const noexcept { return layoutDirty_.value; }
    // Marks the mesh for rebuilding in the next layout phase. Cheap to repeat.
    void setVerticesDirty();
    // Marks the graphic's preferred sizes as changed (text labels re-measure).
    void setLayoutDirty();
    void setAllDirty();
    // Rebuilds the mesh now: populateMesh, then the mesh effects. The layout phase calls this for dirty graphics.
    void rebuild();
    // How many times the mesh was rebuilt (tests and benchmarks).
    std::uint64_t rebuildCount() const noexcept { return rebuildCount_.value; }

    const GraphicState& state() const noexcept { return state_.value; }
    // Recomputes state() in the next layout phase / now.
    void setStateDirty();
    void refreshState();

    // True when the screen point hits this graphic for the event system: it is active, a raycast target, the
    // point is inside its rect, every mask at or above it lets the point through and no group fader above it
    // blocks raycasts. `eventCamera` is the canvas's camera (null for an overlay canvas).
    virtual bool raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The UiRect's size changed (called by the UiRect).
    virtual void onRectSizeChanged();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onParentChanged() override;

protected:
    // Fills the vertex set for the current state. The default draws the rect as one quad in the graphic's colour.
    virtual void populateMesh(VertexHelper& vh);
    virtual void onLayoutDirty() {}

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Ref<Material> material_;

private:
    friend class UiService;

    UiMesh mesh_;
    Transient<VertexHelper> helper_;
    Transient<bool> verticesDirty_;
    Transient<bool> layoutDirty_;
    Transient<bool> rebuildQueued_;
    Transient<bool> stateQueued_;
    Transient<GraphicState> state_;
    Transient<std::uint64_t> rebuildCount_;
    // The object's UiRect, keyed by its componentsVersion() + 1 (0: none looked up yet); raycasts ask for it.
    mutable Transient<std::uint64_t> rectKey_;
    mutable Transient<UiRect*> rect_;
};

}  // namespace quarn::rt
