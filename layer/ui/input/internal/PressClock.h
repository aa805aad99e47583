#pragma once
// What the press components measure a press with: the real-time clock (which runs on while game time is
// scaled or paused) and the primary pointer position (the mouse position, which the first touch also moves).

#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class Image;
class SceneObject;
}  // namespace quarn::rt

namespace quarn::detail {

// Seconds since start-up on the current engine's real-time clock.
double realNow();
// The primary pointer position in screen pixels, z 0.
rt::Vector3 pointerPosition();
// Straight-line distance in screen pixels between `from` and the primary pointer.
float driftFrom(const rt::Vector3& from);
// The screen's size in pixels as the engine's settings give it.
rt::Vector2 screenSize();

// The progress indicator of the two click-and-long-press components: shows the object (if it is hidden) and
// sets the fill, or hides the object (if it is shown) and leaves the fill as it is. Either may be missing.
void playLongPressEffect(rt::SceneObject* indicator, rt::Image* fill, float fillValue);
void stopLongPressEffect(rt::SceneObject* indicator);

// Where a held click-and-long-press stands this frame: the pointer drifted more than dragDistance from where it
// went down; the hold is still shorter than clickTime; it is filling towards longClickTime (`fill` 0..1, ends
// included); or it has passed longClickTime.
enum class HoldStep { Drifted, Short, Filling, Elapsed };
HoldStep holdStep(const rt::Vector3& pressPosition, double pressStart, double clickTime, double longClickTime,
                  float dragDistance, float& fill);

}  // namespace quarn::detail
