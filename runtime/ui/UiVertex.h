#pragma once
// One vertex of a UI mesh: position in the graphic's local units (relative to its pivot), 8-bit colour and one
// texture coordinate.

#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

struct UiVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;

    friend bool operator==(const UiVertex& a, const UiVertex& b) {
        return a.position == b.position && a.color == b.color && a.uv0 == b.uv0;
    }
};

}  // namespace quarn::rt
