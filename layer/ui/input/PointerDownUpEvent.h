#pragma once
// Passes the pointer's down, up and click on its element on to scripts, one event each. Looks at nothing in the
// pointer event.

#include "layer/ui/input/internal/HandlerRelays.h"
#include "runtime/core/Component.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerDownUpEvent : public rt::Component,
                           public detail::PointerDownRelay,
                           public detail::PointerUpRelay,
                           public detail::PointerClickRelay {
    QUARN_OBJECT(PointerDownUpEvent, rt::Component)
public:
    PointerDownUpEvent() = default;

    void OnPointerClick(rt::PointerEvent& e) override;
    void OnPointerDown(rt::PointerEvent& e) override;
    void OnPointerUp(rt::PointerEvent* e) override;

    void onDestroy() override;

    rt::ScriptEvent<> onPointerDown;
    rt::ScriptEvent<> onPointerUp;
    rt::ScriptEvent<> onPointerClick;
};

}  // namespace quarn
