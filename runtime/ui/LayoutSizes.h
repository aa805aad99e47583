#pragma once
// The sizes layouts read from an object on one axis: the least it may get, what it would like, and its share of
// space left over. They come from the object's enabled layout group (from its children), else its enabled text
// label, and a layout element overrides each one it sets.

#include "runtime/ui/UiRect.h"

namespace quarn::rt {

class SceneObject;

struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;

    static LayoutSizes of(SceneObject& object, RectAxis axis);
};

}  // namespace quarn::rt
