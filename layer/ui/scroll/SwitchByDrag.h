#pragma once
// Reports a horizontal swipe: when a drag ends at least minDistance pixels to the right of where it began it
// raises onRightDragEnd, at least minDistance to the left onLeftDragEnd (both bounds inclusive). The distance is
// the sum of the drag events' x deltas, so only where the drag ended counts, not the path. An end of drag
// without a begin raises nothing.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class SwitchByDrag : public rt::Component,
                     public rt::BeginDragHandler,
                     public rt::DragHandler,
                     public rt::EndDragHandler {
    QUARN_OBJECT(SwitchByDrag, rt::Component)
public:
    SwitchByDrag() = default;

    rt::ScriptEvent<> leftDragEnd;   // a swipe to the left ended
    rt::ScriptEvent<> rightDragEnd;  // a swipe to the right ended
    float minDistance = 5.0f;        // pixels a swipe must travel (a scene value)

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    // --- state, for tests and tools
    float dragDistance() const noexcept { return dragDistance_; }
    bool dragging() const noexcept { return dragging_; }

    void onDestroy() override;

private:
    float dragDistance_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace quarn
