#include "layer/ui/tween/DamageTextHelper.h"

#include <string>
#include <vector>

#include "layer/ui/tween/TextExtensionMethods.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/tween/SceneTweens.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

namespace {

constexpr int kCritEntry = 3;

double realNow() { return rt::Engine::current().clocks().realtimeSinceStartup(); }

// Truncated towards zero; sizes beyond an int (or NaN) saturate instead of being undefined.
int wholeSize(float size) { return rt::truncToInt(size); }

// Builds the mesh of every graphic under `o`, shown or not, so that showing a pooled popup's parts later (the icon,
// which most popups show only now and then) fills meshes that have their room already instead of growing them.
void buildMeshes(rt::SceneObject& o) {
    for (int i = 0; i < o.componentCount(); ++i) {
        if (auto* g = rt::objectCast<rt::Graphic>(o.componentAt(i))) g->rebuild();
    }
    for (int i = 0; i < o.childCount(); ++i) buildMeshes(*o.child(i));
}

rt::SceneObject& child(rt::SceneObject& parent, std::string_view name) {
    rt::SceneObject* c = parent.find(name);  // one name: a direct child
    if (!c) {
        throw rt::EngineError("DamageTextHelper.Add: the popup '" + parent.name() + "' has no child '" +
                              std::string(name) + "' (the template needs the children miss, crit, kill and "
                              "tactics, and tactics_img under tactics)");
    }
    return *c;
}

template <class T>
T& componentOf(rt::SceneObject& o, const char* what) {
    T* c = o.getComponent<T>();
    if (!c) {
        throw rt::EngineError(std::string("DamageTextHelper.Add: '") + o.name() + "' has no " + what);
    }
    return *c;
}

}  // namespace

DamageTextHelper::DamageTextHelper(const DamageTextHelper& other)
    : Component(other),
      damageTextParamList(other.damageTextParamList),
      damageTextTemplate(other.damageTextTemplate),
      font(other.font) {}

void DamageTextHelper::setRoot(rt::SceneObject* root) { root_ = root; }

