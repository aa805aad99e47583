#pragma once
// A single row of equally wide slots whose items (RankableLayoutItem) the user reorders by dragging one
// sideways. The dragged item follows the finger horizontally and stays within the row; whenever it crosses the
// midpoint between two slots it takes over the rank of the item there (the two swap ranks, onItemExchange tells
// scripts which), and every other item glides into the slot of its rank. Only filled items take part in the
// ranking: with F filled items the dragged one can take ranks 1 to F. Nothing moves before a script calls Init.
//
// With w = itemWidth, g = itemGapWidth and n = itemCount: the row is n·w + (n − 1)·g wide; rank k (1-based)
// belongs to the slot at anchored x (k − 1)·(w + g); the boundaries between ranks are at (k + 0.5)·(w + g),
// k = 0 .. F − 2, and an item exactly on one keeps the lower rank. Each frame every item except the one being
// dragged moves rankMoveLerp of the remaining way to its slot (per frame, so it depends on the frame rate).
// Nothing is allocated per frame. Main thread only.

#include <vector>

#include "layer/ui/scroll/RankableItemInfo.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class UiRect;
}

namespace quarn {

class RankableLayoutGroup : public rt::Component {
    QUARN_OBJECT(RankableLayoutGroup, rt::Component)
public:
    // The exchange event: two arguments (used with int, int: the dragged item's rank before and after).
    template <class A, class B>
    class ItemExchangeEvent : public rt::ScriptEvent<A, B> {};
    using ItemExchangeEvent_int_int = ItemExchangeEvent<int, int>;

    RankableLayoutGroup() = default;
    // A copy keeps the settings and the events' listeners (copied); it needs its own Init.
    RankableLayoutGroup(const RankableLayoutGroup& other);

    int itemCount = 6;          // n: the slots the row width is made for
    float itemWidth = 138.0f;   // w
    float itemGapWidth = 11.0f; // g
    float rankMoveLerp = 0.3f;  // fraction of the remaining way an item moves to its slot each frame
    rt::ScriptEvent<> endDragEvent;  // raised when an item's drag ends

    ItemExchangeEvent_int_int& itemExchangeEvent() noexcept { return itemExchange_; }
    // Shares the given event's listener list, as a script's assignment does.
    void setItemExchangeEvent(const ItemExchangeEvent_int_int& e) { itemExchange_.shareFrom(e); }

    // Sizes the row, lays the direct children with a rect into their slots, gives their items ranks 1, 2, … in
    // child order and works out the boundaries. Throws rt::EngineError when the group has no rect, or at a child
    // with a rect but no RankableLayoutItem below it (the children before it stay done).
    void init();
    // Works out the boundaries again from the items' isFilled flags.
    void resetBoundaries();
    void onBeginDragItem() {}
    // One drag step of the item of rank `itemIndex`, which the finger has moved to `itemLocalPos`.
    void onDragItem(int itemIndex, rt::Vector3 itemLocalPos);
    void onEndDragItem();
    // Removes every listener of both events and forgets the items (also run on destruction).
    void teardown();

    // --- used by the steps above, public for tests and tools
    const RankableItemInfo* itemInfoByIndex(int itemIndex) const;
    // 1 + the number of boundaries strictly below `itemPosX`.
    int itemIndexByPosX(float itemPosX) const;
    void changeTwoItemsIndex(int index1, int index2);
    void rankItems(bool exceptDraggingItem);

    // --- state, for tests and tools
    float groupWidth() const noexcept { return groupWidth_; }
    const std::vector<float>& boundaries() const noexcept { return boundaries_; }
    const std::vector<RankableItemInfo>& itemInfos() const noexcept { return infos_; }
    bool draggingItem() const noexcept { return draggingItem_; }
    int draggingItemIndex() const noexcept { return draggingItemIndex_; }
    bool inited() const noexcept { return inited_; }

    void onUpdate() override;
    void onDestroy() override;

private:
    rt::Ref<rt::UiRect> groupRect_;
    float groupWidth_ = 0.0f;
    std::vector<RankableItemInfo> infos_;
    std::vector<float> boundaries_;
    bool draggingItem_ = false;
    int draggingItemIndex_ = 0;
    bool itemsExchanging_ = false;
    bool inited_ = false;
    ItemExchangeEvent_int_int itemExchange_;
};

}  // namespace quarn
