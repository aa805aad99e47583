#pragma once
// Conversions between screen points and UI rectangles. A null camera stands for a screen-space overlay canvas,
// whose world units are screen pixels: the screen point is then the world point (x, y) and rays run along +z.

#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

class Camera;
class UiRect;

class RectUtility {
public:
    // Casts the ray through `screen` onto the plane of the rect; `out` is the hit in the rect's local units.
    // `out` is (0, 0) and the result false when the ray runs parallel to the plane or the plane is behind it.
    static bool screenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screen, const Camera* cam,
                                                   Vector2& out);
    // The same hit in world space.
    static bool screenPointToWorldPointInRectangle(const UiRect& rect, Vector2 screen, const Camera* cam,
                                                   Vector3& out);
    // True when the ray through `screen` hits the plane inside rect() (minimum edges included, maximum excluded).
    static bool rectangleContainsScreenPoint(const UiRect& rect, Vector2 screen, const Camera* cam);
    // The screen point of a world point seen by `cam`; without a camera, the world point's x and y (z = 0).
    static Vector3 worldToScreenPoint(const Camera* cam, const Vector3& world);
};

}  // namespace quarn::rt
