/*
 * Keeps items in the slots of a row by rank and lets one be dragged across it. init records the
 * children's rects and items and numbers them; onDragItem moves the dragged rect, turns its x into
 * a rank and swaps ranks with the item that holds it. The swap moves no rect: rankItems, run from
 * onUpdate, eases rects towards the slot given by itemIndex, the state both paths share. init has
 * to come first, and the boundaries follow a changed isFilled flag after another resetBoundaries.
 */
#include "layer/ui/scroll/RankableLayoutGroup.h"

#include <algorithm>
#include <string>

#include "layer/ui/scroll/RankableLayoutItem.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

// The recorded items, boundaries and drag state stay at their defaults, so the copy holds no
// references to the original's children, and with inited_ false onUpdate moves nothing.
RankableLayoutGroup::RankableLayoutGroup(const RankableLayoutGroup& other)
    : rt::Component(other),
      itemCount(other.itemCount),
      itemWidth(other.itemWidth),
      itemGapWidth(other.itemGapWidth),
      rankMoveLerp(other.rankMoveLerp),
      endDragEvent(other.endDragEvent),
      itemExchange_(other.itemExchange_) {}

void RankableLayoutGroup::init() {
    rt::UiRect* own = getComponent<rt::UiRect>();
    if (!own) throw rt::EngineError("RankableLayoutGroup.Init: the group's object has no UiRect");
    groupRect_ = own;
    const float slot = itemWidth + itemGapWidth;
    // With the defaults this is 6 · 138 + 5 · 11 = 883, one gap fewer than there are items.
    groupWidth_ = static_cast<float>(itemCount) * itemWidth + (static_cast<float>(itemCount) - 1.0f) * itemGapWidth;
    own->setSizeDelta({groupWidth_, own->sizeDelta().y});

    infos_.clear();
    rt::SceneObject& row = owner();
    for (int j = 0; j < row.childCount(); ++j) {
        rt::SceneObject* child = row.child(j);
        rt::UiRect* rect = child ? child->getComponent<rt::UiRect>() : nullptr;
        // A skipped child still uses up its j, so the slots and ranks after it leave a gap.
        if (!rect) continue;
        rect->setAnchoredPosition({static_cast<float>(j) * slot, rect->anchoredPosition().y});
        auto* item = child->getComponentInChildren<RankableLayoutItem>(true);
        if (!item) {
            throw rt::EngineError("RankableLayoutGroup.Init: child \"" + child->name() + "\" (position " +
                                  std::to_string(j) + ") has a UiRect but no RankableLayoutItem below it");
        }
        item->itemIndex = j + 1;
        infos_.push_back({rect, item});
    }
    resetBoundaries();
    inited_ = true;
}

void RankableLayoutGroup::resetBoundaries() {
    boundaries_.clear();
    int filled = 0;
    for (const RankableItemInfo& info : infos_) {
        if (const RankableLayoutItem* item = info.rankableLayoutItem.get(); item && item->isFilled) ++filled;
    }
    // Three filled items and a slot of 149 give the boundaries 74.5 and 223.5. With fewer than two
    // filled there are none, and itemIndexByPosX answers 1 whatever the x.
    if (filled < 2) return;
    const float slot = itemWidth + itemGapWidth;
    for (int k = 0; k <= filled - 2; ++k) boundaries_.push_back((static_cast<float>(k) + 0.5f) * slot);
    std::sort(boundaries_.begin(), boundaries_.end());
}

const RankableItemInfo* RankableLayoutGroup::itemInfoByIndex(int itemIndex) const {
    for (const RankableItemInfo& info : infos_) {
        if (const RankableLayoutItem* item = info.rankableLayoutItem.get(); item && item->itemIndex == itemIndex) {
            return &info;
        }
    }
    return nullptr;
}

int RankableLayoutGroup::itemIndexByPosX(float itemPosX) const {
    int below = 0;
    for (float b : boundaries_) {
        if (b < itemPosX) ++below;
    }
    return 1 + below;
}

void RankableLayoutGroup::onDragItem(int itemIndex, rt::Vector3 itemLocalPos) {
    draggingItemIndex_ = itemIndex;
    draggingItem_ = true;
    const RankableItemInfo* info = itemInfoByIndex(itemIndex);
    if (!info) return;
    rt::UiRect* rect = info->itemRect.get();
    if (!rect) return;
    rt::SceneObject& o = rect->owner();
    // This changes the child order, which a later init would number the items by, whatever their
    // ranks were.
    o.setAsLastSibling();
    o.setLocalPosition(itemLocalPos);
    const rt::Vector2 at = rect->anchoredPosition();
    if (at.x < 0.0f) {
        rect->setAnchoredPosition({0.0f, at.y});
    } else if (at.x > groupWidth_ - itemWidth) {
        rect->setAnchoredPosition({groupWidth_ - itemWidth, at.y});
    }
    // The x from before the clamp gives the same rank as the clamped one while at most itemCount
    // items are filled, as the boundaries then lie inside the clamped range.
    const int rank = itemIndexByPosX(at.x);
    if (rank != draggingItemIndex_) {
        const int from = draggingItemIndex_;
        // Listeners run before the swap, so they still find the old itemIndex values.
        itemExchange_.invoke(from, rank);
        changeTwoItemsIndex(from, rank);
    }
}

void RankableLayoutGroup::onEndDragItem() {
    draggingItem_ = false;
    endDragEvent.invoke();
}

void RankableLayoutGroup::changeTwoItemsIndex(int index1, int index2) {
    itemsExchanging_ = true;
    for (const RankableItemInfo& info : infos_) {
        RankableLayoutItem* item = info.rankableLayoutItem.get();
        if (!item) continue;
        // The else keeps an item that has just received index2 from being matched again and set
        // back to index1.
        if (item->itemIndex == index1) {
            item->itemIndex = index2;
        } else if (item->itemIndex == index2) {
            item->itemIndex = index1;
        }
    }
    itemsExchanging_ = false;
}

void RankableLayoutGroup::rankItems(bool exceptDraggingItem) {
    if (itemsExchanging_) return;
    const float slot = itemWidth + itemGapWidth;
    for (const RankableItemInfo& info : infos_) {
        const RankableLayoutItem* item = info.rankableLayoutItem.get();
        rt::UiRect* rect = info.itemRect.get();
        if (!item || !rect) continue;
        if (exceptDraggingItem && item->itemIndex == draggingItemIndex_) continue;
        const rt::Vector2 at = rect->anchoredPosition();
        const rt::Vector2 target{(static_cast<float>(item->itemIndex) - 1.0f) * slot, at.y};
        // An item at 0 with its slot at 149 and a lerp of 0.3 goes to 44.7, then to about 76, in
        // ever shorter steps.
        rect->setAnchoredPosition(rt::Vector2::lerp(at, target, rankMoveLerp));
    }
}

void RankableLayoutGroup::onUpdate() {
    if (inited_) rankItems(draggingItem_);
}

// inited_ stays set, but with infos_ empty a later onUpdate finds nothing to move.
void RankableLayoutGroup::teardown() {
    itemExchange_.removeAllListeners();
    endDragEvent.removeAllListeners();
    for (RankableItemInfo& info : infos_) {
        info.itemRect.reset();
        info.rankableLayoutItem.reset();
    }
    infos_.clear();
    boundaries_.clear();
}

void RankableLayoutGroup::onDestroy() { teardown(); }

}  // namespace quarn
