#pragma once
// Passes the pointer's down, up and click on its element on to scripts, one event each. Looks at nothing in the
// pointer event.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn {

class PointerDownUpEvent : public rt::Component,
                           public rt::PointerDownHandler,
                           public rt::PointerUpHandler,
                           public rt::PointerClickHandler {
    QUARN_OBJECT(PointerDownUpEvent, rt::Component)
public:
    PointerDownUpEvent() = default;

    void onPointerClick(rt::PointerEvent&) override { onClick.invoke(); }
    void onPointerDown(rt::PointerEvent&) override { onPress.invoke(); }
    void onPointerUp(rt::PointerEvent&) override { release(); }
    void release() { onRelease.invoke(); }

    void onDestroy() override;

    rt::ScriptEvent<> onPress;
    rt::ScriptEvent<> onRelease;
    rt::ScriptEvent<> onClick;
};

}  // namespace quarn
