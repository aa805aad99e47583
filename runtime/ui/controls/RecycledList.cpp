/*
 * Shows a long list through a few reused row objects, placed from a tree of each entry's height
 * plus spacing. Each late update makes the pool once it can, moves the content to make up for
 * changed heights, binds rows to the entries in view, then sizes the content and positions the
 * rows. A version counter ties these steps together: changed heights or spacing raise it, and
 * sizing and positioning skip what is already done for the current version. Binding can itself
 * change heights, so placing repeats until the version holds still or the passes run out.
 */
#include "runtime/ui/controls/RecycledList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/LayoutSizes.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

namespace {

// Enough rows for any view; a pool worked out larger than this means heights near 0, where more rows would not
// fill the view either.
constexpr int kMaxAutoPool = 200;
constexpr int kMaxPool = 1000;
constexpr int kMaxItems = 10'000'000;
// Binding rows may measure new heights, which moves the rows in view; a few rounds settle any real list.
constexpr int kMaxPlacePasses = 8;

// NaN and infinity are refused along with negatives, because a single such height would spoil
// every running sum that includes it.
void checkHeight(float height, const char* member) {
    if (!std::isfinite(height) || height < 0.0f) {
        throw std::invalid_argument(std::string(member) + ": a height must be a finite number of at least 0, got " +
                                    std::to_string(height));
    }
}

}  // namespace

RecycledList::RecycledList() { setHorizontal(false); }

// Only the settings are copied. state_ is left out, so the copy starts without pool or heights,
// and onEnable fills in the heights.
RecycledList::RecycledList(const RecycledList& other)
    : ScrollView(other),
      itemCount_(other.itemCount_),
      rowTemplate_(other.rowTemplate_),
      poolSize_(other.poolSize_),
      spacing_(other.spacing_),
      estimatedHeight_(other.estimatedHeight_),
      heightFunction_(other.heightFunction_),
      onBindRow_(other.onBindRow_) {}

RecycledList::~RecycledList() = default;

// --- settings --------------------------------------------------------------------------------------------------

void RecycledList::refuseWhileBinding(const char* member) const {
    if (state_.value.binding) {
        throw EngineError(std::string(member) + ": not from inside onBindRow (the rows are being laid out); change "
                          "it before or after the frame's binding");
    }
}

void RecycledList::setItemCount(int count) {
    refuseWhileBinding("itemCount");
    if (count < 0 || count > kMaxItems) {
        throw std::invalid_argument("itemCount: the count must be from 0 to " + std::to_string(kMaxItems) + ", got " +
                                    std::to_string(count));
    }
    itemCount_ = count;
    // The heights come first: the content height and scroll limit used below are read from the new
    // tree.
    rebuildHeights();
    State& s = state_.value;
    s.firstShown = -1;
    s.shownCount = 0;
    for (Row& r : s.pool) r.index = -1;  // every row is bound again
    if (content()) {
        sizeContent();
        const double end = std::max(0.0, contentHeight() - viewHeight());
        if (scrollOffset() > end) setScrollOffset(end);
    }
    // A new count is a new list: it is shown from where the view is, not kept at the old rows.
    s.laidOffset = scrollOffset();
    s.laidVersion = s.version;
}

SceneObject* RecycledList::rowTemplate() const { return rowTemplate_.get(); }

void RecycledList::setRowTemplate(SceneObject* row) {
    // Rows are copies of the template, so another one could not reach rows already made; setting
    // the same one again is accepted.
    if (state_.value.poolMade && row != rowTemplate_.get()) {
        throw EngineError("rowTemplate: the pool of rows is made already; set the template before the first frame");
    }
    rowTemplate_ = row;
    // Without a height function the template's height may be the estimate, so the entries are
    // worked out again.
    if (!heightFunction_) rebuildHeights();
}

