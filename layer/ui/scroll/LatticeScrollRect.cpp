/*
 * Turns free dragging into page steps. The base view handles the drag itself, onEndDrag picks a
 * page from where the content stopped, turnTo records it as the target and onUpdate glides there.
 * The page buttons reach turnTo through nextPage and lastPage, while setTargetItemIndex jumps
 * straight to its page. dragging_ and gliding_ together decide whether onUpdate may move the
 * content. Positions are multiples of itemWidth_, so the width has to be known before the content
 * is sized or a page is targeted.
 */
#include "layer/ui/scroll/LatticeScrollRect.h"

#include <cmath>
#include <string>

#include "layer/ui/scroll/internal/IntArithmetic.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

namespace {

// A glide moves this fraction of the remaining way each frame and ends within kArrive.
constexpr float kGlideRate = 0.35f;
// With 100 units to go, the distance falls to 65, then 42.25, and drops below this limit on the
// 18th frame if nothing else moves the content.
constexpr float kArrive = 0.05f;

// "LatticeScrollRect.<method>: ", the start of an error message.
std::string inMethod(const char* method) { return std::string("LatticeScrollRect.") + method + ": "; }

}  // namespace

// The page list, width and count are left at their defaults, so the copy gathers its own pages in
// onFirstFrame.
LatticeScrollRect::LatticeScrollRect(const LatticeScrollRect& other)
    : rt::ScrollView(other),
      nextLatticeDelta(other.nextLatticeDelta),
      showItemIndex(other.showItemIndex),
      onDragEvent(other.onDragEvent),
      onNextEvent(other.onNextEvent),
      onLastEvent(other.onLastEvent),
      nextPageButton_(other.nextPageButton_),
      lastPageButton_(other.lastPageButton_) {}

LatticeScrollRect::~LatticeScrollRect() = default;

rt::Button* LatticeScrollRect::nextPageButton() const { return nextPageButton_.get(); }
void LatticeScrollRect::setNextPageButton(rt::Button* button) { nextPageButton_ = button; }
rt::Button* LatticeScrollRect::lastPageButton() const { return lastPageButton_.get(); }
void LatticeScrollRect::setLastPageButton(rt::Button* button) { lastPageButton_ = button; }

rt::UiRect& LatticeScrollRect::requireContent(const char* operation) const {
    rt::UiRect* c = content();
    if (!c) {
        throw rt::EngineError(inMethod(operation) + "the scroll view has no content; set its content rect first");
    }
    return *c;
}

void LatticeScrollRect::initItemList() {
    rt::UiRect* c = content();
    // Leaving here keeps any earlier list and width as they were.
    if (!c || c->owner().childCount() == 0) return;
    rt::SceneObject& pages = c->owner();
    itemList_.clear();
    for (int k = 0; k < pages.childCount(); ++k) itemList_.emplace_back(pages.child(k)->getComponent<rt::UiRect>());
    // The first page's width stands for all of them, both for the spacing below and for later page
    // turns.
    itemWidth_ = itemList_[0]->rect().width;
    for (std::size_t k = 0; k < itemList_.size(); ++k) {
        itemList_[k]->setAnchoredPosition({float(k) * itemWidth_, 0.0f});
    }
}

void LatticeScrollRect::initItemWidth(rt::SceneObject& itemGo) {
    rt::UiRect* r = itemGo.getComponent<rt::UiRect>();
    if (!r) {
        throw rt::EngineError(inMethod(kInitItemWidthMethod) + "\"" + itemGo.name() +
                              "\" has no UiRect; give it a page object");
    }
    itemWidth_ = r->rect().width;
}

// Uses the width known at the time of the call: 5 pages of 300 make the content 1500 wide. This is
// the only place the page count is set; initItemList does not count its children into it.
void LatticeScrollRect::setContentWidthWithMapCount(int mapCount) {
    rt::UiRect& c = requireContent(kSetContentWidthWithMapCountMethod);
    c.setSizeDelta({float(mapCount) * itemWidth_, c.sizeDelta().y});
    pageCount_ = mapCount;
}

void LatticeScrollRect::setTargetItemIndex(int index) {
    rt::UiRect& c = requireContent(kSetTargetItemIndexMethod);
    // Page 2 at width 300 puts the content at x = -600.
    glideTarget_ = -float(index) * itemWidth_;
    c.setAnchoredPosition({glideTarget_, c.anchoredPosition().y});
    showItemIndex = index;
    gliding_ = false;
    updateButtons();
}

void LatticeScrollRect::setTargetItemIndexWithCallback(int index) {
    setTargetItemIndex(index);
    onShowNextItem_.invoke(index);
}

void LatticeScrollRect::updateButtons() {
    if (rt::Button* last = lastPageButton_.get()) last->owner().setActive(showItemIndex != 0);
    if (rt::Button* next = nextPageButton_.get()) {
        // With 5 pages the next button disappears at index 4.
        next->owner().setActive(pageCount_ != detail::wrapAdd(showItemIndex, 1));
    }
}

// Clears dragging_ as well, since onUpdate does not glide while it is set. The content itself does
// not move until the next update.
void LatticeScrollRect::turnTo(int page) {
    showItemIndex = page;
    glideTarget_ = -float(page) * itemWidth_;
    gliding_ = true;
    dragging_ = false;
    updateButtons();
}

void LatticeScrollRect::onBeginDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onBeginDrag(eventData);
    dragging_ = true;
    // A finger moving left brings the next page in.
    const int shown = detail::wrapAdd(showItemIndex, 1);
    // A horizontal delta of exactly 0 counts as a move towards the previous page.
    if (eventData.delta.x < 0.0f) {
        onShowNextItem_.invoke(shown);
    } else {
        onShowLastItem_.invoke(shown);
    }
}