rt::SceneObject& DamageTextHelper::takeFromPool() {
    for (std::size_t i = 0; i < damageTextList_.size();) {
        rt::SceneObject* o = damageTextList_[i].get();
        if (!o) {
            // Destroyed elsewhere (with the root, say): it can never be shown again, nor taken back.
            const rt::ObjectId gone = damageTextList_[i].id();
            std::erase_if(damageTextPrograssDataList_,
                          [gone](const DamageTextPrograssData& r) { return r.currentDamageText.id() == gone; });
            damageTextList_.erase(damageTextList_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!o->activeSelf()) return *o;
        ++i;
    }
    if (!damageTextTemplate) throw rt::EngineError("DamageTextHelper.Add: damageTextTemplate is not set");
    rt::SceneObject* made = rt::SceneObject::copy(*damageTextTemplate, nullptr);
    damageTextList_.emplace_back(made);
    buildMeshes(*made);
    return *made;
}

void DamageTextHelper::add(int damageEffectType, rt::Vector3 worldPos, std::string_view message, int sign,
                           rt::Sprite* tacticsIcon) {
    const int type = damageEffectType;
    const int entry = type == int(DamageType::Kill) ? kCritEntry : type;
    if (entry < 0 || static_cast<std::size_t>(entry) >= damageTextParamList.size()) {
        throw rt::EngineError("DamageTextHelper.Add: popup type " + std::to_string(type) +
                              " needs damageTextParamList entry " + std::to_string(entry) + ", and the list has " +
                              std::to_string(damageTextParamList.size()));
    }
    const DamageTextParam& param = damageTextParamList[static_cast<std::size_t>(entry)];

    rt::SceneObject& popup = takeFromPool();
    rt::SceneObject& miss = child(popup, "miss");
    rt::SceneObject& crit = child(popup, "crit");
    rt::SceneObject& kill = child(popup, "kill");
    rt::SceneObject& tactics = child(popup, "tactics");
    rt::SceneObject& tacticsImage = child(tactics, "tactics_img");
    miss.setActive(false);
    crit.setActive(false);
    kill.setActive(false);
    tactics.setActive(false);
    if (type == int(DamageType::Crit)) {
        crit.setActive(true);
    } else if (type == int(DamageType::Miss)) {
        miss.setActive(true);
    }
    if (type == int(DamageType::Kill)) kill.setActive(true);
    if (tacticsIcon) {
        componentOf<rt::Image>(tacticsImage, "image").setSprite(tacticsIcon);
        tactics.setActive(true);
    }

    popup.setParent(root_.get(), true);
    popup.setPosition(worldPos);
    popup.setLocalScale({1, 1, 1});
    popup.setActive(true);
    damageTextPrograssDataList_.push_back({param.duration + realNow(), rt::Ref<rt::SceneObject>(&popup)});

    // From here on a failure leaves the popup shown and recorded; it goes at the end of its lifetime as usual.
    rt::TextLabel& label = componentOf<rt::TextLabel>(popup, "text label");
    if (static_cast<std::size_t>(entry) >= font.size()) {
        throw rt::EngineError("DamageTextHelper.Add: popup type " + std::to_string(type) + " needs font " +
                              std::to_string(entry) + ", and the font list has " + std::to_string(font.size()));
    }
    rt::FontAsset* asset = font[static_cast<std::size_t>(entry)].get();
    label.setFont(asset ? asset->font() : nullptr);

    rt::Camera* camera = rt::Camera::main();
    if (!camera) throw rt::EngineError("DamageTextHelper.Add: there is no main camera to place the popup with");
    const rt::Vector3 v = camera->worldToViewportPoint(worldPos);
    rt::UiRect& rect = componentOf<rt::UiRect>(popup, "UiRect");
    rect.setAnchorMax({v.x, v.y});
    rect.setAnchorMin({v.x, v.y});
    rect.setAnchoredPosition({0, 0});
    rt::Vector3 local = popup.localPosition();
    if (local.z != 0) {
        local.z = 0;
        popup.setLocalPosition(local);
    }
    popup.setRotation(rt::Quaternion::identity());

    label.setText(message);
    label.setColor(param.color);
    label.setFontSize(wholeSize(param.size));

    if (param.tweenSize.canTween(param.size)) {
        param.tweenSize.tween([&](float value, float duration) {
            return TextExtensionMethods::doFontSize(label, wholeSize(value), duration);
        });
    }
    if (param.tweenX.canTween(0)) {
        param.tweenX.tween([&](float value, float duration) {
            return rt::UiTweens::anchoredPositionX(rect, static_cast<float>(sign) * value, duration, false);
        });
    }
    if (param.tweenY.canTween(0)) {
        param.tweenY.tween([&](float value, float duration) {
            return rt::UiTweens::anchoredPositionY(rect, value, duration, false);
        });
    }
    if (param.tweenRotateZ.canTween(0)) {
        param.tweenRotateZ.tween([&](float value, float duration) {
            return rt::SceneTweens::rotate(popup, {0, 0, value}, duration, rt::RotateMode::Shortest);
        });
    }
}

void DamageTextHelper::onUpdate() {
    if (damageTextPrograssDataList_.empty()) return;
    const double now = realNow();
    // Most frames take back a few popups of many: find the first that is due with a plain scan of the times.
    std::size_t i = 0;
    {
        const DamageTextPrograssData* records = damageTextPrograssDataList_.data();
        const std::size_t n = damageTextPrograssDataList_.size();
        // Four at a time with one branch: frames where nothing is due cost little more than reading the times.
        while (i + 4 <= n && !((records[i].finishedTime < now) | (records[i + 1].finishedTime < now) |
                               (records[i + 2].finishedTime < now) | (records[i + 3].finishedTime < now))) {
            i += 4;
        }
        while (i < n && !(records[i].finishedTime < now)) ++i;
        if (i == n) return;
    }
    rt::SceneObject& own = owner();
    // By index, re-reading the size: hooks run by switching a popup off may add popups. Only records that are
    // due look at their popup.
    while (i < damageTextPrograssDataList_.size()) {
        const DamageTextPrograssData& record = damageTextPrograssDataList_[i];
        if (!(record.finishedTime < now)) {
            ++i;
            continue;
        }
        rt::SceneObject* popup = record.currentDamageText.get();
        damageTextPrograssDataList_.erase(damageTextPrograssDataList_.begin() + static_cast<std::ptrdiff_t>(i));
        if (popup) {  // a popup destroyed elsewhere just loses its record
            popup->setActive(false);
            popup->setParent(&own, true);
        }
    }
}

void DamageTextHelper::onDestroy() { damageTextTemplate.reset(); }

}  // namespace quarn
