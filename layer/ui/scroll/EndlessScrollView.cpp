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

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

int EndlessScrollView::cellsPerLine(const char* operation) const {
    const bool v = vertical(Direction);
    const int n = v ? ColumnCount : RowCount;
    if (n < 1) {
        throw std::invalid_argument(std::string("EndlessScrollView.") + operation + ": " +
                                    (v ? "ColumnCount" : "RowCount") + " must be at least 1 in " +
                                    (v ? "vertical" : "horizontal") + " mode (it is " + std::to_string(n) + ")");
    }
    return n;
}

rt::UiRect& EndlessScrollView::content() const {
    rt::UiRect* c = contentUiRect.get();
    if (!c) throw rt::EngineError("EndlessScrollView: call Init before SetContentSize and CheckSetMaskRect (the content is not set)");
    return *c;
}

void EndlessScrollView::Init() {
    rt::UiRect* own = getComponent<rt::UiRect>();
    if (!own) throw rt::EngineError("EndlessScrollView.Init: the object \"" + owner().name() + "\" has no UiRect; put the component on the scroll view's content");
    contentUiRect = own;
    if (!viewportScroll) {
        throw rt::EngineError(std::string("EndlessScrollView.Init: ") + kViewportField +
                              " is not set; give it the scroll view whose rect is the viewport");
    }
    rt::UiRect* view = viewportScroll->getComponent<rt::UiRect>();
    if (!view) throw rt::EngineError("EndlessScrollView.Init: the scroll view's object has no UiRect");
    scrollRectSize = view->rect().size();

    const int lines = cellsPerLine("Init");
    const bool v = vertical(Direction);
    const float extent = v ? CellSize.y + SpacingSize.y : CellSize.x + SpacingSize.x;
    if (!(extent > 0.0f)) {
        throw std::invalid_argument(std::string("EndlessScrollView.Init: ") +
                                    (v ? "CellSize.y + SpacingSize.y" : "CellSize.x + SpacingSize.x") +
                                    " must be greater than 0 (it is " + number(extent) + ")");
    }
    const float viewLength = v ? scrollRectSize.y : scrollRectSize.x;
    maxCount = detail::saturatingMultiply(rt::ceilToInt(viewLength / extent + 1.0f), lines);
}

void EndlessScrollView::UpdateCellPosition(rt::SceneObject& go, int index) {
    const float strideX = CellSize.x + SpacingSize.x;
    const float strideY = CellSize.y + SpacingSize.y;
    const int n = cellsPerLine("UpdateCellPosition");
    // Integer division truncates and the remainder keeps the dividend's sign.
    if (vertical(Direction)) {
        const int column = index % n, row = index / n;
        updatePos_ = {float(column) * strideX, -CellSize.y - float(row) * strideY};
    } else {
        const int column = index / n, row = index % n;
        updatePos_ = {float(column) * strideX, -float(row) * strideY};
    }
    rt::UiRect* cell = go.getComponent<rt::UiRect>();
    if (!cell) {
        throw std::invalid_argument("EndlessScrollView.UpdateCellPosition: the cell \"" + go.name() +
                                    "\" has no UiRect; cells must be UI objects");
    }
    cell->setAnchoredPosition(updatePos_);
    cell->setSizeDelta(CellSize);
}

void EndlessScrollView::SetContentSize(int count) {
    rt::UiRect& c = content();
    const int n = cellsPerLine("SetContentSize");
    const float lines = std::ceil(float(count) / float(n));
    const rt::Vector2 size = c.sizeDelta();
    if (vertical(Direction)) {
        const float extent = lines * (CellSize.y + SpacingSize.y);
        if (size.y == extent) return;
        c.setSizeDelta({size.x, extent});
        maskRect.x = 0.0f;
        maskRect.y = -scrollRectSize.y - c.anchoredPosition().y;
    } else {
        const float extent = lines * (CellSize.x + SpacingSize.x);
        if (size.x == extent) return;
        c.setSizeDelta({extent, size.y});
        maskRect.x = -c.anchoredPosition().x;
        maskRect.y = 0.0f;
    }
    maskRect.width = scrollRectSize.x;
    maskRect.height = scrollRectSize.y;
}

bool EndlessScrollView::CheckSetMaskRect() {
    rt::UiRect& c = content();
    const float oldX = maskRect.x, oldY = maskRect.y;
    if (vertical(Direction)) {
        maskRect.y = -scrollRectSize.y - c.anchoredPosition().y;
    } else {
        maskRect.x = -c.anchoredPosition().x;
    }
    return std::fabs(oldX - maskRect.x) > 0.5f || std::fabs(oldY - maskRect.y) > 0.5f;
}

void EndlessScrollView::onDestroy() { itemPrefab.reset(); }

}  // namespace quarn
