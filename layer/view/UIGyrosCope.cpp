/*
 * Turns an object with the gyroscope of the current engine's input service; onFirstFrame has to
 * run before onUpdate, which returns at once while gyinfo_ is false.
 */
#include "layer/view/UIGyrosCope.h"

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"

namespace quarn {

namespace {
rt::Gyroscope& gyroscope() { return rt::Engine::current().service<rt::InputService>().gyro(); }
}  // namespace

void UIGyrosCope::onFirstFrame() {
    gyinfo_ = gyroscope().supported();
    gyroscope().setEnabled(true);
}

void UIGyrosCope::onUpdate() {
    if (!gyinfo_) return;
    const rt::Vector3 e = gyroscope().attitude().eulerAngles();
    owner().setRotation(rt::Quaternion::euler(90.0f, 0.0f, 0.0f) * rt::Quaternion::euler(-e.x, -e.y, e.z));
}

}  // namespace quarn
