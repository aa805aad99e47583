#pragma once
// Passes the 2D trigger contacts of its object on to scripts: onTriggerEnter2D when a contact begins,
// onTriggerStay2D once per physics step while it goes on, onTriggerExit2D when it ends, each with the other
// object's collider. colliderName and index are labels that scripts and the scene store here; the component
// never reads them.

#include <cstdint>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class Collider2D;
}

namespace quarn {

class Trigger2DEvent : public rt::Component,
                       public rt::TriggerEnter2DHandler,
                       public rt::TriggerStay2DHandler,
                       public rt::TriggerExit2DHandler {
    QUARN_OBJECT(Trigger2DEvent, rt::Component)
public:
    // The event with the other collider as its argument; scripts make new ones with New().
    class OnTrigger2DEvent : public rt::ScriptEvent<rt::Collider2D*> {};

    Trigger2DEvent() = default;

    // Script-visible handlers, which scripts may also call with a collider (or nil).
    void TriggerEnter2D(rt::Collider2D* other);
    void TriggerStay2D(rt::Collider2D* other);
    void TriggerExit2D(rt::Collider2D* other);

    void onTriggerEnter2D(rt::Collider2D& other) override { TriggerEnter2D(&other); }
    void onTriggerStay2D(rt::Collider2D& other) override { TriggerStay2D(&other); }
    void onTriggerExit2D(rt::Collider2D& other) override { TriggerExit2D(&other); }

    // The events as scripts reach them (onTriggerEnter2D, ...). Setting one makes the component use that
    // event's listener list.
    OnTrigger2DEvent& enterEvent() noexcept { return m_onTriggerEnter2D; }
    OnTrigger2DEvent& stayEvent() noexcept { return m_onTriggerStay2D; }
    OnTrigger2DEvent& exitEvent() noexcept { return m_onTriggerExit2D; }
    void setEnterEvent(OnTrigger2DEvent& e) { m_onTriggerEnter2D.shareFrom(e); }
    void setStayEvent(OnTrigger2DEvent& e) { m_onTriggerStay2D.shareFrom(e); }
    void setExitEvent(OnTrigger2DEvent& e) { m_onTriggerExit2D.shareFrom(e); }

    std::string colliderName;
    std::int32_t index = 0;

    OnTrigger2DEvent m_onTriggerEnter2D;
    OnTrigger2DEvent m_onTriggerStay2D;
    OnTrigger2DEvent m_onTriggerExit2D;
};

}  // namespace quarn
