#pragma once
// Passes the pointer's enter and exit on its element on to scripts, one event each. Looks at nothing in the
// pointer event.

#include "layer/ui/input/internal/HandlerRelays.h"
#include "runtime/core/Component.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerEnterExitEvent : public rt::Component,
                              public detail::PointerEnterRelay,
                              public detail::PointerExitRelay {
    QUARN_OBJECT(PointerEnterExitEvent, rt::Component)
public:
    PointerEnterExitEvent() = default;

    void OnPointerEnter(rt::PointerEvent& e) override;
    void OnPointerExit(rt::PointerEvent& e) override;

    void onDestroy() override;

    rt::ScriptEvent<> onPointerEnter;
    rt::ScriptEvent<> onPointerExit;
};

}  // namespace quarn
