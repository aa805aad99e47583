#include "runtime/ui/events/PointerEvent.h"

#include "runtime/ui/Camera.h"

namespace quarn::rt {

Camera* PointerEvent::pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }

Camera* PointerEvent::enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }

void PointerEvent::reset() {
    const int id = pointerId;
    std::vector<Ref<SceneObject>> keep;
    keep.swap(hovered);
    *this = PointerEvent(id);
    keep.clear();  // the list keeps its storage for the next pointer in this slot
    hovered.swap(keep);
}

}  // namespace quarn::rt
