#pragma once
// One character made from skeleton data: its bones, its slots in draw order, and its own copies of the data's
// skins, so that attachments changed on this skeleton change nothing else. The skin in use is null at first:
// slots then show the "default" skin's attachments.
//
// Skin selection: a slot showing an attachment of the old skin or of the default skin takes the new skin's
// attachment of the same name; a slot showing nothing while no skin was selected takes the new skin's
// attachment named by its setup attachment. Where the new skin has no such attachment the slot keeps what it
// shows. An attachment is looked up in the selected skin first, then in the "default" skin.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/Bone.h"
#include "runtime/anim/Skin.h"
#include "runtime/anim/Slot.h"

namespace quarn::rt {

class SkeletonData;

class Skeleton {
public:
    // The bones in setup pose with their world placement worked out, no skin selected, and every slot showing its
    // setup attachment.
    explicit Skeleton(const SkeletonData& data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    std::vector<Bone>& bones() noexcept { return bones_; }
    const std::vector<Bone>& bones() const noexcept { return bones_; }
    std::vector<Slot>& slots() noexcept { return slots_; }
    const std::vector<Slot>& slots() const noexcept { return slots_; }
    Bone* findBone(std::string_view name) noexcept;
    Slot* findSlot(std::string_view name) noexcept;

    // The selected skin, or null.
    const Skin* skin() const noexcept { return skin_; }
    const std::vector<Skin>& skins() const noexcept { return skins_; }
    Skin* findSkin(std::string_view name) noexcept;
    // Selects a skin by name (see above); throws EngineError naming the skins there are for an unknown name.
    void setSkin(std::string_view name);
    // Looks in the selected skin, then in the default skin.
    Attachment* getAttachment(int slotIndex, std::string_view name) const noexcept;
    // Every slot shows its setup attachment again (looked up as getAttachment does; none where there is none).
    void setSlotsToSetupPose();

    // Recomputes the bones' world placement, parents first.
    void updateWorldTransform();

    // Changes with every attachment or skin change, so that renderers know to rebuild.
    std::uint64_t version() const noexcept { return version_; }
    void markChanged() noexcept { ++version_; }

private:
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<std::string> setupAttachments_;  // per slot; empty for none
    std::vector<Skin> skins_;
    Skin* skin_ = nullptr;
    Skin* defaultSkin_ = nullptr;
    std::uint64_t version_ = 1;
};

}  // namespace quarn::rt
