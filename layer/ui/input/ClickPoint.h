#pragma once
// Moves its object in the world after the pointer while the primary button or touch is held, and puts it back
// at correctionVector when released. While the pointer is over a busy part of the UI (more than six graphics
// under it) the object stays where it is. factor and correctionVector come from the scene.

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/events/RaycastResult.h"

namespace quarn {

class ClickPoint : public rt::Component {
    QUARN_OBJECT(ClickPoint, rt::Component)
public:
    // More UI hits than this under the pointer mean it is over the UI.
    static constexpr int kMaxUiHits = 6;

    ClickPoint() = default;

    void onFirstFrame() override;
    void onUpdate() override;

    // The rest position (world units), also added to the offset while following the pointer.
    rt::Vector3 correctionVector;
    // Scale from the pointer's screen proportion to world units.
    float factor = 0;
    // The last offset computed before scaling.
    rt::Vector3 vector;

private:
    std::vector<rt::RaycastResult> hits_;  // kept between frames: the per-frame raycast allocates nothing
};

}  // namespace quarn
