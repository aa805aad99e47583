#pragma once
// A vertically scrolling list whose rows bend sideways and shrink away from the middle of the viewport, as if
// they sat on the rim of a wheel. It is the engine's ScrollView (dragging with its inertia) plus: it settles
// exactly on a row once the drag has slowed down, reports the 1-based number of the row nearest the top
// whenever it changes (onItemSelect), glides to a row when the row is clicked or JumpToItem is called, and
// fades an optional selection label and icon in while the list rests on a row.
//
// The rows are the first content children, made before Init / InitItemList: each has a UiRect (all rows as
// high as the first), a Button and a TextLabel somewhere in its subtree, and the last row used has a direct
// child "line" (a separator) that is hidden. Rows are anchored so that an anchored position of (0, −i·H) puts
// row i below row i − 1 with the first row at the content's top; the content's pivot is at its top edge.
//
// Per frame (the update hook), with H the row height, V the viewport height and p the content's anchored y:
// the curve is laid out only when p or a rate changed beyond the approximate-equality tolerance; the top row
// number is [p/H] + 1 (halves to even); a glide moves 20% of the way to its target per frame and ends within
// 0.05; otherwise, with no drag possible and |velocity y| < 30, the list settles on the top row the same way.
// Until InitItemList has found rows (H is 0) the frame step does nothing, since p/H has no meaning then.
// The smoothing is per frame, so it depends on the frame rate. Nothing is allocated per frame.

#include <cstdint>
#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::rt {
class Image;
class TextLabel;
class UiRect;
class Button;
}  // namespace quarn::rt

namespace quarn {

class CurveScrollRect : public rt::ScrollView {
    QUARN_OBJECT(CurveScrollRect, rt::ScrollView)
public:
    // The selection event: one argument, the new row number (used with int).
    template <class T>
    class ItemSelectEvent : public rt::ScriptEvent<T> {};
    using ItemSelectEvent_int = ItemSelectEvent<int>;

    CurveScrollRect() = default;
    // A copy keeps the tunables and the scene's label and icon; rows, state and listeners start afresh.
    CurveScrollRect(const CurveScrollRect& other);
    ~CurveScrollRect() override;

    // --- tunables; changes take effect at the next frame's layout pass
    float m_ScaleCurveRate = 0.5f;   // rows shrink from 1 (middle) towards 1 − rate
    float m_DeltaXCurveRate = 35.0f; // sideways offset a row approaches far from the middle
    float m_ListDeltaX = -20.0f;     // sideways offset of the row in the middle

    // InitItemList(num), then moves the content to (its x, initDeltaY). Throws when there is no content.
    void Init(float initDeltaY, int num);
    // Takes the first `num` content children as rows and lays them out; does nothing without content or
    // content children. Throws std::out_of_range when num is not 1 .. child count, rt::EngineError when a row
    // has no button or the last row has no "line" child (what was done before stays).
    void InitItemList(int num);
    // Glides to row `validItemIndex` (1-based), limited to the content's extent.
    void JumpToItem(int validItemIndex);

    void onInitializePotentialDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    ItemSelectEvent<int>& onItemSelect() noexcept { return m_ItemSelect; }
    // Shares `event`'s listener list, as a script's assignment does.
    void setOnItemSelect(const ItemSelectEvent<int>& event) { m_ItemSelect.shareFrom(event); }

    // Scene values: the optional selection label and icon.
    rt::TextLabel* selectedText() const;
    void setSelectedText(rt::TextLabel* label);
    rt::Image* selectedIcon() const;
    void setSelectedIcon(rt::Image* icon);

    // --- state, for tests and tools
    int selectedItemIndex() const noexcept { return m_selectingItemIndex; }
    bool dragPossible() const noexcept { return m_Draging; }
    bool gliding() const noexcept { return m_ItemClicked; }
    float glideTarget() const noexcept { return m_TargetY; }
    float itemHeight() const noexcept { return m_ItemHeight; }
    float viewHeight() const noexcept { return m_ScrollRectHeight; }
    int itemCount() const noexcept { return static_cast<int>(m_ItemList.size()); }
    // How many times the curve was laid out (the pass is skipped while nothing changed).
    std::uint64_t layoutPassCount() const noexcept { return layoutPasses_; }

    void onUpdate() override;
    void onDestroy() override;

private:
    friend struct UiScrollRegistration;

    rt::UiRect& requireContent(const char* operation) const;
    void startGlide(float target, float limit);
    void clickRow(rt::UiRect& row, float contentHeight);
    void layoutCurve(float p);

    rt::Ref<rt::TextLabel> m_SelectedText;
    rt::Ref<rt::Image> m_SelectedIcon;
    std::vector<rt::Ref<rt::UiRect>> m_ItemList;
    std::vector<rt::Ref<rt::TextLabel>> m_ItemTextList;
    float m_ItemHeight = 0.0f;
    float m_ScrollRectHeight = 0.0f;
    float m_ContentPosY = 0.0f;
    float m_OldContentPosY = 0.0f;
    float m_OldScaleCurveRate = 0.0f;
    float m_OldDeltaXCurveRate = 0.0f;
    float m_OldListDeltaX = 0.0f;
    int m_selectingItemIndex = 1;
    bool m_Draging = false;
    bool m_ItemClicked = false;
    float m_TargetY = 0.0f;
    float m_InertiaStopY = 0.0f;
    ItemSelectEvent<int> m_ItemSelect;
    std::uint64_t layoutPasses_ = 0;
};

}  // namespace quarn
