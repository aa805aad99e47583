/*
 * Turns entry indices into cell positions and the content's scroll offset into a visible window,
 * without creating or choosing cells itself. init comes first: it records the content rect and
 * viewport size that setContentSize and checkSetMaskRect work from, and derives the pool size. The
 * direction picks which axis grows and whether the column or the row count divides the index. The
 * settings are read again on each call, so a change made after init reaches later placements,
 * while maxCount and scrollRectSize stay as init left them.
 */
#include "layer/ui/scroll/EndlessScrollView.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "layer/ui/scroll/ItemBase.h"
#include "layer/ui/scroll/internal/IntArithmetic.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn {

namespace {

bool vertical(ScrollDirection d) { return d == ScrollDirection::Vertical; }

// "EndlessScrollView.<method>: ", the start of an error message.
std::string inMethod(const char* method) { return std::string("EndlessScrollView.") + method + ": "; }

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

// Checked on every use because the count is a public field that can change after init; a 0 would
// otherwise end up as an integer division by zero in updateCellPosition.
int EndlessScrollView::cellsPerLine(const char* operation) const {
    const bool v = vertical(direction);
    const int n = v ? columnCount : rowCount;
    if (n < 1) {
        throw std::invalid_argument(inMethod(operation) + (v ? kColumnCountField : kRowCountField) +
                                    " must be at least 1 in " + (v ? "vertical" : "horizontal") + " mode (it is " +
                                    std::to_string(n) + ")");
    }
    return n;
}

rt::UiRect& EndlessScrollView::content() const {
    rt::UiRect* c = contentUiRect.get();
    if (!c) {
        throw rt::EngineError(std::string("EndlessScrollView: call ") + kInitMethod + " before " +
                              kSetContentSizeMethod + " and " + kCheckSetMaskRectMethod + " (the content is not set)");
    }
    return *c;
}

void EndlessScrollView::init() {
    rt::UiRect* own = getComponent<rt::UiRect>();
    if (!own) {
        throw rt::EngineError(inMethod(kInitMethod) + "the object \"" + owner().name() +
                              "\" has no UiRect; put the component on the scroll view's content");
    }
    contentUiRect = own;
    if (!viewportScroll) {
        throw rt::EngineError(inMethod(kInitMethod) + kViewportField +
                              " is not set; give it the scroll view whose rect is the viewport");
    }
    rt::UiRect* view = viewportScroll->getComponent<rt::UiRect>();
    if (!view) throw rt::EngineError(inMethod(kInitMethod) + "the scroll view's object has no UiRect");
    scrollRectSize = view->rect().size();

    const int lines = cellsPerLine(kInitMethod);
    const bool v = vertical(direction);
    const float extent = v ? cellSize.y + spacingSize.y : cellSize.x + spacingSize.x;
    // Written as a negated comparison so that a NaN extent is rejected too; the division below
    // needs a positive extent.
    if (!(extent > 0.0f)) {
        const char* axis = v ? ".y" : ".x";
        throw std::invalid_argument(inMethod(kInitMethod) + kCellSizeField + axis + " + " + kSpacingSizeField + axis +
                                    " must be greater than 0 (it is " + number(extent) + ")");
    }
    const float viewLength = v ? scrollRectSize.y : scrollRectSize.x;
    // The extra line covers the moment when one line is partly scrolled out and another partly in:
    // a 450 high view with 100 high lines gives ceil(5.5) = 6 lines, and with 3 columns a pool of
    // 18.
    maxCount = detail::saturatingMultiply(rt::ceilToInt(viewLength / extent + 1.0f), lines);
}

void EndlessScrollView::updateCellPosition(rt::SceneObject& go, int index) {
    const float strideX = cellSize.x + spacingSize.x;
    const float strideY = cellSize.y + spacingSize.y;
    const int n = cellsPerLine(kUpdateCellPositionMethod);
    // Integer division truncates and the remainder keeps the dividend's sign.
    if (vertical(direction)) {
        const int column = index % n, row = index / n;
        // Index 7 with 3 columns, 100 x 50 cells and spacing 10 is column 1, row 2, so the
        // position is (110, -170).
        updatePos_ = {float(column) * strideX, -cellSize.y - float(row) * strideY};
    } else {
        const int column = index / n, row = index % n;
        // With 3 rows and the same sizes, index 7 is column 2, row 1, at (220, -60).
        updatePos_ = {float(column) * strideX, -float(row) * strideY};
    }
    rt::UiRect* cell = go.getComponent<rt::UiRect>();
    if (!cell) {
        throw std::invalid_argument(inMethod(kUpdateCellPositionMethod) + "the cell \"" + go.name() +
                                    "\" has no UiRect; cells must be UI objects");
    }
    cell->setAnchoredPosition(updatePos_);
    cell->setSizeDelta(cellSize);
}

void EndlessScrollView::setContentSize(int count) {
    rt::UiRect& c = content();
    const int n = cellsPerLine(kSetContentSizeMethod);
    // The division is done in float so that a partly filled last line still counts: 10 entries at
    // 3 per line need 4 lines.
    const float lines = std::ceil(float(count) / float(n));
    const rt::Vector2 size = c.sizeDelta();
    if (vertical(direction)) {
        const float extent = lines * (cellSize.y + spacingSize.y);
        if (size.y == extent) return;
        c.setSizeDelta({size.x, extent});
        maskRect.x = 0.0f;
        // A 500 high view with the content at y = 120 gives -620, so the window spans -620 to -120
        // in the content.
        maskRect.y = -scrollRectSize.y - c.anchoredPosition().y;
    } else {
        const float extent = lines * (cellSize.x + spacingSize.x);
        if (size.x == extent) return;
        c.setSizeDelta({extent, size.y});
        maskRect.x = -c.anchoredPosition().x;
        maskRect.y = 0.0f;
    }
    maskRect.width = scrollRectSize.x;
    maskRect.height = scrollRectSize.y;
}

bool EndlessScrollView::checkSetMaskRect() {
    rt::UiRect& c = content();
    const float oldX = maskRect.x, oldY = maskRect.y;
    if (vertical(direction)) {
        maskRect.y = -scrollRectSize.y - c.anchoredPosition().y;
    } else {
        maskRect.x = -c.anchoredPosition().x;
    }
    // The new window is already stored whatever the result, so the distance is measured from the
    // previous call or the last resize.
    return std::fabs(oldX - maskRect.x) > 0.5f || std::fabs(oldY - maskRect.y) > 0.5f;
}

void EndlessScrollView::onDestroy() { itemPrefab.reset(); }

}  // namespace quarn
