#pragma once
#include <memory>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Routine.h"

namespace quarn::rt {

class SceneObject;
class Engine;

// A behaviour attached to one scene object. The engine calls its hooks by the lifecycle rules (see Engine):
// onCreate when first active in the hierarchy, onEnable/onDisable with the active state and the enabled flag,
// onFirstFrame once before the first update, onDestroy only if onCreate ran.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    static const TypeInfo& staticType();
    const TypeInfo& type() const override { return staticType(); }

    // The scene object this component is attached to; null only before attachment or after destruction.
    SceneObject* sceneObject() const noexcept { return owner_; }
    SceneObject& owner() const;
    std::string_view nameForMessages() const noexcept override;

    bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const noexcept { return enabledState_; }
    bool hasCreated() const noexcept { return created_; }
    bool hasStarted() const noexcept { return started_; }

    // Convenience lookups on the owning scene object.
    template <class T>
    T* getComponent() const;

    // Timed routines run on this component; they stop when it is disabled or destroyed.
    RoutineHandle startRoutine(std::unique_ptr<RoutineBody> body);
    RoutineHandle startRoutine(Routine routine) { return startRoutine(std::make_unique<Routine>(std::move(routine))); }
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Authoring reset: fills the component's fields with their defaults derived from its surroundings.
    // Tools and scene files ask for it; nothing calls it on its own.
    virtual void reset() {}

    // Lifecycle hooks. Called by the engine only; a hook that throws is logged and the other hooks still run.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // The owning object's parent changed (UI layout listens for this).
    virtual void onParentChanged() {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;        // the flag scripts set
    bool enabledState_ = false;  // onEnable has run without a matching onDisable
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;
    bool listed_ = false;              // counted among the engine's started, enabled components
    int frameSlot_[3] = {-1, -1, -1};  // slot in each of the engine's per-frame hook lists
    unsigned frameHooks_ = kFrameHooksUnknown;  // FrameHookBits of the class it was made as
    static constexpr unsigned kFrameHooksUnknown = ~0u;
};

}  // namespace quarn::rt

#include "runtime/core/SceneObject.h"

template <class T>
T* quarn::rt::Component::getComponent() const {
    return owner_ ? owner_->getComponent<T>() : nullptr;
}
