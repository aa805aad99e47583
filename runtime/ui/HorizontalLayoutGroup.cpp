/*
 * Fixes the axis of the linear layout group to horizontal.
 */
#include "runtime/ui/HorizontalLayoutGroup.h"

namespace quarn::rt {

HorizontalLayoutGroup::HorizontalLayoutGroup() : LinearLayoutGroup(RectAxis::Horizontal) {}

}  // namespace quarn::rt
