/*
 * Keeps a component's owner link and enabled flag, and hands activation and timed routines to the
 * current Engine.
 */
#include "runtime/core/Component.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

const TypeInfo& Component::staticType() {
    static const TypeInfo info{"Component", &Object::staticType(), nullptr};
    return info;
}

// Lifecycle state is not copied: a copy starts its own life when it is attached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

// Messages use the scene object's name while attached, and the component's own name otherwise.
std::string_view Component::nameForMessages() const noexcept {
    return owner_ ? std::string_view(owner_->name()) : std::string_view(name());
}

SceneObject& Component::owner() const {
    if (!owner_ || !alive()) throw DestroyedObjectError(type());
    return *owner_;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an active owner, or during destruction, only the flag changes and the engine is not
    // told.
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) return;
    Engine& engine = Engine::current();
    if (enabled) {
        engine.activateComponent(*this);
    } else {
        engine.disableComponent(*this);
    }
}

RoutineHandle Component::startRoutine(std::unique_ptr<RoutineBody> body) {
    return Engine::current().startRoutine(*this, std::move(body));
}

void Component::stopRoutine(RoutineHandle handle) {
    // Stopping does nothing when there is no current engine, unlike startRoutine, which needs one
    // to return a handle.
    if (Engine* e = Engine::tryCurrent()) e->stopRoutine(*this, handle);
}

void Component::stopAllRoutines() {
    if (Engine* e = Engine::tryCurrent()) e->stopAllRoutines(*this);
}

}  // namespace quarn::rt
