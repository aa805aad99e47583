#pragma once
// Puts a whole texture into one slot of the skeletal character on its object: selects a skin, then gives the
// slot's mesh attachment a new atlas region covering the texture, drawn with a new material of the shader
// kMirrorShader or kDefaultShader. Works on the object's world-space SkeletonRenderer, or else on its
// SkeletonGraphic, whose skin name only takes effect when the graphic next makes its skeleton. Stops silently at a
// missing skeleton, slot, attachment, mesh attachment or texture; an unknown skin name is the runtime's error.

#include <string_view>

#include "runtime/core/Component.h"

namespace quarn::rt {
class Texture;
}

namespace quarn {

class ChangeSkeletonSlot final : public rt::Component {
    QUARN_OBJECT(ChangeSkeletonSlot, rt::Component)
public:
    static constexpr const char* kMirrorShader = "Sprites/Mirror";
    static constexpr const char* kDefaultShader = "Sprites/Default";

    ChangeSkeletonSlot() = default;

    void changeSlotWithSpriteName(std::string_view skin, std::string_view slotname, rt::Texture* texture2D,
                                  bool needMirror);
};

}  // namespace quarn
