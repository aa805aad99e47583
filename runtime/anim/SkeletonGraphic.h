#pragma once
// Shows a skeleton in the UI: a graphic whose mesh is the skeleton's geometry (skeleton units are the UI rect's
// local units, the origin at its pivot), rebuilt in the layout phase of any frame in which the skeleton changed.
// The UI draws a graphic with one texture: the material of the first submesh gives it (mainTexture).
//
// The skeleton is made when the graphic is first created or its skeleton is first asked for, whenever new
// skeleton data is set, and by initialize(); each time with initialSkinName selected. Setting initialSkinName
// alone changes nothing until then.

#include <string>

#include "runtime/anim/SkeletonInstance.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/ui/Graphic.h"

namespace quarn::rt {

class Skeleton;
class SkeletonData;

class SkeletonGraphic final : public Graphic {
    QUARN_OBJECT(SkeletonGraphic, Graphic)
public:
    SkeletonGraphic() = default;

    SkeletonData* skeletonData() const;
    // Makes a new skeleton from `data` (none for null): at once once the component has been created, else when it
    // is. Throws EngineError when initialSkinName is not one of its skins.
    void setSkeletonData(SkeletonData* data);
    // The skin selected when the graphic next makes its skeleton; empty for none.
    std::string initialSkinName;

    // Makes the skeleton anew from the data and initialSkinName.
    void initialize();
    // The skeleton shown; null without skeleton data.
    Skeleton* skeleton();
    // Rebuilds the mesh (and the geometry) now if the skeleton changed since it was last built.
    void refresh();
    const SkeletonGeometry& geometry() const noexcept { return instance_->geometry(); }

    Texture* mainTexture() const override;

    void onCreate() override;
    void onLateUpdate() override;

protected:
    void populateMesh(VertexHelper& vh) override;

private:
    Ref<SkeletonData> skeletonData_;
    Transient<SkeletonInstance> instance_;
    Transient<bool> initialized_;
};

}  // namespace quarn::rt
