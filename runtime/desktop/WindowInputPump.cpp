/*
 * Drains SDL's event queue and turns each event the game can use into an input event in screen
 * coordinates. pump() polls and handle() translates; an event goes to the input service first and,
 * if accepted there, to the recorder when one is set, under the stamp given to pump(). Fingers
 * keep a small slot number from touch down to touch up, held in fingers_. Once closed_ is set by a
 * quit or close event, no further events are handled.
 */
#include "runtime/desktop/WindowInputPump.h"

#include <SDL.h>

#include <optional>
#include <stdexcept>

#include "runtime/desktop/DesktopWindow.h"
#include "runtime/desktop/InputRecorder.h"
#include "runtime/input/InputService.h"

namespace quarn::rt {
namespace {

// Left and right variants, and the two Enter keys, fall together into one key. Keys that give
// nullopt are not delivered as keys; the characters they type arrive separately as SDL_TEXTINPUT.
std::optional<Key> keyOf(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_TAB: return Key::Tab;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Control;
        default: return std::nullopt;
    }
}

// SDL counts left, middle, right as 1, 2, 3, while the result is 0 for left, 1 for right and 2 for
// middle, so subtracting one would swap the last two. Other buttons give -1, which handle()
// ignores.
int buttonOf(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// The slots must be marked free before the first touch, since fingerSlot() looks for kNoFinger.
// SDL sends SDL_TEXTINPUT only while text input is started. The window is not copyable and is used
// for each event, so it has to outlive the pump's use.
WindowInputPump::WindowInputPump(InputService& input, const DesktopWindow& window) : input_(input), window_(window) {
    for (std::int64_t& f : fingers_) f = kNoFinger;
    SDL_StartTextInput();
}

WindowInputPump::~WindowInputPump() { SDL_StopTextInput(); }

bool WindowInputPump::pump(double stamp) {
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) handle(event, stamp);
    return !closed_;
}

// Known ids are looked up first, so a second down event for the same finger keeps its slot instead
// of taking another. Only a down event (begin) may claim a slot; -1 means unknown or full.
int WindowInputPump::fingerSlot(std::int64_t sdlFinger, bool begin) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i] == sdlFinger) return i;
    if (!begin) return -1;
    // The lowest free number, as a phone numbers its fingers.
    for (int i = 0; i < kMaxFingers; ++i) {
        // With fingers in slots 0 and 1, lifting the first frees 0; the next finger down gets 0
        // while the other keeps 1.
        if (fingers_[i] == kNoFinger) {
            fingers_[i] = sdlFinger;
            return i;
        }
    }
    return -1;
}

// Returns false only when the window is closed; an ignored or refused event still returns true.
bool WindowInputPump::handle(const SDL_Event& e, double stamp) {
    if (closed_) return false;
    // One event for the game, and the same for the recording once the input service took it.
    auto deliver = [&](const InputEvent& event) {
        try {
            input_.inject(event);
        } catch (const std::invalid_argument&) {
            return;  // an event the device cannot have (a touch while touch is off): the game never sees it
        }
        if (recorder_) recorder_->record(stamp, event);
    };
    // Fetched anew for each event, because the window can be resized between two of them.
    const WindowViewport view = window_.viewport();
    // SDL's mouse coordinates are whole window pixels; the point meant is that pixel's centre.
    auto mousePoint = [&](int x, int y) { return view.toScreen(x + 0.5, y + 0.5); };
    switch (e.type) {
        case SDL_QUIT: closed_ = true; return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                closed_ = true;
                return false;
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            deliver(InputEvent::mouseMove(mousePoint(e.motion.x, e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = buttonOf(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return true;
            const Vector2 at = mousePoint(e.button.x, e.button.y);
            deliver(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(button, at)
                                                  : InputEvent::mouseUp(button, at));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // For a flipped wheel SDL reports the opposite sign, so a y of -1 is delivered as 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            deliver(InputEvent::scroll(Vector2(flip * float(e.wheel.x), flip * float(e.wheel.y))));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return true;  // more fingers than a phone tracks, or one that never went down
            // Touch coordinates are fractions of the window.
            const Vector2 at = view.toScreen(double(e.tfinger.x) * window_.windowWidth(),
                                             double(e.tfinger.y) * window_.windowHeight());
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            // The slot is freed even if the input service refuses the event; the local slot number
            // still names the finger in the touch delivered next.
            if (e.type == SDL_FINGERUP) releaseFinger(slot);
            deliver(InputEvent::touch(slot, phase, at));
            return true;
        }
        case SDL_TEXTINPUT: {
            try {
                input_.injectText(e.text.text);
            } catch (const std::invalid_argument&) {
                return true;  // control characters come as keys
            }
            // Reached only when the text was accepted, and recorded whole as one line rather than
            // one per character.
            if (recorder_) recorder_->text(stamp, e.text.text);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The repeat flag is not looked at, so a held key delivers a further keyDown for each
            // repeat SDL sends.
            if (std::optional<Key> key = keyOf(e.key.keysym.sym))
                deliver(e.type == SDL_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key));
            return true;
        default: return true;
    }
}

}  // namespace quarn::rt
