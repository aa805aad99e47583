#pragma once
// Relays two animation-finished notifications to callbacks. Animations call OnInAnimationFinished and
// OnOutAnimationFinished by name (send-message); whoever cares sets the callbacks.
#include "runtime/core/Component.h"
#include "runtime/script/ScriptCallback.h"

namespace quarn {

class PortButtonAnimationPlayer : public rt::Component {
    QUARN_OBJECT(PortButtonAnimationPlayer, rt::Component)
public:
    PortButtonAnimationPlayer() = default;

    rt::ScriptCallback<> onInAnimationFinished;
    rt::ScriptCallback<> onOutAnimationFinished;

    // Run the matching callback; an empty one is skipped.
    void inAnimationFinished();
    void outAnimationFinished();

    // Both callbacks are emptied.
    void onDestroy() override;
};

}  // namespace quarn
