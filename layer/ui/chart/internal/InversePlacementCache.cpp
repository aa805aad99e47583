#include "layer/ui/chart/internal/InversePlacementCache.h"

#include "runtime/core/SceneObject.h"

namespace quarn::detail {

namespace {
// Enough for the canvases and element parents of one screen; more, and some inverses are worked out again.
constexpr int kEntries = 8;
InversePlacementCache::Entry entries_[kEntries];
int next_ = 0;
}  // namespace

const InversePlacementCache::Entry& InversePlacementCache::of(const rt::SceneObject& o) {
    const rt::ObjectId id = o.id();
    const std::uint64_t version = o.placementVersion();
    Entry* slot = nullptr;
    for (Entry& e : entries_) {
        if (e.object != id) continue;
        if (e.version == version) return e;
        slot = &e;  // the same object, placed again since
        break;
    }
    if (!slot) {
        slot = &entries_[next_];
        next_ = (next_ + 1) % kEntries;
    }
    slot->object = id;
    slot->version = version;
    slot->invertible = o.localToWorldMatrix().tryInverse(slot->toLocal);
    slot->origin = o.position();
    slot->normal = o.rotation() * rt::Vector3::back();
    return *slot;
}

}  // namespace quarn::detail
