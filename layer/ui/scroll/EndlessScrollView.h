#pragma once
// The layout half of a long scrolling grid shown with a small, fixed pool of reused cells. It sits on the
// content object of a ScrollView and works out how many cells the pool needs (init), sizes the content for a
// number of entries (setContentSize), places a cell for an entry index (updateCellPosition) and tells when the
// visible window has moved enough for cells to be reassigned (checkSetMaskRect). Creating, recycling and
// filling the cells is the caller's work; the public lists `items` and `data` are kept for it.
//
// Geometry, with cell size (cw, ch), spacing (sx, sy), C columns (vertical) or R rows (horizontal):
//   vertical:   entry i sits at (col·(cw+sx), −ch − row·(ch+sy)) with col = i mod C, row = i div C
//   horizontal: entry i sits at (col·(cw+sx), −row·(ch+sy))      with col = i div R, row = i mod R
// Only anchored positions and size deltas are set; anchors and pivots come with the content and the template.
// The visible window `maskRect` is in the content's coordinates: vertical y = −viewHeight − content y,
// horizontal x = −content x.
//
// Per frame (checkSetMaskRect, updateCellPosition) nothing is allocated and nothing depends on the number of
// entries. Main thread only.

#include <vector>

#include "layer/ui/scroll/ScrollDirection.h"
#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/script/ScriptTableRef.h"

namespace quarn::rt {
class ScrollView;
class UiRect;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class ItemBase;

class EndlessScrollView : public rt::Component {
    QUARN_OBJECT(EndlessScrollView, rt::Component)
public:
    // The names scripts and scene files know members by, shared by the registration and the error messages.
    static constexpr const char* kViewportField = "ScrollRect";
    static constexpr const char* kCellSizeField = "CellSize";
    static constexpr const char* kSpacingSizeField = "SpacingSize";
    static constexpr const char* kColumnCountField = "ColumnCount";
    static constexpr const char* kRowCountField = "RowCount";
    static constexpr const char* kInitMethod = "Init";
    static constexpr const char* kUpdateCellPositionMethod = "UpdateCellPosition";
    static constexpr const char* kSetContentSizeMethod = "SetContentSize";
    static constexpr const char* kCheckSetMaskRectMethod = "CheckSetMaskRect";

    EndlessScrollView() = default;

    // --- settings (scene values, scripts may change them)
    ScrollDirection direction = ScrollDirection::Vertical;
    rt::Vector2 cellSize;     // width and height given to every cell
    rt::Vector2 spacingSize;  // x between columns, y between rows
    // The scroll view whose own rect is the viewport; scripts and scene files know the field by kViewportField.
    rt::Ref<rt::ScrollView> viewportScroll;
    rt::Ref<rt::SceneObject> itemPrefab;  // the cell template for the caller; dropped on destruction
    int columnCount = 0;  // cells per row, vertical mode
    int rowCount = 0;     // cells per column, horizontal mode

    // --- worked out by init
    int maxCount = 0;                     // pool size: one row (column) more than fits, rounded up, × cells per row
    rt::Ref<rt::UiRect> contentUiRect;    // this object's own UiRect
    rt::Vector2 scrollRectSize;           // viewport width and height
    rt::Rect maskRect;                    // the visible window in content coordinates

    // --- the caller's own state; the component never reads these
    std::vector<rt::Ref<ItemBase>> items;
    rt::ScriptTableRef data;
    bool isInit = false;

    // Reads the content and the viewport size and works out maxCount. Throws when the viewport scroll view is not set, when
    // this object has no UiRect, or when the cells per row (column) or the cell extent along the growth
    // direction is not positive.
    void init();
    // Places and sizes `go` for entry `index` (0-based). Throws std::invalid_argument when `go` has no UiRect
    // (updatePos is already set then) or the cells per row (column) are fewer than 1.
    void updateCellPosition(rt::SceneObject& go, int index);
    // Sizes the content for `count` entries and resets the visible window, unless the content already has
    // exactly that extent (then nothing changes, the window included). Needs init.
    void setContentSize(int count);
    // Moves the visible window to the content's current position; true if it moved by more than 0.5 units on
    // either axis. Needs init.
    bool checkSetMaskRect();

    // The anchored position the last updateCellPosition worked out.
    rt::Vector2 updatePosition() const noexcept { return updatePos_; }

    void onDestroy() override;

private:
    rt::UiRect& content() const;
    int cellsPerLine(const char* operation) const;

    rt::Vector2 updatePos_;
};

}  // namespace quarn
