#pragma once
// A tutorial mask laid over the screen: it blocks every click except on the element the current tutorial step
// names. A click on the mask is passed to each element under the pointer whose name is curStepName (and whose
// parent is named parentName, when that is set), as if it had been clicked directly, and fires onClick once for
// each such element.

#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/events/RaycastResult.h"

namespace quarn {

class GuidePostEvent : public rt::Component, public rt::PointerClickHandler {
    QUARN_OBJECT(GuidePostEvent, rt::Component)
public:
    GuidePostEvent() = default;

    void onPointerClick(rt::PointerEvent& e) override;
    // Stores the names of the current step's target and of its parent (nil leaves a name unset; "" is set).
    void show(std::optional<std::string> curStepName, std::optional<std::string> parentName);

    void onDestroy() override;

    rt::ScriptEvent<> onClick;
    // Unset: nothing matches.
    std::optional<std::string> curStepName;
    // Unset: the parent is not checked.
    std::optional<std::string> parentName;

private:
    std::vector<rt::RaycastResult> hits_;  // kept between clicks so a click allocates nothing once grown
};

}  // namespace quarn
