/*
 * Points the slot at an attachment it does not own, then marks the skeleton changed.
 */
#include "runtime/anim/Slot.h"

#include "runtime/anim/Skeleton.h"

namespace quarn::rt {

void Slot::setAttachment(Attachment* attachment) noexcept {
    attachment_ = attachment;
    skeleton_->markChanged();
}

}  // namespace quarn::rt
