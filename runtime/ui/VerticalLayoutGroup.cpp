/*
 * Fixes the shared linear layout to the vertical axis at construction.
 */
#include "runtime/ui/VerticalLayoutGroup.h"

namespace quarn::rt {

VerticalLayoutGroup::VerticalLayoutGroup() : LinearLayoutGroup(RectAxis::Vertical) {}

}  // namespace quarn::rt
