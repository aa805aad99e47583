/*
 * Replaces both events with empty ones when the component is destroyed.
 */
#include "layer/ui/input/PointerEnterExitEvent.h"

namespace quarn {

void PointerEnterExitEvent::onDestroy() {
    onEnter = {};
    onExit = {};
}

}  // namespace quarn
