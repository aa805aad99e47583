#pragma once
// Floating damage and heal numbers over points of the 3D world. Each popup is a copy of a template, taken from a
// pool that grows on demand and never shrinks; it is placed at the screen point of a world position inside the
// root rect, styled from its type's DamageTextParam, given up to four tweens, and taken back into the pool when
// its lifetime on the real-time clock is over.
//
// The template carries a text label and a UiRect on its own object and has the direct children "miss", "crit",
// "kill" and "tactics"; "tactics" has a direct child "tactics_img" with an image.
#include <string_view>
#include <vector>

#include "layer/ui/tween/DamageTextParam.h"
#include "layer/ui/tween/DamageTextPrograssData.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class FontAsset;
class SceneObject;
class Sprite;
}  // namespace quarn::rt

namespace quarn {

class DamageTextHelper : public rt::Component {
    QUARN_OBJECT(DamageTextHelper, rt::Component)
public:
    // The popup types add() takes (as an int). Kill popups are styled by the crit entry.
    enum class DamageType : int { Heal = 0, Normal = 1, Miss = 2, Crit = 3, Kill = 4 };

    DamageTextHelper() = default;
    // A copy takes the settings, not the pool or the popups on screen.
    DamageTextHelper(const DamageTextHelper& other);

    // Entry t styles popups of type t for t = 0 to 3.
    std::vector<DamageTextParam> damageTextParamList;
    rt::Ref<rt::SceneObject> damageTextTemplate;
    // The font of type t at index t, for t = 0 to 3.
    std::vector<rt::Ref<rt::FontAsset>> font;

    // Parent of popups while they are shown (none: the top level of the scene).
    void setRoot(rt::SceneObject* root);
    // Shows one popup of `damageEffectType` at the screen point of `worldPos` (seen by the main camera) inside
    // the root rect. `sign` mirrors the sideways move; an empty `tacticsIcon` shows no tactics icon.
    void add(int damageEffectType, rt::Vector3 worldPos, std::string_view message, int sign, rt::Sprite* tacticsIcon);

    rt::SceneObject* root() const noexcept { return root_.get(); }
    // Every popup ever made (destroyed ones are dropped when found), in the order made.
    const std::vector<rt::Ref<rt::SceneObject>>& pool() const noexcept { return damageTextList_; }
    // The popups on screen, in the order added.
    const std::vector<DamageTextPrograssData>& shown() const noexcept { return damageTextPrograssDataList_; }

    // Takes back the popups whose lifetime is over (a popup whose end equals the clock stays for this frame).
    void onUpdate() override;
    // Empties damageTextTemplate; the pool and the template object are left alone.
    void onDestroy() override;

private:
    rt::SceneObject& takeFromPool();

    std::vector<rt::Ref<rt::SceneObject>> damageTextList_;
    rt::Ref<rt::SceneObject> root_;
    std::vector<DamageTextPrograssData> damageTextPrograssDataList_;
};

}  // namespace quarn
