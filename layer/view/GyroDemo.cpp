/*
 * Sets up the rig and the constant turn once, then follows the gyroscope's attitude in every
 * update.
 */
#include "layer/view/GyroDemo.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"

namespace quarn {

namespace {
rt::Gyroscope& gyroscope() { return rt::Engine::current().service<rt::InputService>().gyro(); }
}  // namespace

void GyroDemo::onFirstFrame() {
    rt::SceneObject& self = owner();
    rt::SceneObject* rig = camParent.get();
    if (rig) {
        // Moved before the parenting, so the object sits at the rig's origin and turning the rig
        // doesn't displace it.
        rig->setPosition(self.position());
        self.setParent(rig, true);
    } else {
        rt::Log::error("GyroDemo on \"" + self.path() + "\": camParent is not set, so there is no rig to turn");
    }
    gyroscope().setEnabled(true);
    if (rig) rig->setEulerAngles(kRigEuler);
    quatMult_ = rt::Quaternion(0.0f, 0.0f, 1.0f, 0.0f);
}

void GyroDemo::onUpdate() {
    quatMap_ = gyroscope().attitude();
    const rt::Quaternion q = quatMap_.value * quatMult_.value;
    rt::SceneObject& self = owner();
    // For a steady target and speed 0.2, 0.8 of the angle is left after one frame, about 0.33
    // after five.
    self.setLocalRotation(rt::Quaternion::slerp(self.localRotation(), q, speed));
}

}  // namespace quarn
