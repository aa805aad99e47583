/*
 * Places its object each frame from the pointer position while the pointer is held, and at
 * correctionVector otherwise.
 */
#include "layer/ui/input/ClickPoint.h"

#include "layer/ui/input/internal/PressTracker.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn {

void ClickPoint::onFirstFrame() { owner().setPosition(correctionVector); }

void ClickPoint::onUpdate() {
    rt::InputService& input = rt::Engine::current().service<rt::InputService>();
    const rt::Vector2 pointer = input.mousePosition();
    if (rt::EventSystem* events = rt::EventSystem::current()) {
        events->raycastAll(pointer, hits_);
        // Seven hits freeze the object for this frame, even if the pointer was just released; six
        // do not.
        const bool overUi = hits_.size() > static_cast<std::size_t>(kMaxUiHits);
        hits_.clear();
        if (overUi) return;
    }
    if (input.primaryPointerHeld()) {
        const rt::Vector2 screen = detail::screenSize();
        const float u = pointer.x / screen.x;
        const float v = pointer.y / screen.y;
        // Zero lies at 42% of the width and 20% of the height: a pointer at (0.92, 0.7) gives
        // (1.0, 0.5), which factor 3 turns into (3, 1.5).
        vector = rt::Vector3(2.0f * (u - 0.42f), v - 0.2f, 0.0f);
        owner().setPosition(rt::Vector3(vector.x * factor, vector.y * factor, 0.0f) + correctionVector);
    } else {
        owner().setPosition(correctionVector);
    }
}

}  // namespace quarn
