#pragma once
// A horizontal, page-by-page scroller: the content's children are pages laid side by side one page width (W)
// apart, page i shown when the content's x is −i·W. It is the engine's ScrollView; when a drag ends it turns
// to the neighbouring page if the drag went more than m_NextLatticeDelta past a page boundary (strictly more;
// at most one page per drag) and glides there (35% of the remaining way per frame, ending within 0.05).
// Optional next / previous buttons turn pages too and are shown only where turning is possible.
//
// Events: onShowNextItem / onShowLastItem when a drag begins or a page button is pressed (so scripts can fill
// the neighbouring page before it comes into view), onSuccessShowNextItem / onSuccessShowLastItem when a page
// turns; their int is the 1-based number of the page shown before the turn (SetTargetItemIndexWithCallback
// passes its new 0-based index instead). onDrag follows every drag end, onNext and onLast the page buttons.
//
// Until the page width is known (pages present before the first frame, or InitItemWidth) a drag end turns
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

    LatticeScrollRect() = default;
    // A copy keeps the tunables, the buttons, the shown page and the three argument-less events; pages, state
    // and the page events start afresh.
    LatticeScrollRect(const LatticeScrollRect& other);
    ~LatticeScrollRect() override;

    // How far (content units) a drag must go past a page boundary to turn the page.
    float m_NextLatticeDelta = 100.0f;
    // The shown page, 0-based; not checked against the page count.
    int m_ShowItemIndex = 0;
    // Scripts reach these as onDrag, onNext and onLast (the C++ names would clash with the drag handler).
    rt::ScriptEvent<> onDragEvent;  // after every drag end
    rt::ScriptEvent<> onNextEvent;  // after the next-page button turned the page
    rt::ScriptEvent<> onLastEvent;  // after the previous-page button turned the page

    // Rebuilds the page list from the content's children and lays them out; does nothing without content or
    // content children. Runs by itself before the first frame.
    void InitItemList();
    // W = the width of itemGo's rect.
    void InitItemWidth(rt::SceneObject& itemGo);
    // The content becomes mapCount pages wide; the page count is mapCount.
    void SetContentWidthWithMapCount(int mapCount);
    // Shows page `index` at once (no glide, a pending glide is cancelled), then updates the buttons. No event.
    void SetTargetItemIndex(int index);
    // SetTargetItemIndex(index), then onShowNextItem with index.
    void SetTargetItemIndexWithCallback(int index);

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    OnShowNextItemEvent<int>& onShowNextItem() noexcept { return m_ShowNextItem; }
    OnShowLastItemEvent<int>& onShowLastItem() noexcept { return m_ShowLastItem; }
    OnSuccessShowNextItemEvent<int>& onSuccessShowNextItem() noexcept { return m_SuccessShowNextItem; }
    OnSuccessShowLastItemEvent<int>& onSuccessShowLastItem() noexcept { return m_SuccessShowLastItem; }
    // The setters share the given event's listener list, as a script's assignment does.
    void setOnShowNextItem(const OnShowNextItemEvent<int>& e) { m_ShowNextItem.shareFrom(e); }
    void setOnShowLastItem(const OnShowLastItemEvent<int>& e) { m_ShowLastItem.shareFrom(e); }
    void setOnSuccessShowNextItem(const OnSuccessShowNextItemEvent<int>& e) { m_SuccessShowNextItem.shareFrom(e); }
    void setOnSuccessShowLastItem(const OnSuccessShowLastItemEvent<int>& e) { m_SuccessShowLastItem.shareFrom(e); }

    // Scene values: the optional page buttons.
    rt::Button* nextPageButton() const;
    void setNextPageButton(rt::Button* button);
    rt::Button* lastPageButton() const;
    void setLastPageButton(rt::Button* button);

    // --- state, for tests and tools
    float itemWidth() const noexcept { return m_ItemWidth; }
    int pageCount() const noexcept { return m_MaxMapCount; }
    int itemCount() const noexcept { return static_cast<int>(m_ItemList.size()); }
    bool gliding() const noexcept { return m_DragEnd; }
    bool draggingPage() const noexcept { return m_Draging; }
    float glideTarget() const noexcept { return m_TargetX; }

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

    rt::Ref<rt::Button> m_NextPageBtn;
    rt::Ref<rt::Button> m_LastPageBtn;
    std::vector<rt::Ref<rt::UiRect>> m_ItemList;
    float m_ItemWidth = 0.0f;
    bool m_DragEnd = false;
    bool m_Draging = false;
    float m_TargetX = 0.0f;
    int m_MaxMapCount = 0;
    OnShowNextItemEvent<int> m_ShowNextItem;
    OnShowLastItemEvent<int> m_ShowLastItem;
    OnSuccessShowNextItemEvent<int> m_SuccessShowNextItem;
    OnSuccessShowLastItemEvent<int> m_SuccessShowLastItem;
};

}  // namespace quarn
