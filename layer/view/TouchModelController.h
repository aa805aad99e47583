#pragma once
// Tells scripts which part of a touch-reactive 2D model the player tapped. The model is rendered by modelCamera
// and shown inside this component's UI element, seen through uicamera. On a frame in which the primary mouse
// button or touch goes down, the pointer is converted into the element's local space, that point is used as a
// screen point of modelCamera, and the ray from modelCamera through it is cast with modelRaycaster into
// kHitCapacity hit records: the hit area is the name of the last hit's part (the one drawn on top), or "0"
// without a hit, and goes to SetTrigger, which hands any area but "0" to hitaction. Taps are ignored while
// uicamera or modelRaycaster is unset. The tap lands on the part the player sees when the element's local space
// is modelCamera's screen space (an element of the screen's size with its pivot at the bottom-left, say).

#include <array>
#include <string>
#include <string_view>

#include "runtime/anim/ModelHit.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptCallback.h"

namespace quarn::rt {
class Camera;
class ModelRaycaster;
}  // namespace quarn::rt

namespace quarn {

class TouchModelController final : public rt::Component {
    QUARN_OBJECT(TouchModelController, rt::Component)
public:
    static constexpr int kHitCapacity = 4;

    TouchModelController() = default;

    rt::Ref<rt::Camera> uicamera;                 // renders the UI element that shows the model
    rt::Ref<rt::ModelRaycaster> modelRaycaster;   // finds the parts a ray hits
    rt::Ref<rt::Camera> modelCamera;              // renders the model
    rt::Ref<rt::Component> animator;              // the model's animation controller, kept for scripts
    rt::ScriptCallback<std::string> hitaction;    // receives the tapped part's name

    // Calls hitaction with `hitarea` unless it is "0" or hitaction is unset.
    void setTrigger(std::string_view hitarea);

    void onUpdate() override;

private:
    rt::Transient<std::array<rt::ModelHit, kHitCapacity>> hits_;
};

}  // namespace quarn
