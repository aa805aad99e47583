/*
 * Defines the virtual destructor through which attachments held by base pointer are destroyed.
 */
#include "runtime/anim/Attachment.h"

namespace quarn::rt {

Attachment::~Attachment() = default;

}  // namespace quarn::rt
