#pragma once
// A component whose look follows something that sends it no notice of its own (the faders above it, the graphic
// that comes and goes on its object) or time (a brief flash): instead of looking every frame, it asks the UI
// service to wake it in the layout phase when one of those may have changed, or at a time (UiService::queueWake,
// wakeAt, addFaderWatcher). Being woken without a change is harmless: onUiWake re-checks and does nothing.

#include "runtime/core/Transient.h"

namespace quarn::rt {

class UiService;

class UiWakeable {
public:
    virtual void onUiWake() = 0;

protected:
    UiWakeable() = default;
    UiWakeable(const UiWakeable&) = default;
    UiWakeable& operator=(const UiWakeable&) = default;
    ~UiWakeable() = default;

private:
    friend class UiService;
    Transient<int> faderWatchSlot_;  // place among the service's fader watchers + 1; 0 = not watching
};

}  // namespace quarn::rt