void RecycledList::setPoolSize(int rows) {
    if (rows < 0 || rows > kMaxPool) {
        throw std::invalid_argument("poolSize: the size must be from 0 to " + std::to_string(kMaxPool) + ", got " +
                                    std::to_string(rows));
    }
    if (state_.value.poolMade && rows != poolSize_) {
        throw EngineError("poolSize: the pool of rows is made already; set its size before the first frame");
    }
    poolSize_ = rows;
}

void RecycledList::setSpacing(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        throw std::invalid_argument("spacing: the spacing must be a finite number of at least 0");
    }
    if (value == spacing_) return;
    spacing_ = value;
    State& s = state_.value;
    // The tree stores height plus spacing, so every entry has to be written again, while heights
    // keeps the bare values.
    for (std::size_t i = 0; i < s.heights.size(); ++i) s.tree.set(i, double(s.heights[i]) + spacing_);
    ++s.version;
}

void RecycledList::setEstimatedHeight(float value) {
    checkHeight(value, "estimatedHeight");
    estimatedHeight_ = value;
    // With a height function every entry already has a real height, and the estimate goes unused.
    if (!heightFunction_) {
        // Entries not measured yet take the new estimate.
        State& s = state_.value;
        const float h = defaultHeight();
        for (std::size_t i = 0; i < s.heights.size(); ++i) {
            if (!s.measured[i]) storeHeight(int(i), h);
        }
    }
}

void RecycledList::setHeightFunction(HeightFunction fn) {
    refuseWhileBinding("SetHeightFunction");
    heightFunction_ = std::move(fn);
    rebuildHeights();
    for (Row& r : state_.value.pool) r.index = -1;
}

float RecycledList::templateHeight() const {
    SceneObject* t = rowTemplate_.get();
    if (!t) return 0.0f;
    UiRect* r = t->getComponent<UiRect>();
    return r ? r->rect().height : 0.0f;
}

float RecycledList::defaultHeight() const { return estimatedHeight_ > 0.0f ? estimatedHeight_ : templateHeight(); }

// Starts all entries afresh: those given by the height function count as measured, so bindRow
// leaves them alone, and the others hold the estimate until their row is first bound.
void RecycledList::rebuildHeights() {
    State& s = state_.value;
    const auto n = static_cast<std::size_t>(itemCount_);
    s.heights.assign(n, 0.0f);
    s.measured.assign(n, 0);
    const float estimate = defaultHeight();
    for (std::size_t i = 0; i < n; ++i) {
        float h = estimate;
        if (heightFunction_) {
            h = heightFunction_(int(i));
            checkHeight(h, "heightFunction");
            s.measured[i] = 1;
        }
        s.heights[i] = h;
    }
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = double(s.heights[i]) + spacing_;
    s.tree.assign(values);
    ++s.version;
}

void RecycledList::storeHeight(int index, float height) {
    State& s = state_.value;
    const auto i = static_cast<std::size_t>(index);
    // An equal height must not raise the version, or the placing loops would take it for a change
    // and run another pass.
    if (s.heights[i] == height) return;
    s.heights[i] = height;
    s.tree.set(i, double(height) + spacing_);
    ++s.version;
}

// --- entries ---------------------------------------------------------------------------------------------------

void RecycledList::checkIndex(int index, const char* member) const {
    if (index < 0 || index >= itemCount_) {
        throw std::out_of_range(std::string(member) + ": index " + std::to_string(index) + " is outside the list (" +
                                std::to_string(itemCount_) + " entries)");
    }
}

float RecycledList::itemHeight(int index) const {
    checkIndex(index, "ItemHeight");
    return state_.value.heights[static_cast<std::size_t>(index)];
}

void RecycledList::setItemHeight(int index, float height) {
    checkIndex(index, "SetItemHeight");
    checkHeight(height, "SetItemHeight");
    // Marked even if the height stays the same, so that a later bind does not replace it with the
    // row's preferred height.
    state_.value.measured[static_cast<std::size_t>(index)] = 1;
    storeHeight(index, height);
}

