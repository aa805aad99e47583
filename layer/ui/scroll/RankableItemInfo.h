#pragma once
// What a rankable layout group keeps per item: the item's rectangle (a direct child of the group) and the item
// component found in that child's subtree. Not visible to scripts.

#include "runtime/core/Ref.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class RankableLayoutItem;

struct RankableItemInfo {
    rt::Ref<rt::UiRect> itemRect;
    rt::Ref<RankableLayoutItem> rankableLayoutItem;
};

}  // namespace quarn
