#pragma once
// A vertical scroll view over a long list of entries of different heights, shown with a small fixed pool of row
// objects that are reused as the list scrolls.
//
// Rows are copies of `rowTemplate`, made once under the content. The content is anchored to the view's top edge
// and is as tall as every entry and the spacing between them; entry i's top sits `itemTop(i)` below the
// content's top (the sum of the heights before it plus i spacings, kept in a Fenwick tree in double, so that
// finding the entry at a scroll offset and changing one height both take O(log n)). Each row is stretched across
// the content's width and given its entry's height.
//
// Heights come from `heightFunction` (asked for every entry when the count is set or the function changes), or,
// without one, are measured once from the row: the first time an entry is bound its row's preferred height
// (its layout group, text label or layout element) is read, and until then the entry counts as `estimatedHeight`
// tall (the template's height when that is 0). setItemHeight and refreshItem change one later. When entries
// above the view change height, the content moves with them so that the rows on screen stay where they are.
//
// Every frame (late update, after the scroll view has moved the content) the rows are laid over the entries in
// view: the first one found by binary search, then as many as the view needs, at most the pool. A row that moves
// to another entry is bound again (onBindRow(row, index), index from 0). A frame costs the same for 10 entries
// or a million and allocates nothing once the pool is made.
//
// From inside onBindRow the count, the height function and the scroll position cannot be changed (an error says
// so); heights can.
//
// scrollToIndex puts an entry's top at the view's top, or, near the end, scrolls as far as the content allows,
// so the last entry ends exactly at the view's bottom.

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/script/ScriptCallback.h"
#include "runtime/ui/controls/PrefixSumTree.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::rt {

class SceneObject;
class UiRect;

class RecycledList : public ScrollView {
    QUARN_OBJECT(RecycledList, ScrollView)
public:
    using HeightFunction = std::function<float(int index)>;
    using BindCallback = ScriptCallback<SceneObject*, int>;

    RecycledList();
    RecycledList(const RecycledList& other);
    ~RecycledList() override;

    // --- settings
    int itemCount() const noexcept { return itemCount_; }
    // Sets the number of entries (at least 0); asks the height function for every one, or forgets measured
    // heights. The scroll position is kept as far as the new content allows.
    void setItemCount(int count);
    SceneObject* rowTemplate() const;
    void setRowTemplate(SceneObject* row);
    // Rows in the pool; 0 works it out when the pool is made (the view's height over the smallest height known,
    // plus two). Fixed once the pool exists.
    int poolSize() const noexcept { return poolSize_; }
    void setPoolSize(int rows);
    // Space between neighbouring entries.
    float spacing() const noexcept { return spacing_; }
    void setSpacing(float value);
    // The height an entry counts as until it is measured; 0 takes the row template's height.
    float estimatedHeight() const noexcept { return estimatedHeight_; }
    void setEstimatedHeight(float value);
    void setHeightFunction(HeightFunction fn);
    bool hasHeightFunction() const noexcept { return static_cast<bool>(heightFunction_); }
    BindCallback& onBindRow() noexcept { return onBindRow_; }
    void setOnBindRow(BindCallback callback) { onBindRow_ = std::move(callback); }

    // --- entries
    float itemHeight(int index) const;
    // Throws for an index outside the list or a height below 0 or not finite.
    void setItemHeight(int index, float height);
    // Asks the height function again (or measures the row again when it is shown) and binds the row again.
    void refreshItem(int index);
    // Binds every row on screen again (the data behind them changed).
    void refreshRows();
    // The distance from the content's top to the entry's top.
    double itemTop(int index) const;
    double contentHeight() const;
    // The entry at `offset` below the content's top (clamped to the list); -1 for an empty list.
    int indexAt(double offset) const;
    // The first entry whose row is on screen (-1 when none), and how many rows are.
    int firstShownIndex() const noexcept { return state_.value.firstShown; }
    int shownCount() const noexcept { return state_.value.shownCount; }
    // The row showing the entry, or null when it is not on screen.
    SceneObject* rowFor(int index) const;
    // How far the view is scrolled: the distance from the content's top to the view's top.
    double scrollOffset() const;
    void scrollToIndex(int index);

    void onEnable() override;
    void onLateUpdate() override;

private:
    struct Row {
        Ref<SceneObject> object;
        int index = -1;
        std::uint64_t placed = 0;  // the height version the row was placed at
    };
    struct State {
        PrefixSumTree tree;           // height + spacing per entry
        std::vector<float> heights;   // the entries' heights
        std::vector<std::uint8_t> measured;
        std::vector<Row> pool;
        bool poolMade = false;
        bool binding = false;         // inside onBindRow
        std::uint64_t version = 1;    // bumped whenever a height or the spacing changes
        std::uint64_t sizedVersion = 0;
        int firstShown = -1;
        int shownCount = 0;
        int anchorIndex = 0;          // the entry at the view's top when the rows were laid, and how far into it
        double anchorOffset = 0.0;
        double laidOffset = 0.0;      // the scroll offset and height version the rows were laid at
        std::uint64_t laidVersion = 0;
    };

    void checkIndex(int index, const char* member) const;
    void refuseWhileBinding(const char* member) const;
    float templateHeight() const;
    float defaultHeight() const;
    void rebuildHeights();
    void storeHeight(int index, float height);
    void ensurePool();
    double viewHeight() const;
    void setScrollOffset(double offset);
    // Lays the rows over the entries in view; returns false when binding measured new heights (then the caller
    // places them again).
    bool placeRows();
    void layRows();
    void hangContent(UiRect& content);
    void sizeContent();
    void bindRow(Row& row, int index);

    int itemCount_ = 0;
    Ref<SceneObject> rowTemplate_;
    int poolSize_ = 0;
    float spacing_ = 0.0f;
    float estimatedHeight_ = 0.0f;
    HeightFunction heightFunction_;
    BindCallback onBindRow_;
    Transient<State> state_;
};

}  // namespace quarn::rt
