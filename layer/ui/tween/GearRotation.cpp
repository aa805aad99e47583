#include "layer/ui/tween/GearRotation.h"

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Resources.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"

namespace quarn {

GearRotation::GearRotation(const GearRotation& other) : Component(other), gear(other.gear), gearBelt(other.gearBelt) {}

void GearRotation::onFirstFrame() {
    gearStateNum_ = 1;
    timer_ = 0;
    speed_ = 0.3f;
}

rt::Sprite* GearRotation::beltSprite(std::uint16_t frame) {
    const std::size_t k = frame - 1u;
    rt::Sprite* sprite = sprites_[k].get();
    // Looked up again only if it was found and has been unloaded since.
    if (!sprite && (!looked_[k] || !sprites_[k].id().isNone())) {
        // Built once: the frames that step must not make strings.
        static const std::array<std::string, 4> paths = [] {
            std::array<std::string, 4> p;
            for (std::size_t i = 0; i < p.size(); ++i) p[i] = kBeltSpritePath + std::to_string(i + 1);
            return p;
        }();
        sprite = rt::Engine::current().resources().load<rt::Sprite>(paths[k]);
        sprites_[k] = sprite;
        looked_[k] = true;
    }
    return sprite;
}

void GearRotation::onUpdate() {
    timer_ += static_cast<float>(rt::Engine::current().clocks().deltaTime());
    if (timer_ < speed_) return;
    gearStateNum_ = static_cast<std::uint16_t>((gearStateNum_ & 3u) + 1u);
    // A missing sprite leaves the belt empty; the gear still turns.
    gearBelt->setSprite(beltSprite(gearStateNum_));
    rt::SceneObject& g = *gear;
    rt::Vector3 euler = g.localEulerAngles();
    euler.z += 10;
    g.setLocalEulerAngles(euler);
    timer_ = 0;
}

}  // namespace quarn
