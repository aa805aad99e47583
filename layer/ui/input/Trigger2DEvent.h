#pragma once
// Passes the 2D trigger contacts of its object on to scripts: the enter event when a contact begins, the stay
// event once per physics step while it goes on, the exit event when it ends, each with the other object's
// collider. colliderName and index are labels that scripts and the scene store here; the component never reads
// them.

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

    // Fire the events; scripts may also call them, with a collider or nil.
    void fireEnter(rt::Collider2D* other);
    void fireStay(rt::Collider2D* other);
    void fireExit(rt::Collider2D* other);

    void onTriggerEnter2D(rt::Collider2D& other) override { fireEnter(&other); }
    void onTriggerStay2D(rt::Collider2D& other) override { fireStay(&other); }
    void onTriggerExit2D(rt::Collider2D& other) override { fireExit(&other); }

    // Setting an event makes the component use that event's listener list.
    OnTrigger2DEvent& enterEvent() noexcept { return enter_; }
    OnTrigger2DEvent& stayEvent() noexcept { return stay_; }
    OnTrigger2DEvent& exitEvent() noexcept { return exit_; }
    void setEnterEvent(OnTrigger2DEvent& e) { enter_.shareFrom(e); }
    void setStayEvent(OnTrigger2DEvent& e) { stay_.shareFrom(e); }
    void setExitEvent(OnTrigger2DEvent& e) { exit_.shareFrom(e); }

    std::string colliderName;
    std::int32_t index = 0;

private:
    OnTrigger2DEvent enter_;
    OnTrigger2DEvent stay_;
    OnTrigger2DEvent exit_;
};

}  // namespace quarn
