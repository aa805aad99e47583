#pragma once
// Turns a gear in 10-degree steps and moves its belt on to the next of four sprites, every 0.3 s of game time.
// The belt sprites are the resources "internal/ui/res/login/geer_bat_1" to "..._4".
#include <array>
#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class Image;
class SceneObject;
class Sprite;
}  // namespace quarn::rt

namespace quarn {

class GearRotation : public rt::Component {
    QUARN_OBJECT(GearRotation, rt::Component)
public:
    // The belt sprite of frame n (1 to 4) is kBeltSpritePath followed by n.
    static constexpr const char* kBeltSpritePath = "internal/ui/res/login/geer_bat_";
    // Scripts and scene files know the belt field by this name.
    static constexpr const char* kBeltField = "gear_belt";

    GearRotation() = default;
    GearRotation(const GearRotation& other);

    rt::Ref<rt::SceneObject> gear;
    rt::Ref<rt::Image> gearBelt;

    // The belt frame shown, 1 to 4.
    std::uint16_t beltFrame() const noexcept { return gearStateNum_; }

    void onFirstFrame() override;
    void onUpdate() override;

private:
    // The belt sprite of frame n, looked up once (a missing one is remembered as missing and logged once).
    rt::Sprite* beltSprite(std::uint16_t frame);

    std::uint16_t gearStateNum_ = 1;
    float timer_ = 0;    // game seconds since the last step
    float speed_ = 0.3f;  // seconds between steps
    std::array<rt::Ref<rt::Sprite>, 4> sprites_{};
    std::array<bool, 4> looked_{};
};

}  // namespace quarn
