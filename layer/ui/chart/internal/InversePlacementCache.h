#pragma once
// The inverse placement of the few objects that followers place elements in (their canvases and the elements'
// parents), shared by every follower. Inverting a placement is most of a follower's frame; when a canvas moves
// (a camera canvas moves whenever its camera does) the first follower that reads it works the inverse out and
// the others reuse it for the rest of the frame. Entries are keyed by the object and its placement version, so
// a stale one is never returned. A fixed table: nothing is allocated. Main thread only.

#include <cstdint>

#include "runtime/core/ObjectId.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn::detail {

class InversePlacementCache {
public:
    struct Entry {
        rt::ObjectId object;
        std::uint64_t version = 0;
        bool invertible = false;  // false: toLocal is meaningless, use the engine's own fallback
        rt::Matrix4x4 toLocal;    // world to the object's local space
        rt::Vector3 origin;       // the object's world position
        rt::Vector3 normal;       // the normal of its local x-y plane, facing back (-z)
    };

    // The entry for `o` as it is placed now.
    static const Entry& of(const rt::SceneObject& o);
};

}  // namespace quarn::detail
