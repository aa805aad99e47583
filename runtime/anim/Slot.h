#pragma once
// A place on a skeleton where one attachment at a time is shown, fixed to a bone. Slots are drawn in the
// skeleton's slot order, later ones over earlier ones.

#include <string>

namespace quarn::rt {

class Attachment;
class Bone;
class Skeleton;

class Slot {
public:
    Slot(std::string name, int index, Bone& bone, Skeleton& skeleton)
        : name_(std::move(name)), index_(index), bone_(&bone), skeleton_(&skeleton) {}

    const std::string& name() const noexcept { return name_; }
    int index() const noexcept { return index_; }
    Bone& bone() const noexcept { return *bone_; }
    Skeleton& skeleton() const noexcept { return *skeleton_; }

    // The attachment shown, or null. It is one of the skeleton's own attachments or one the caller keeps alive
    // while it is set.
    Attachment* attachment() const noexcept { return attachment_; }
    // Shows `attachment` (null hides the slot). Setting one, even the same again, tells the skeleton's renderers
    // that the picture may have changed.
    void setAttachment(Attachment* attachment) noexcept;

private:
    std::string name_;
    int index_;
    Bone* bone_;
    Skeleton* skeleton_;
    Attachment* attachment_ = nullptr;
};

}  // namespace quarn::rt