void RecycledList::refreshItem(int index) {
    checkIndex(index, "RefreshItem");
    State& s = state_.value;
    if (heightFunction_) {
        const float h = heightFunction_(index);
        checkHeight(h, "heightFunction");
        storeHeight(index, h);
    } else {
        s.measured[static_cast<std::size_t>(index)] = 0;
    }
    if (!s.pool.empty()) {
        // An entry can only ever be shown by the row at index modulo pool size, so one row is
        // checked, and it is reset only if it holds this entry now.
        Row& r = s.pool[static_cast<std::size_t>(index) % s.pool.size()];
        if (r.index == index) r.index = -1;
    }
}

void RecycledList::refreshRows() {
    for (Row& r : state_.value.pool) r.index = -1;
}

double RecycledList::itemTop(int index) const {
    checkIndex(index, "ItemTop");
    return state_.value.tree.prefix(static_cast<std::size_t>(index));
}

double RecycledList::contentHeight() const {
    // The total carries a spacing after the last entry too, which is taken off: three entries of
    // 40 with spacing 10 sum to 150 and give 140.
    return itemCount_ > 0 ? std::max(0.0, state_.value.tree.total() - spacing_) : 0.0;
}

int RecycledList::indexAt(double offset) const {
    if (itemCount_ == 0) return -1;
    return static_cast<int>(state_.value.tree.indexAt(offset));
}

SceneObject* RecycledList::rowFor(int index) const {
    const State& s = state_.value;
    // Row objects outside the shown window are put away or hold another entry, so the window is
    // checked before the row is looked up.
    if (s.firstShown < 0 || index < s.firstShown || index >= s.firstShown + s.shownCount) return nullptr;
    return s.pool[static_cast<std::size_t>(index) % s.pool.size()].object.get();
}

// --- scrolling -------------------------------------------------------------------------------------------------

double RecycledList::scrollOffset() const {
    UiRect* c = content();
    // The content hangs from the view's top edge, so moving it up by y shows what lies y below its
    // top.
    return c ? double(c->anchoredPosition().y) : 0.0;
}

void RecycledList::setScrollOffset(double offset) {
    UiRect* c = content();
    if (!c) return;
    Vector2 p = c->anchoredPosition();
    p.y = float(offset);
    setContentAnchoredPosition(p);
}

double RecycledList::viewHeight() const {
    UiRect* v = viewRect();
    return v ? double(v->rect().height) : 0.0;
}

void RecycledList::scrollToIndex(int index) {
    checkIndex(index, "ScrollToIndex");
    refuseWhileBinding("ScrollToIndex");
    if (!content()) throw EngineError("ScrollToIndex: the list has no content rect");
    stopMovement();
    ensurePool();
    State& s = state_.value;
    // Binding at the target may measure new heights, which shifts the entry's top and the scroll
    // limit, so both are worked out again until a pass changes nothing. With 100 entries of 50, no
    // spacing and a view of 300, entry 98 starts at 4900 but the offset stops at 4700.
    for (int pass = 0; pass < kMaxPlacePasses; ++pass) {
        sizeContent();
        const double end = std::max(0.0, contentHeight() - viewHeight());
        setScrollOffset(std::clamp(itemTop(index), 0.0, end));
        const std::uint64_t before = s.version;
        placeRows();
        if (s.version == before) break;
    }
    sizeContent();
    layRows();
}

// --- rows ------------------------------------------------------------------------------------------------------

