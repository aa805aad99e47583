#pragma once
// Passes the pointer's enter and exit on its element on to scripts, one event each. Looks at nothing in the
// pointer event.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerEnterExitEvent : public rt::Component, public rt::PointerEnterHandler, public rt::PointerExitHandler {
    QUARN_OBJECT(PointerEnterExitEvent, rt::Component)
public:
    PointerEnterExitEvent() = default;

    void onPointerEnter(rt::PointerEvent&) override { onEnter.invoke(); }
    void onPointerExit(rt::PointerEvent&) override { onExit.invoke(); }

    void onDestroy() override;

    rt::ScriptEvent<> onEnter;
    rt::ScriptEvent<> onExit;
};

}  // namespace quarn
