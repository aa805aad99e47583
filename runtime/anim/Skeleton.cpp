/*
 * Builds a character from SkeletonData and then switches what its slots show. The constructor
 * copies skins, bones and slots into the skeleton's own vectors, links them by address and ends in
 * setup pose. After that, setSkin and setSlotsToSetupPose choose attachments by slot index and
 * name, and updateWorldTransform places the bones again. The skin pointers point into the
 * skeleton's own skin list, so its elements must stay where they are.
 */
#include "runtime/anim/Skeleton.h"

#include "runtime/anim/SkeletonData.h"
#include "runtime/core/Errors.h"

namespace quarn::rt {

Skeleton::Skeleton(const SkeletonData& data) : skins_(data.skins()) {
    // Bones and slots refer to each other by address: the vectors are sized once and never grow.
    bones_.reserve(data.bones().size());
    for (const SkeletonData::BoneSetup& b : data.bones()) {
        // The file reader accepts only parents listed earlier, so the parent already stands in the
        // vector when its address is taken.
        Bone& bone = bones_.emplace_back(b.name, b.parent >= 0 ? &bones_[static_cast<std::size_t>(b.parent)] : nullptr);
        bone.x = b.x;
        bone.y = b.y;
        bone.rotation = b.rotation;
        bone.scaleX = b.scaleX;
        bone.scaleY = b.scaleY;
    }
    slots_.reserve(data.slots().size());
    setupAttachments_.reserve(data.slots().size());
    for (const SkeletonData::SlotSetup& s : data.slots()) {
        slots_.emplace_back(s.name, static_cast<int>(slots_.size()), bones_[static_cast<std::size_t>(s.bone)], *this);
        setupAttachments_.push_back(s.attachment);
    }
    // Must come before the setup pose: no skin is selected yet, so getAttachment can find
    // attachments only through this pointer.
    defaultSkin_ = findSkin(SkeletonData::kDefaultSkin);
    setSlotsToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::findBone(std::string_view name) noexcept {
    for (Bone& b : bones_) {
        if (b.name() == name) return &b;
    }
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) noexcept {
    for (Slot& s : slots_) {
        if (s.name() == name) return &s;
    }
    return nullptr;
}

Skin* Skeleton::findSkin(std::string_view name) noexcept {
    for (Skin& s : skins_) {
        if (s.name() == name) return &s;
    }
    return nullptr;
}

void Skeleton::setSkin(std::string_view name) {
    Skin* next = findSkin(name);
    if (!next) {
        std::string known;
        for (const Skin& s : skins_) known += (known.empty() ? "\"" : ", \"") + s.name() + "\"";
        throw EngineError("the skeleton has no skin named \"" + std::string(name) + "\" (its skins: " +
                          (known.empty() ? std::string("none") : known) + ")");
    }
    if (next == skin_) return;
    // skin_ still holds the old skin during this loop, because the shown attachments get their
    // names from it. A slot showing the old skin's "hat" takes the new skin's "hat"; an attachment
    // found in neither the old nor the default skin has no name here and stays.
    for (Slot& slot : slots_) {
        const int i = slot.index();
        const std::string* attachmentName = nullptr;
        if (slot.attachment()) {
            if (skin_) attachmentName = skin_->nameOf(i, slot.attachment());
            if (!attachmentName && defaultSkin_) attachmentName = defaultSkin_->nameOf(i, slot.attachment());
        } else if (!skin_ && !setupAttachments_[static_cast<std::size_t>(i)].empty()) {
            // Its setup attachment may exist only in the skins that are not the default one.
            attachmentName = &setupAttachments_[static_cast<std::size_t>(i)];
        }
        if (!attachmentName) continue;
        if (Attachment* a = next->getAttachment(i, *attachmentName)) slot.setAttachment(a);
    }
    skin_ = next;
    markChanged();
}

Attachment* Skeleton::getAttachment(int slotIndex, std::string_view name) const noexcept {
    if (skin_) {
        if (Attachment* a = skin_->getAttachment(slotIndex, name)) return a;
    }
    return defaultSkin_ ? defaultSkin_->getAttachment(slotIndex, name) : nullptr;
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& slot : slots_) {
        const std::string& setup = setupAttachments_[static_cast<std::size_t>(slot.index())];
        // With no skin selected, a setup attachment that exists only in another skin than the
        // default gives null here; setSkin fills such a slot later.
        slot.setAttachment(setup.empty() ? nullptr : getAttachment(slot.index(), setup));
    }
}

void Skeleton::updateWorldTransform() {
    // One pass in vector order is enough, because a parent stands before its children.
    for (Bone& b : bones_) b.updateWorldTransform();
}

}  // namespace quarn::rt
