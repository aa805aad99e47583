/*
 * Turns pointer events on an item into drag steps for its group, or hands them to another object.
 * A drag begins by storing the offset between item and pointer; each further step adds that offset
 * to the new pointer point and passes the resulting x to the group, which does the moving and
 * ranking. The dragging flag links the two roles: while it is set, pointer down, up and click are
 * not forwarded. The references come from onFirstFrame, and without a group drags are ignored.
 */
#include "layer/ui/scroll/RankableLayoutItem.h"

#include "layer/ui/scroll/DragConflictButton.h"
#include "layer/ui/scroll/RankableLayoutGroup.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

RankableLayoutGroup* RankableLayoutItem::group() const { return group_.get(); }

void RankableLayoutItem::onFirstFrame() {
    rt::SceneObject& o = owner();
    group_ = o.getComponentInParent<RankableLayoutGroup>(true);
    fader_ = o.getComponentInParent<rt::GroupFader>(true);
    thisCanvas = o.getComponentInParent<rt::Canvas>(true);
    button_ = o.getComponent<DragConflictButton>();
}

void RankableLayoutItem::setDragging(bool value) {
    dragging_ = value;
    if (DragConflictButton* b = button_.get()) b->dragging = value;
}

rt::Vector3 RankableLayoutItem::pointerPoint(const rt::PointerEvent& e) const {
    rt::SceneObject* target = itemTransform.get();
    if (!target) throw rt::EngineError("RankableLayoutItem: itemTransform is not set");
    rt::Canvas* canvas = thisCanvas.get();
    if (!canvas) throw rt::EngineError("RankableLayoutItem: no canvas (ThisCanvas) at or above the item");
    const float scale = canvas->scaleFactor();
    // Dividing by the canvas scale turns screen pixels into canvas units: at scale 2 a pointer x
    // of 400 becomes 200. The depth is divided as well.
    return rt::Vector3(e.position.x, e.position.y, target->position().z) / scale;
}

void RankableLayoutItem::onBeginDrag(rt::PointerEvent& eventData) {
    if (!group_.get() || !dragable) return;
    setDragging(true);
    const rt::Vector3 p = pointerPoint(eventData);
    // pointerPoint has thrown by now if itemTransform is unset, so it can be used here. An item at
    // x 149 grabbed at 200 stores -51; with the pointer at 260, onDrag asks for 209, so the item
    // does not jump to the pointer.
    deltaVector_ = itemTransform->localPosition() - p;
}

void RankableLayoutItem::onDrag(rt::PointerEvent& eventData) {
    RankableLayoutGroup* g = group_.get();
    if (!g || !dragable) return;
    setDragging(true);
    const rt::Vector3 p = pointerPoint(eventData);
    const rt::Vector3 local = itemTransform->localPosition();
    g->onDragItem(itemIndex, {(p + deltaVector_).x, local.y, local.z});
}

void RankableLayoutItem::onEndDrag(rt::PointerEvent&) {
    RankableLayoutGroup* g = group_.get();
    if (!g || !dragable) return;
    setDragging(false);
    g->onEndDragItem();
}

template <class Handler>
void RankableLayoutItem::forward(rt::PointerEvent& e) {
    rt::SceneObject* target = itemButtonObj.get();
    if (dragging_ || !target || forwarding_) return;
    forwarding_ = true;
    try {
        rt::EventSystem::execute<Handler>(*target, e);
    } catch (...) {
        // Without this reset, one throwing handler would block forwarding for good.
        forwarding_ = false;
        throw;
    }
    forwarding_ = false;
}

void RankableLayoutItem::onPointerDown(rt::PointerEvent& eventData) { forward<rt::PointerDownHandler>(eventData); }
void RankableLayoutItem::onPointerUp(rt::PointerEvent& eventData) { forward<rt::PointerUpHandler>(eventData); }
void RankableLayoutItem::onPointerClick(rt::PointerEvent& eventData) { forward<rt::PointerClickHandler>(eventData); }

void RankableLayoutItem::onUpdate() {
    if (!group_.get()) return;
    rt::GroupFader* f = fader_.get();
    if (!f) return;
    // Written anew each frame, so a change of isFilled needs no notice to show here; the group's
    // boundaries do need a resetBoundaries call.
    f->setAlpha(isFilled ? 1.0f : 0.0f);
    f->setInteractable(isFilled);
    f->setBlocksRaycasts(isFilled);
}

}  // namespace quarn
