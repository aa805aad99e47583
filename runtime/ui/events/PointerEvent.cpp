#include "runtime/ui/events/PointerEvent.h"

#include "runtime/ui/Camera.h"

namespace quarn::rt {

Camera* PointerEvent::pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }

Camera* PointerEvent::enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }

void PointerEvent::reset() {
    // The hover list keeps its storage for the next pointer in this slot.
    std::vector<Ref<SceneObject>> list = std::move(hovered);
    list.clear();
    *this = PointerEvent(pointerId);
    hovered = std::move(list);
}

}  // namespace quarn::rt
