/*
 * Spells out a touch phase for display; the switch has no default, so a value outside the
 * enumerators ends at "?".
 */
#include "runtime/input/Touch.h"

namespace quarn::rt {

const char* touchPhaseName(TouchPhase phase) noexcept {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

}  // namespace quarn::rt
