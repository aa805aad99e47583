#pragma once
// Fades, disables and hides from the pointer a whole subtree at once. The effective values of an object combine
// every enabled fader on it and its ancestors, up to and including the first one that ignores parent groups:
// alphas multiply, interactable and blocks-raycasts hold only if every such fader says so.

#include <cstddef>
#include <cstdint>

#include "runtime/core/Component.h"

namespace quarn::rt {

class GroupFader final : public Component {
    QUARN_OBJECT(GroupFader, Component)
public:
    GroupFader() { counted(1); }
    GroupFader(const GroupFader& other) : Component(other), alpha_(other.alpha_), interactable_(other.interactable_),
        blocksRaycasts_(other.blocksRaycasts_), ignoreParentGroups_(other.ignoreParentGroups_) { counted(1); }
    // Also after its teardown: a fader counts (by its enabled flag) until it leaves its object.
    ~GroupFader() override { counted(-1); }

    float alpha() const noexcept { return alpha_; }
    // Clamped to 0..1.
    void setAlpha(float alpha);
    bool interactable() const noexcept { return interactable_; }
    void setInteractable(bool value);
    bool blocksRaycasts() const noexcept { return blocksRaycasts_; }
    void setBlocksRaycasts(bool value);
    bool ignoreParentGroups() const noexcept { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool value);

    static float effectiveAlpha(const SceneObject& object);
    static bool isInteractable(const SceneObject& object);
    static bool blocksRaycasts(const SceneObject& object);
    // Faders in existence; with none, the effective values above need no walk up the tree (buttons ask every frame).
    static std::size_t liveCount() noexcept { return liveCount_; }
    // Changes whenever a fader is made, changed, switched on or off, or gone, so that effective values cached by
    // others stay right until it changes (a change in the hierarchy they must notice themselves).
    static std::uint64_t generation() noexcept { return generation_; }
    // Like generation(), but only for what isInteractable() reads (an alpha or blocks-raycasts change leaves it).
    static std::uint64_t interactionGeneration() noexcept { return interactionGeneration_; }

    void onEnable() override;
    void onDisable() override;

private:
    void changed(bool interaction);
    static void counted(int delta) noexcept {
        liveCount_ += std::size_t(std::ptrdiff_t(delta));
        ++generation_;
        ++interactionGeneration_;
    }

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    static inline std::size_t liveCount_ = 0;
    static inline std::uint64_t generation_ = 0;
    static inline std::uint64_t interactionGeneration_ = 0;
};

}  // namespace quarn::rt
