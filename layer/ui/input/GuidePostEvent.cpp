#include "layer/ui/input/GuidePostEvent.h"

#include <utility>

#include "runtime/core/Ref.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

void GuidePostEvent::show(std::optional<std::string> stepName, std::optional<std::string> parent) {
    curStepName = std::move(stepName);
    parentName = std::move(parent);
}

void GuidePostEvent::onPointerClick(rt::PointerEvent& e) {
    rt::EventSystem* events = rt::EventSystem::current();
    if (!events) return;
    // Taken out while the clicks run: a clicked element may click another mask, which then uses its own list.
    std::vector<rt::RaycastResult> hits = std::move(hits_);
    events->raycastAll(e, hits);
    const rt::Ref<rt::SceneObject> clicked = e.pointerCurrentRaycast.object;  // normally the mask itself
    const rt::Ref<GuidePostEvent> self(this);
    for (const rt::RaycastResult& hit : hits) {
        rt::SceneObject* target = hit.object.get();
        if (!target || target == clicked.get()) continue;
        // Read each time: a listener may move on to the next step.
        if (!curStepName || target->name() != *curStepName) continue;
        if (parentName) {
            const rt::SceneObject* parent = target->parent();
            if (!parent || parent->name() != *parentName) continue;
        }
        rt::EventSystem::execute<rt::PointerClickHandler>(*target, e);
        if (!self.get()) return;  // a clicked element took the mask away
        onClick.invoke();
        if (!self.get()) return;
    }
    hits.clear();
    hits_ = std::move(hits);
}

void GuidePostEvent::onDestroy() { onClick = {}; }

}  // namespace quarn
