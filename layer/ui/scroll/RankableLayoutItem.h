#pragma once
// One item of a rankable row (RankableLayoutGroup). Its drags move it along the row through the group; when no
// drag is under way its pointer down, up and click are passed on, with the same event data, to itemButtonObj's
// own handlers. Each frame an item that has a group and a group fader shows itself only while isFilled: alpha 1
// and interactive, else alpha 0 and let through by the pointer.
//
// Before its first frame it finds its group, group fader and canvas (the nearest at or above it, itself
// included) and its own DragConflictButton, whose dragging flag it keeps in step with its own.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class Canvas;
class GroupFader;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class DragConflictButton;
class RankableLayoutGroup;

class RankableLayoutItem : public rt::Component,
                           public rt::BeginDragHandler,
                           public rt::DragHandler,
                           public rt::EndDragHandler,
                           public rt::PointerDownHandler,
                           public rt::PointerUpHandler,
                           public rt::PointerClickHandler {
    QUARN_OBJECT(RankableLayoutItem, rt::Component)
public:
    RankableLayoutItem() = default;

    int itemIndex = 0;                      // the item's rank, set by the group's Init and by swaps
    bool dragable = true;                   // whether the item may be dragged
    rt::Ref<rt::SceneObject> itemTransform; // the object whose position the pointer maths uses (a scene value)
    rt::Ref<rt::SceneObject> itemButtonObj; // optional: receives pointer down, up and click outside drags
    bool isFilled = false;                  // holds content: shown, and takes part in the ranking
    rt::Ref<rt::Canvas> thisCanvas;         // the nearest canvas at or above the item

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;
    void onPointerDown(rt::PointerEvent& eventData) override;
    void onPointerUp(rt::PointerEvent& eventData) override;
    void onPointerClick(rt::PointerEvent& eventData) override;

    // --- state, for tests and tools
    bool dragging() const noexcept { return dragging_; }
    RankableLayoutGroup* group() const;
    rt::Vector3 deltaVector() const noexcept { return deltaVector_; }

    void onFirstFrame() override;
    void onUpdate() override;

private:
    // The pointer at the item's depth, in canvas units.
    rt::Vector3 pointerPoint(const rt::PointerEvent& e) const;
    void setDragging(bool value);
    template <class Handler>
    void forward(rt::PointerEvent& e);

    rt::Ref<RankableLayoutGroup> group_;
    rt::Vector3 deltaVector_;
    rt::Ref<rt::GroupFader> fader_;
    rt::Ref<DragConflictButton> button_;
    bool dragging_ = false;
    // Set while an event is passed on: an itemButtonObj that leads back to this item gets it once, not forever.
    bool forwarding_ = false;
};

}  // namespace quarn
