#pragma once
// Why a click at a screen point reaches what it reaches: everything the UI raycast finds there, topmost first,
// and every other graphic whose rect covers the point with the reason the raycast passed it over (inactive,
// not a raycast target, masked, a group fader that lets raycasts through, behind another canvas). For people,
// not for the frame: it walks the whole UI and allocates freely.
#include <string>

#include "runtime/math/Vector2.h"

namespace quarn::rt {

class EventSystem;

class RaycastExplainer {
public:
    static std::string explain(EventSystem& events, Vector2 screen);
};

}  // namespace quarn::rt
