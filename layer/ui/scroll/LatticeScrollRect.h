#pragma once
// A horizontal, page-by-page scroller: the content's children are pages laid side by side one page width (W)
// apart, page i shown when the content's x is −i·W. It is the engine's ScrollView; when a drag ends it turns
// to the neighbouring page if the drag went more than nextLatticeDelta past a page boundary (strictly more;
// at most one page per drag) and glides there (35% of the remaining way per frame, ending within 0.05).
// Optional next / previous buttons turn pages too and are shown only where turning is possible.
//
// Events: onShowNextItem / onShowLastItem when a drag begins or a page button is pressed (so scripts can fill
// the neighbouring page before it comes into view), onSuccessShowNextItem / onSuccessShowLastItem when a page
// turns; their int is the 1-based number of the page shown before the turn (setTargetItemIndexWithCallback
// passes its new 0-based index instead). onDrag follows every drag end, onNext and onLast the page buttons.
//
// Until the page width is known (pages present before the first frame, or initItemWidth) a drag end turns
// nothing and moves nothing; a warning says why. The smoothing is per frame. Nothing is allocated per frame.

#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::rt {
class Button;
class UiRect;
class SceneObject;
}  // namespace quarn::rt

namespace quarn {

class LatticeScrollRect : public rt::ScrollView {
    QUARN_OBJECT(LatticeScrollRect, rt::ScrollView)
public:
    // The page events: one argument (used with int).
    template <class T>
    class OnShowNextItemEvent : public rt::ScriptEvent<T> {};
    template <class T>
    class OnShowLastItemEvent : public rt::ScriptEvent<T> {};
    template <class T>
    class OnSuccessShowNextItemEvent : public rt::ScriptEvent<T> {};
    template <class T>
    class OnSuccessShowLastItemEvent : public rt::ScriptEvent<T> {};

    // The names scripts know methods by, shared by the registration and the messages.
    static constexpr const char* kInitItemWidthMethod = "InitItemWidth";
    static constexpr const char* kSetContentWidthWithMapCountMethod = "SetContentWidthWithMapCount";
    static constexpr const char* kSetTargetItemIndexMethod = "SetTargetItemIndex";
    static constexpr const char* kOnEndDragMethod = "OnEndDrag";

    LatticeScrollRect() = default;
    // A copy keeps the tunables, the buttons, the shown page and the three argument-less events; pages, state
    // and the page events start afresh.
    LatticeScrollRect(const LatticeScrollRect& other);
    ~LatticeScrollRect() override;

    // How far (content units) a drag must go past a page boundary to turn the page.
    float nextLatticeDelta = 100.0f;
    // The shown page, 0-based; not checked against the page count.
    int showItemIndex = 0;
    // Scripts reach these as onDrag, onNext and onLast (the C++ names would clash with the drag handler).
    rt::ScriptEvent<> onDragEvent;  // after every drag end
    rt::ScriptEvent<> onNextEvent;  // after the next-page button turned the page
    rt::ScriptEvent<> onLastEvent;  // after the previous-page button turned the page

    // Rebuilds the page list from the content's children and lays them out; does nothing without content or
    // content children. Runs by itself before the first frame.
    void initItemList();
    // W = the width of itemGo's rect.
    void initItemWidth(rt::SceneObject& itemGo);
    // The content becomes mapCount pages wide; the page count is mapCount.
    void setContentWidthWithMapCount(int mapCount);
    // Shows page `index` at once (no glide, a pending glide is cancelled), then updates the buttons. No event.
    void setTargetItemIndex(int index);
    // setTargetItemIndex(index), then onShowNextItem with index.
    void setTargetItemIndexWithCallback(int index);

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    OnShowNextItemEvent<int>& onShowNextItem() noexcept { return onShowNextItem_; }
    OnShowLastItemEvent<int>& onShowLastItem() noexcept { return onShowLastItem_; }
    OnSuccessShowNextItemEvent<int>& onSuccessShowNextItem() noexcept { return onSuccessShowNextItem_; }
    OnSuccessShowLastItemEvent<int>& onSuccessShowLastItem() noexcept { return onSuccessShowLastItem_; }
    // The setters share the given event's listener list, as a script's assignment does.
    void setOnShowNextItem(const OnShowNextItemEvent<int>& e) { onShowNextItem_.shareFrom(e); }
    void setOnShowLastItem(const OnShowLastItemEvent<int>& e) { onShowLastItem_.shareFrom(e); }
    void setOnSuccessShowNextItem(const OnSuccessShowNextItemEvent<int>& e) { onSuccessShowNextItem_.shareFrom(e); }
    void setOnSuccessShowLastItem(const OnSuccessShowLastItemEvent<int>& e) { onSuccessShowLastItem_.shareFrom(e); }

    // Scene values: the optional page buttons.
    rt::Button* nextPageButton() const;
    void setNextPageButton(rt::Button* button);
    rt::Button* lastPageButton() const;
    void setLastPageButton(rt::Button* button);

    // --- state, for tests and tools
    float itemWidth() const noexcept { return itemWidth_; }
    int pageCount() const noexcept { return pageCount_; }
    int itemCount() const noexcept { return static_cast<int>(itemList_.size()); }
    bool gliding() const noexcept { return gliding_; }
    bool draggingPage() const noexcept { return dragging_; }
    float glideTarget() const noexcept { return glideTarget_; }

    void onFirstFrame() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    friend struct UiScrollRegistration;

    rt::UiRect& requireContent(const char* operation) const;
    void updateButtons();
    void turnTo(int page);
    void nextPage();
    void lastPage();

    rt::Ref<rt::Button> nextPageButton_;
    rt::Ref<rt::Button> lastPageButton_;
    std::vector<rt::Ref<rt::UiRect>> itemList_;
    float itemWidth_ = 0.0f;
    bool gliding_ = false;
    bool dragging_ = false;
    float glideTarget_ = 0.0f;
    int pageCount_ = 0;
    OnShowNextItemEvent<int> onShowNextItem_;
    OnShowLastItemEvent<int> onShowLastItem_;
    OnSuccessShowNextItemEvent<int> onSuccessShowNextItem_;
    OnSuccessShowLastItemEvent<int> onSuccessShowLastItem_;
};

}  // namespace quarn