void LatticeScrollRect::onDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onDrag(eventData);
    // Set again on each move because turnTo or a drag end may have cleared it since the drag
    // began.
    dragging_ = true;
}

void LatticeScrollRect::onEndDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onEndDrag(eventData);
    const int i = showItemIndex;
    const float W = itemWidth_;
    if (W == 0.0f) {
        // No page is known yet, so no page can be chosen: the content stays where the drag left it.
        rt::Log::warning("LatticeScrollRect \"" + owner().name() +
                         "\": the page width is 0 (no pages before the first frame and no " + kInitItemWidthMethod +
                         " call), so the drag turns no page");
        dragging_ = false;
        updateButtons();
        onDragEvent.invoke();
        return;
    }
    // The page fraction r and threshold t (as fractions of W) are compared as distances in double: |x| - f·W and
    // (f + 1)·W - |x| are exact there, so a drag of exactly the threshold never turns, whatever W is (float
    // ratios round either way).
    const double ax = std::fabs(double(requireContent(kOnEndDragMethod).anchoredPosition().x));
    const double width = W;
    // f is the page boundary at or before the content's offset. At width 300 and offset 420, f is
    // 1 and past is 120.
    const double f = std::floor(ax / width);
    const double past = ax - f * width;  // r·W: how far past the boundary f
    const double delta = nextLatticeDelta;  // t·W
    const int shown = detail::wrapAdd(i, 1);
    int n = i;
    // r > t, multiplied through by W (which flips the comparison for a negative width).
    const auto beyond = [width, delta](double distance) { return width > 0 ? distance > delta : distance < delta; };
    // From page 1 with a threshold of 100, offset 420 lies 120 past the page's own boundary and
    // turns to page 2. Offset 180 has f = 0 and lies 300 - 180 = 120 back from that boundary, so
    // it turns to page 0; offset 220 is only 80 back and stays.
    if (f >= double(i)) {
        if (beyond(past)) {
            onSuccessShowNextItem_.invoke(shown);
            n = shown;
        }
    } else if (beyond(width - past)) {
        onSuccessShowLastItem_.invoke(shown);
        n = detail::wrapAdd(i, -1);
    }
    // Called even when n is still i, so that a drag too short to turn glides back to the shown
    // page.
    turnTo(n);
    onDragEvent.invoke();
}

void LatticeScrollRect::nextPage() {
    const int i = showItemIndex;
    // While the page count is 0 the limit is -1, so no index from 0 up can advance.
    if (i >= detail::wrapAdd(pageCount_, -1)) return;
    const int shown = i + 1;  // i is below the page count here, so this cannot overflow
    onShowNextItem_.invoke(shown);
    onSuccessShowNextItem_.invoke(shown);
    turnTo(shown);
    onNextEvent.invoke();
}

void LatticeScrollRect::lastPage() {
    const int i = showItemIndex;
    if (i <= 0) return;
    const int shown = detail::wrapAdd(i, 1);
    // Both events carry the number of the page being left: from index 3 they send 4, and the turn
    // goes to index 2.
    onShowLastItem_.invoke(shown);
    onSuccessShowLastItem_.invoke(shown);
    turnTo(i - 1);
    onLastEvent.invoke();
}

void LatticeScrollRect::onFirstFrame() {
    rt::ScrollView::onFirstFrame();
    initItemList();
    updateButtons();
    // The listeners hold a Ref instead of this and check it on each click, so a click after the
    // scroller is gone does nothing.
    rt::Ref<LatticeScrollRect> self(this);
    if (rt::Button* next = nextPageButton_.get()) {
        next->onClick().addListener([self] {
            if (LatticeScrollRect* list = self.get()) list->nextPage();
        });
    }
    if (rt::Button* last = lastPageButton_.get()) {
        last->onClick().addListener([self] {
            if (LatticeScrollRect* list = self.get()) list->lastPage();
        });
    }
}

void LatticeScrollRect::onUpdate() {
    rt::ScrollView::onUpdate();
    if (dragging_ || !gliding_) return;
    rt::UiRect* c = content();
    if (!c) return;
    const rt::Vector2 current = c->anchoredPosition();
    // Only x is steered; y keeps its current value.
    c->setAnchoredPosition(rt::Vector2::lerp(current, {glideTarget_, current.y}, kGlideRate));
    const rt::Vector2 now = c->anchoredPosition();
    // Each step covers just a fraction of the gap, so the last bit is closed by setting the target
    // exactly.
    if (std::fabs(now.x - glideTarget_) < kArrive) {
        gliding_ = false;
        c->setAnchoredPosition({glideTarget_, now.y});
    }
}

void LatticeScrollRect::onDestroy() {
    // This empties the buttons' whole click lists, including listeners that other code added.
    if (rt::Button* next = nextPageButton_.get()) next->onClick().removeAllListeners();
    if (rt::Button* last = lastPageButton_.get()) last->onClick().removeAllListeners();
    std::vector<rt::Button*> buttons;
    for (const rt::Ref<rt::UiRect>& page : itemList_) {
        // Pages whose reference no longer resolves are skipped.
        if (rt::UiRect* r = page.get()) {
            buttons = r->owner().getComponentsInChildren<rt::Button>();
            for (rt::Button* b : buttons) b->onClick().removeAllListeners();
        }
    }
    onShowNextItem_.removeAllListeners();
    rt::ScrollView::onDestroy();
}

}  // namespace quarn
