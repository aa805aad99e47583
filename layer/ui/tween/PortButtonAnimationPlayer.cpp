/*
 * Passes each finished notification on to its callback if one is set, and drops both callbacks
 * when the component is destroyed.
 */
#include "layer/ui/tween/PortButtonAnimationPlayer.h"

namespace quarn {

void PortButtonAnimationPlayer::inAnimationFinished() {
    if (onInAnimationFinished) onInAnimationFinished();
}

void PortButtonAnimationPlayer::outAnimationFinished() {
    if (onOutAnimationFinished) onOutAnimationFinished();
}

void PortButtonAnimationPlayer::onDestroy() {
    onInAnimationFinished.reset();
    onOutAnimationFinished.reset();
}

}  // namespace quarn
