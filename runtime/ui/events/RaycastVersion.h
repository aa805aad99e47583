#pragma once
// What a UI raycast's result depends on besides the point: the counters of every change that can alter it. Two
// equal versions mean a raycast at the same point finds the same (UiRaycaster::version()).

#include <cstdint>

namespace quarn::rt {

struct RaycastVersion {
    std::uint64_t order = 0;      // SceneObject::siblingOrderEpoch: objects added, removed, re-parented, moved
    std::uint64_t ui = 0;         // UiService::changeEpoch: graphics, rects, canvases, cameras, masks, faders
    std::uint64_t faders = 0;     // GroupFader::generation
    std::uint64_t placement = 0;  // SceneObject::placementEpoch
    std::uint64_t rebuilds = 0;   // the raycaster's own invalidations
    int scenes = -1;
    float screenWidth = 0, screenHeight = 0;

    bool operator==(const RaycastVersion&) const = default;
    // Equal apart from placement: the cached lists of the raycaster still describe the tree.
    bool sameStructure(const RaycastVersion& o) const noexcept {
        return order == o.order && ui == o.ui && faders == o.faders && rebuilds == o.rebuilds && scenes == o.scenes;
    }
};

}  // namespace quarn::rt
