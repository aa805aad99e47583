#pragma once
// One finger on the screen as the input service reports it for the current frame.

#include "runtime/math/Vector2.h"

namespace quarn::rt {

// Where a touch stands in this frame. Began and Ended/Canceled each last exactly one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* touchPhaseName(TouchPhase phase) noexcept;

struct Touch {
    int fingerId = 0;             // stays the same for the whole contact, from Began to Ended/Canceled
    Vector2 position;             // screen pixels, origin bottom-left, y up
    Vector2 deltaPosition;        // movement during this frame (zero on the Began frame)
    float deltaTime = 0;          // real seconds since the previous change of this touch; 0 if it did not change
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;             // 2 for the second quick tap near the previous one, and so on
};

}  // namespace quarn::rt