void RecycledList::ensurePool() {
    State& s = state_.value;
    if (s.poolMade) return;
    UiRect* c = content();
    SceneObject* t = rowTemplate_.get();
    const double vh = viewHeight();
    // Without content, a template or a view height the pool stays unmade, and the next late update
    // tries again.
    if (!c || !t || vh <= 0.0) return;
    hangContent(*c);
    int rows = poolSize_;
    if (rows == 0) {
        // The function's heights are all known; measured rows can only be guessed from the estimate.
        float smallest = heightFunction_ && !s.heights.empty() ? s.heights[0] : defaultHeight();
        if (heightFunction_) {
            for (float h : s.heights) smallest = std::min(smallest, h);
        }
        // Two extra rows cover entries cut off at the view's edges: a view of 300 with smallest
        // height 40 and spacing 10 gives 6 + 2 = 8 rows. A smallest height of 0 takes the limit
        // instead of dividing by zero.
        const double fit = smallest > 0.0f ? std::ceil(vh / (double(smallest) + spacing_)) + 2.0 : kMaxAutoPool;
        rows = int(std::min<double>(fit, kMaxAutoPool));
    }
    s.pool.resize(static_cast<std::size_t>(rows));
    for (Row& r : s.pool) {
        SceneObject* o = SceneObject::copy(*t, c->sceneObject());
        // Copies stay inactive until bindRow gives them an entry.
        o->setActive(false);
        UiRect& rr = UiRect::of(*o);
        // Anchored to the content's top edge with the pivot at the row's own top, a row needs only
        // minus its entry's top as its position.
        rr.setAnchorMin({0.0f, 1.0f});
        rr.setAnchorMax({1.0f, 1.0f});
        rr.setPivot({0.5f, 1.0f});
        r.object = o;
        r.index = -1;
    }
    s.poolMade = true;
    ++s.version;
}

void RecycledList::hangContent(UiRect& c) {
    const Vector2 top(0.0f, 1.0f), topRight(1.0f, 1.0f), pivot(0.5f, 1.0f);
    if (c.anchorMin() == top && c.anchorMax() == topRight && c.pivot() == pivot) return;
    // The content hangs from the view's top edge and spans its width; it starts at the top (a rect keeps its
    // place when its anchors change, so the position is set afresh).
    c.setAnchorMin(top);
    c.setAnchorMax(topRight);
    c.setPivot(pivot);
    c.setAnchoredPosition({0.0f, 0.0f});
    // Versions start at 1 and only rise, so 0 never matches and sizeContent writes the size again.
    state_.value.sizedVersion = 0;
}

void RecycledList::sizeContent() {
    State& s = state_.value;
    UiRect* c = content();
    if (!c) return;
    hangContent(*c);
    if (s.sizedVersion == s.version) return;
    c->setSizeDelta({0.0f, float(contentHeight())});
    s.sizedVersion = s.version;
    updateBounds();
}

void RecycledList::bindRow(Row& row, int index) {
    State& s = state_.value;
    row.index = index;
    // 0 matches no version, so layRows positions this row even when no height has changed.
    row.placed = 0;
    SceneObject* o = row.object.get();
    if (!o) return;
    if (!o->activeSelf()) o->setActive(true);
    UiRect& r = UiRect::of(*o);
    // Measured rows are bound at the width they will have; the height follows their content.
    r.setSizeDelta({0.0f, s.heights[static_cast<std::size_t>(index)]});
    if (onBindRow_) {
        s.binding = true;
        // Clears the flag when the callback throws as well; otherwise every later setItemCount or
        // scrollToIndex would be refused.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{s.binding};
        onBindRow_(o, index);
    }
    const auto i = static_cast<std::size_t>(index);
    // The row is looked up again because the callback ran in between. An entry whose height the
    // callback set is marked measured and skipped here.
    if (!heightFunction_ && !s.measured[i] && row.object.get()) {
        // Marked before reading, so a row reporting 0 or a non-finite height keeps its current
        // height and is not measured on each bind.
        s.measured[i] = 1;
        const float h = LayoutSizes::of(*o, RectAxis::Vertical).preferred;
        if (h > 0.0f && std::isfinite(h)) storeHeight(index, h);
    }
}

