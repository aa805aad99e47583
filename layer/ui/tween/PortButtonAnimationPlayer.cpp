#include "layer/ui/tween/PortButtonAnimationPlayer.h"

namespace quarn {

void PortButtonAnimationPlayer::OnInAnimationFinished() {
    if (onInAnimationFinished) onInAnimationFinished();
}

void PortButtonAnimationPlayer::OnOutAnimationFinished() {
    if (onOutAnimationFinished) onOutAnimationFinished();
}

void PortButtonAnimationPlayer::onDestroy() {
    onInAnimationFinished.reset();
    onOutAnimationFinished.reset();
}

}  // namespace quarn
