#pragma once
// Shows a skeleton in the world: the component makes a skeleton from its skeleton data and keeps the skeleton's
// geometry (SkeletonGeometry, in the object's local space) up to date, rebuilding it in the late update of any
// frame in which the skeleton changed. Drawing that geometry waits for a renderer; the geometry itself is real.
//
// The skeleton is made when the component is first created or its skeleton is first asked for, and again
// whenever new skeleton data is set, with initialSkinName selected.

#include <string>

#include "runtime/anim/SkeletonInstance.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {

class Skeleton;
class SkeletonData;

class SkeletonRenderer final : public Component {
    QUARN_OBJECT(SkeletonRenderer, Component)
public:
    SkeletonRenderer() = default;

    SkeletonData* skeletonData() const;
    // Makes a new skeleton from `data` (none for null): at once once the component has been created, else when it
    // is. Throws EngineError when initialSkinName is not one of its skins.
    void setSkeletonData(SkeletonData* data);
    // The skin selected whenever a skeleton is made; empty for none.
    std::string initialSkinName;

    // Makes the skeleton anew from the data and initialSkinName.
    void initialize();
    // The skeleton shown; null without skeleton data.
    Skeleton* skeleton();
    // Rebuilds the geometry now if the skeleton changed since it was last built.
    void refresh();
    const SkeletonGeometry& geometry() const noexcept { return instance_->geometry(); }

    void onCreate() override;
    void onLateUpdate() override;

private:
    Ref<SkeletonData> skeletonData_;
    Transient<SkeletonInstance> instance_;
    Transient<bool> initialized_;
};

}  // namespace quarn::rt