bool RecycledList::placeRows() {
    State& s = state_.value;
    const int n = itemCount_;
    const int pool = static_cast<int>(s.pool.size());
    const std::uint64_t before = s.version;
    int first = -1, count = 0;
    if (n > 0 && pool > 0) {
        const double y = scrollOffset();
        const double bottom = y + viewHeight();
        // The offset can be negative while the content is pulled below its top; the list then
        // starts at entry 0.
        first = static_cast<int>(s.tree.indexAt(std::max(0.0, y)));
        double top = s.tree.prefix(static_cast<std::size_t>(first));
        // At least one row is placed even if the view has no height. The window never exceeds the
        // pool, so no two entries in it share a row: with 8 rows, entries 5 to 12 use rows 5, 6,
        // 7, 0, 1, 2, 3, 4, and scrolling on by one rebinds only row 5.
        for (int i = first; i < n && count < pool && (count == 0 || top < bottom); ++i, ++count) {
            Row& r = s.pool[static_cast<std::size_t>(i % pool)];
            if (r.index != i) bindRow(r, i);
            // Read after bindRow, so a height measured just now already decides whether another
            // row is needed.
            top += s.tree.value(static_cast<std::size_t>(i));
        }
    }
    // Rows outside the window are put away.
    for (int k = 0; k < pool; ++k) {
        Row& r = s.pool[static_cast<std::size_t>(k)];
        // Forgetting the entry makes the row bind again when it returns. With nothing to show,
        // first is -1 and count 0, so every row is put away.
        if (r.index < 0 || r.index < first || r.index >= first + count) {
            r.index = -1;
            if (SceneObject* o = r.object.get(); o && o->activeSelf()) o->setActive(false);
        }
    }
    s.firstShown = count > 0 ? first : -1;
    s.shownCount = count;
    return s.version == before;
}

void RecycledList::layRows() {
    State& s = state_.value;
    if (s.firstShown < 0) {
        s.laidOffset = scrollOffset();
        s.laidVersion = s.version;
        return;
    }
    const int pool = static_cast<int>(s.pool.size());
    double top = s.tree.prefix(static_cast<std::size_t>(s.firstShown));
    for (int i = s.firstShown; i < s.firstShown + s.shownCount; ++i) {
        Row& r = s.pool[static_cast<std::size_t>(i % pool)];
        // Plain scrolling moves the rows along with the content, so only newly bound rows or a
        // changed version need writing.
        if (r.placed != s.version) {
            if (SceneObject* o = r.object.get()) {
                UiRect& rect = UiRect::of(*o);
                rect.setSizeDelta({0.0f, s.heights[static_cast<std::size_t>(i)]});
                rect.setAnchoredPosition({0.0f, float(-top)});
            }
            r.placed = s.version;
        }
        top += s.tree.value(static_cast<std::size_t>(i));
    }
    const double y = scrollOffset();
    // Remembers which entry is at the view's top and how far into it the view starts, for
    // onLateUpdate to restore after heights change.
    s.anchorIndex = s.firstShown;
    s.anchorOffset = y - s.tree.prefix(static_cast<std::size_t>(s.firstShown));
    s.laidOffset = y;
    s.laidVersion = s.version;
}

void RecycledList::onEnable() {
    ScrollView::onEnable();
    // Covers a list whose count was taken over without heights, such as a copy.
    if (!state_.value.poolMade && static_cast<int>(state_.value.heights.size()) != itemCount_) rebuildHeights();
}

void RecycledList::onLateUpdate() {
    // The scroll view moves the content first, so the rows are placed for this frame's offset.
    ScrollView::onLateUpdate();
    if (!isActive()) return;
    ensurePool();
    State& s = state_.value;
    if (!s.poolMade) return;
    // What the scroll view moved since the rows were last laid, to be kept when heights change under it.
    const double moved = scrollOffset() - s.laidOffset;
    for (int pass = 0; pass < kMaxPlacePasses; ++pass) {
        if (s.version != s.laidVersion && s.firstShown >= 0 && s.anchorIndex < itemCount_) {
            // Heights above the view changed: the rows on screen stay where they were.
            const double keep = s.tree.prefix(static_cast<std::size_t>(s.anchorIndex)) + s.anchorOffset + moved;
            const double y = scrollOffset();
            if (keep != y) shiftContent({0.0f, float(keep - y)});
        }
        if (placeRows()) break;
    }
    // Sizing waits until the heights have settled, and layRows comes last so that it records the
    // final offset and version for the next frame.
    sizeContent();
    layRows();
}

}  // namespace quarn::rt
