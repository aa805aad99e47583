#pragma once
// Script registration of the view components: the ship panel animators ShipViewAnimator and ShipViewControl, the
// gyroscope components MainCameraRotate and GyroDemo, the character-model helpers ChangeSkeletonSlot and
// TouchModelController, and UIGyrosCope, which scene files place but scripts do not see. The engine classes these
// refer to come from rt::registerUiClasses (PointerEvent, Camera, Texture) and rt::registerAnimClasses
// (ModelRaycaster), which a registry must hold as well.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerViewClasses(rt::ClassRegistry& registry);

}  // namespace quarn
