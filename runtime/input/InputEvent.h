#pragma once
// One happening of the input devices, for injection into the input service (at once or at a real time). A plain
// value type so that queues of events reuse their storage from frame to frame.

#include <cstdint>

#include "runtime/input/Key.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

// Text carries one Unicode code point typed (in `index`); KeyDown/KeyUp one Key (in `index`).
enum class InputEventType : std::uint8_t { MouseMove, MouseDown, MouseUp, Scroll, Touch, Gyro, Text, KeyDown, KeyUp };

// The gyroscope reading a Gyro event sets. RotationRate sets the unbiased rate to the same value as well (a
// simulated sensor has no bias); a later RotationRateUnbiased event can then give it one.
enum class GyroReading : std::uint8_t { Attitude, RotationRate, RotationRateUnbiased, Gravity, UserAcceleration };

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    TouchPhase phase = TouchPhase::Began;       // Touch
    GyroReading reading = GyroReading::Attitude;  // Gyro
    int index = 0;  // mouse button (0 left, 1 right, 2 middle) or finger id
    // Screen position in pixels (x, y), scroll delta (x, y), a gyroscope vector (x, y, z) or attitude (x, y, z, w).
    float x = 0, y = 0, z = 0, w = 0;

    static InputEvent mouseMove(Vector2 position);
    static InputEvent mouseDown(int button, Vector2 position);
    static InputEvent mouseUp(int button, Vector2 position);
    static InputEvent scroll(Vector2 delta);
    static InputEvent touch(int fingerId, TouchPhase phase, Vector2 position);
    static InputEvent gyroAttitude(Quaternion attitude);
    // Any reading but Attitude (throws std::invalid_argument for Attitude: use gyroAttitude).
    static InputEvent gyroVector(GyroReading reading, Vector3 value);
    // One printable code point typed (control characters are keys: Enter, Tab, Backspace ...).
    static InputEvent text(char32_t codePoint);
    static InputEvent keyDown(Key key);
    static InputEvent keyUp(Key key);

    Vector2 position() const noexcept { return {x, y}; }
    Vector3 vector() const noexcept { return {x, y, z}; }
    Quaternion quaternion() const noexcept { return {x, y, z, w}; }
    char32_t codePoint() const noexcept { return char32_t(index); }
    Key key() const noexcept { return Key(index); }

    // Throws std::invalid_argument with a message naming the fault: a mouse button outside 0..2, a negative
    // finger id, a coordinate that is not a finite number, a zero attitude, a fourth component on a vector, a
    // text code point that is not a printable Unicode scalar value, or a key that does not exist.
    void validate() const;
};

}  // namespace quarn::rt
