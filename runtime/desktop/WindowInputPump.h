#pragma once
// Turns the window's SDL events into real input for the input service: mouse moves, buttons and the wheel, and
// touches, in screen pixels (origin bottom-left, y up, through the window's viewport); typed text and the
// editing keys (Key). Every event it injects can also go to an InputRecorder, stamped with the time the caller
// gives for the frame that will receive it. Closing the window (or a quit request) ends the pump.

#include <cstdint>

union SDL_Event;

namespace quarn::rt {

class DesktopWindow;
class InputRecorder;
class InputService;
class WindowViewport;

class WindowInputPump {
public:
    // Starts SDL's text input (typed text arrives as text events) while the pump exists.
    WindowInputPump(InputService& input, const DesktopWindow& window);
    ~WindowInputPump();
    WindowInputPump(const WindowInputPump&) = delete;
    WindowInputPump& operator=(const WindowInputPump&) = delete;

    // Events from now on are also written to `recorder` (null: no longer).
    void setRecorder(InputRecorder* recorder) noexcept { recorder_ = recorder; }

    // Takes every event SDL has queued. `stamp` is the real time recorded for them. Returns false once the
    // window was closed; the events after the close are left unread.
    bool pump(double stamp);
    // Handles one event (pump() calls it; tests hand events in directly). Returns false for a close.
    bool handle(const SDL_Event& event, double stamp);
    bool closed() const noexcept { return closed_; }

private:
    static constexpr int kMaxFingers = 10;
    int fingerSlot(std::int64_t sdlFinger, bool begin);
    void releaseFinger(int slot) noexcept { fingers_[slot] = kNoFinger; }

    static constexpr std::int64_t kNoFinger = INT64_MIN;
    InputService& input_;
    const DesktopWindow& window_;
    InputRecorder* recorder_ = nullptr;
    std::int64_t fingers_[kMaxFingers];  // SDL's finger id per input-service finger id, or kNoFinger
    bool closed_ = false;
};

}  // namespace quarn::rt
