#pragma once
// The recycling a game does on top of EndlessScrollView, written in C++ for the tests and the benchmark (the
// example game does the same in Lua): a fixed pool of maxCount cells made from the template, where entry e is
// always shown by cell e mod maxCount. When the visible window moves, only the cells whose entry changed are
// refilled and placed, so a cell whose entry stays in view is left alone.

#include <cstdio>
#include <vector>

#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn::test {

class RecyclingDriver {
public:
    // `cellTemplate` carries an ItemBase and a TextLabel somewhere below it.
    RecyclingDriver(EndlessScrollView& view, rt::SceneObject& cellTemplate, int entries)
        : view_(view), entries_(entries) {
        view_.init();
        view_.setContentSize(entries_);
        rt::SceneObject& content = view_.owner();
        for (int i = 0; i < view_.maxCount; ++i) {
            rt::SceneObject* cell = rt::SceneObject::copy(cellTemplate, &content);
            cell->setActive(false);
            view_.items.emplace_back(cell->getComponent<ItemBase>());
            labels_.push_back(cell->getComponentInChildren<rt::TextLabel>(true));
        }
        shown_.assign(std::size_t(view_.maxCount), -1);
        fill();
    }

    // Once per frame: refills the cells when the window moved. Returns how many cells were refilled.
    int update() { return view_.checkSetMaskRect() ? fill() : 0; }

    // Shows another number of entries (the data changed): the content is sized again and the cells refilled.
    void setEntryCount(int entries) {
        entries_ = entries;
        view_.setContentSize(entries_);
        view_.checkSetMaskRect();
        fill();
    }
    int entryCount() const noexcept { return entries_; }

    // The first entry of the visible window.
    int firstVisible() const {
        const bool vertical = view_.direction == ScrollDirection::Vertical;
        const float stride = vertical ? view_.cellSize.y + view_.spacingSize.y : view_.cellSize.x + view_.spacingSize.x;
        // Vertical: the window's top edge is at −(content y); horizontal: its left edge is at −(content x).
        const float along = vertical ? -(view_.maskRect.y + view_.maskRect.height) : view_.maskRect.x;
        const int line = rt::floorToInt(along / stride);
        const int perLine = vertical ? view_.columnCount : view_.rowCount;
        return line < 0 ? 0 : line * perLine;
    }
    // The entry cell `slot` shows, or -1.
    int shownBy(int slot) const { return shown_[std::size_t(slot)]; }
    int poolSize() const { return int(shown_.size()); }
    EndlessScrollView& view() const { return view_; }

private:
    int fill() {
        const int pool = int(shown_.size());
        const int first = firstVisible();
        int refilled = 0;
        for (int slot = 0; slot < pool; ++slot) {
            // The entry of the window that this slot shows: the one in first .. first + pool with e mod pool = slot.
            int e = first + ((slot - first % pool) + pool) % pool;
            if (e >= entries_) e = -1;
            if (shown_[std::size_t(slot)] == e) continue;
            rt::SceneObject& cell = view_.items[std::size_t(slot)]->owner();
            shown_[std::size_t(slot)] = e;
            ++refilled;
            if (e < 0) {
                cell.setActive(false);
                continue;
            }
            char text[24];
            const int n = std::snprintf(text, sizeof text, "entry %d", e);
            labels_[std::size_t(slot)]->setText(std::string_view(text, std::size_t(n)));
            view_.updateCellPosition(cell, e);
            cell.setActive(true);
        }
        return refilled;
    }

    EndlessScrollView& view_;
    int entries_;
    std::vector<rt::TextLabel*> labels_;
    std::vector<int> shown_;
};

}  // namespace quarn::test
