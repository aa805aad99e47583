/*
 * Replaces the three events with empty ones when the component is destroyed.
 */
#include "layer/ui/input/PointerDownUpEvent.h"

namespace quarn {

void PointerDownUpEvent::onDestroy() {
    onPress = {};
    onRelease = {};
    onClick = {};
}

}  // namespace quarn
