#pragma once
// Turns its object fully with the device: before the first frame it moves the rig parent camParent to the
// object's world position, makes the object its child (keeping the world placement), switches the gyroscope on
// and turns camParent to the Euler angles (90, 90, 0); every frame it then eases the object's local rotation
// toward attitude x (0, 0, 1, 0), closing `speed` (20 %) of the remaining angle. It keeps easing toward whatever
// attitude is reported, on a device without a gyroscope too. camParent must be set in the scene; without it the
// rig steps are skipped with an error and the easing still runs.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Quaternion.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class GyroDemo final : public rt::Component {
    QUARN_OBJECT(GyroDemo, rt::Component)
public:
    GyroDemo() = default;

    rt::Ref<rt::SceneObject> camParent;  // the rig parent
    float speed = 0.2f;                  // easing fraction per frame

    static constexpr rt::Vector3 kRigEuler{90.0f, 90.0f, 0.0f};

    rt::Quaternion quatMult() const noexcept { return quatMult_.value; }
    // The last attitude read.
    rt::Quaternion quatMap() const noexcept { return quatMap_.value; }

    void onFirstFrame() override;
    void onUpdate() override;

private:
    rt::Transient<rt::Quaternion> quatMult_;
    rt::Transient<rt::Quaternion> quatMap_;
};

}  // namespace quarn
