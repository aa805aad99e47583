/*
 * Turns a pointer press into a name for the hitaction callback. onUpdate converts the press to the
 * element's local point, casts modelCamera's ray at the model and passes the result to setTrigger.
 */
#include "layer/view/TouchModelController.h"

#include <string>

#include "runtime/anim/ModelRaycaster.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void TouchModelController::setTrigger(std::string_view hitarea) {
    // "0" is how a cast without hits arrives from onUpdate, so it is dropped.
    if (hitarea != "0" && hitaction) hitaction(std::string(hitarea));
}

void TouchModelController::onUpdate() {
    const rt::InputService& input = rt::Engine::current().service<rt::InputService>();
    if (!input.primaryPointerDown() || !uicamera || !modelRaycaster) return;
    const rt::UiRect* rect = getComponent<rt::UiRect>();
    // Reached only on a press with uicamera and modelRaycaster set.
    if (!rect) throw rt::EngineError("TouchModelController: its object has no UiRect; it must sit on a UI element");
    rt::Vector2 local;
    rt::RectUtility::screenPointToLocalPointInRectangle(*rect, input.mousePosition(), uicamera.get(), local);
    const rt::Ray ray = modelCamera->screenPointToRay(local);
    std::array<rt::ModelHit, kHitCapacity>& hits = hits_.value;
    const int n = modelRaycaster->raycast(ray, rt::ModelRaycaster::kNoLimit, hits);
    if (n >= 1) {
        // Takes the last hit reported, not the first: with n = 3 it reads hits[2].
        setTrigger(hits[static_cast<std::size_t>(n - 1)].drawable->name());
    } else {
        setTrigger(std::to_string(n));
    }
}

}  // namespace quarn
