/*
 * Hands each collider pointer, which may be null when a script calls, unchanged to the matching
 * event's listeners.
 */
#include "layer/ui/input/Trigger2DEvent.h"

#include "runtime/physics2d/Collider2D.h"

namespace quarn {

void Trigger2DEvent::fireEnter(rt::Collider2D* other) { enter_.invoke(other); }

void Trigger2DEvent::fireStay(rt::Collider2D* other) { stay_.invoke(other); }

void Trigger2DEvent::fireExit(rt::Collider2D* other) { exit_.invoke(other); }

}  // namespace quarn
