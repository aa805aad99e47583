#pragma once
// Overrides the sizes a layout group or a content-size fitter reads from an object, or takes the object out of
// its parent's layout. A size below zero is not set (the object's own value, from its text or its group, is
// used).

#include "runtime/core/Component.h"

namespace quarn::rt {

class SceneObject;

class LayoutElement final : public Component {
    QUARN_OBJECT(LayoutElement, Component)
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement& other) = default;

    bool ignoreLayout() const noexcept { return ignoreLayout_; }
    void setIgnoreLayout(bool value);
    float minWidth() const noexcept { return minWidth_; }
    void setMinWidth(float value);
    float minHeight() const noexcept { return minHeight_; }
    void setMinHeight(float value);
    float preferredWidth() const noexcept { return preferredWidth_; }
    void setPreferredWidth(float value);
    float preferredHeight() const noexcept { return preferredHeight_; }
    void setPreferredHeight(float value);
    float flexibleWidth() const noexcept { return flexibleWidth_; }
    void setFlexibleWidth(float value);
    float flexibleHeight() const noexcept { return flexibleHeight_; }
    void setFlexibleHeight(float value);

    // The enabled layout element of `object`, or null.
    static const LayoutElement* of(const SceneObject& object);
    // `object` has an enabled layout element that takes it out of its parent's layout.
    static bool ignoresLayout(const SceneObject& object);

    void onEnable() override;
    void onDisable() override;

private:
    void set(float& field, float value);
    // The object's own controllers and the groups above it look again.
    void changed();

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
};

}  // namespace quarn::rt
