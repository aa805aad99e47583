/*
 * Builds the events for each kind of input and checks them on request. The factories start from a
 * default event, or from a related one whose type they change, and leave unused fields at their
 * defaults. Apart from gyroVector they take values as given, so bad buttons, fingers, code points
 * and coordinates come to light only in validate().
 */
#include "runtime/input/InputEvent.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quarn::rt {

InputEvent InputEvent::mouseMove(Vector2 position) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.x = position.x;
    e.y = position.y;
    return e;
}

InputEvent InputEvent::mouseDown(int button, Vector2 position) {
    InputEvent e = mouseMove(position);
    e.type = InputEventType::MouseDown;
    e.index = button;
    return e;
}

InputEvent InputEvent::mouseUp(int button, Vector2 position) {
    InputEvent e = mouseDown(button, position);
    e.type = InputEventType::MouseUp;
    return e;
}

InputEvent InputEvent::scroll(Vector2 delta) {
    // The delta travels in x and y, so position() returns it for a Scroll event.
    InputEvent e = mouseMove(delta);
    e.type = InputEventType::Scroll;
    return e;
}

InputEvent InputEvent::touch(int fingerId, TouchPhase phase, Vector2 position) {
    InputEvent e = mouseMove(position);
    e.type = InputEventType::Touch;
    e.index = fingerId;
    e.phase = phase;
    return e;
}

InputEvent InputEvent::gyroAttitude(Quaternion attitude) {
    InputEvent e;
    e.type = InputEventType::Gyro;
    e.reading = GyroReading::Attitude;
    e.x = attitude.x;
    e.y = attitude.y;
    e.z = attitude.z;
    e.w = attitude.w;
    return e;
}

InputEvent InputEvent::gyroVector(GyroReading reading, Vector3 value) {
    // An attitude given as three components would leave w at 0, and validate() would accept that
    // whenever another component was non-zero, so the mix-up is stopped here.
    if (reading == GyroReading::Attitude) {
        throw std::invalid_argument("the gyroscope attitude is a quaternion: use InputEvent::gyroAttitude");
    }
    InputEvent e;
    e.type = InputEventType::Gyro;
    e.reading = reading;
    e.x = value.x;
    e.y = value.y;
    e.z = value.z;
    return e;
}

InputEvent InputEvent::text(char32_t codePoint) {
    InputEvent e;
    e.type = InputEventType::Text;
    // A value too large for an int turns negative here, and validate() rejects it by its sign.
    e.index = int(codePoint);
    return e;
}

InputEvent InputEvent::keyDown(Key key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.index = int(key);
    return e;
}

InputEvent InputEvent::keyUp(Key key) {
    InputEvent e = keyDown(key);
    e.type = InputEventType::KeyUp;
    return e;
}

namespace {
[[noreturn]] void reject(const std::string& message) { throw std::invalid_argument(message); }
}  // namespace

void InputEvent::validate() const {
    // All four components are checked whatever the type, so a NaN in a field the type does not use
    // also fails.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) {
        reject("input event with a coordinate that is not a finite number (" + std::to_string(x) + ", " +
               std::to_string(y) + ", " + std::to_string(z) + ", " + std::to_string(w) + ")");
    }
    switch (type) {
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            if (index < 0 || index > 2) {
                reject("mouse button " + std::to_string(index) + " does not exist; use 0 (left), 1 (right) or 2 (middle)");
            }
            break;
        case InputEventType::Touch:
            if (index < 0) reject("finger id " + std::to_string(index) + " is negative; finger ids start at 0");
            break;
        case InputEventType::Gyro:
            if (reading == GyroReading::Attitude) {
                // Only the all-zero quaternion is refused; the length is not checked.
                if (x == 0 && y == 0 && z == 0 && w == 0) {
                    reject("gyroscope attitude (0, 0, 0, 0) is not a rotation; identity is (0, 0, 0, 1)");
                }
            } else if (w != 0) {
                reject("a gyroscope vector reading has no fourth component");
            }
            break;
        case InputEventType::Text: {
            const auto cp = std::uint32_t(index);
            // The sign is tested on index itself, because the unsigned copy of -1 is 4294967295.
            // 0xD800 to 0xDFFF are UTF-16 surrogates, which are not characters on their own.
            if (index < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                reject("text code point " + std::to_string(index) + " is not a Unicode scalar value");
            }
            // Refuses the controls below 0x20, then 0x7F to 0x9F. A new line (0x0A) fails, while a
            // space (0x20) passes.
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
                reject("text code point " + std::to_string(index) +
                       " is a control character; new lines, tabs and deletions are keys (enter, tab, backspace)");
            }
            break;
        }
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            if (index < 0 || index >= kKeyCount) reject("key " + std::to_string(index) + " does not exist");
            break;
        // MouseMove and Scroll do not use index, so the finite check above is enough.
        default: break;
    }
}

}  // namespace quarn::rt
