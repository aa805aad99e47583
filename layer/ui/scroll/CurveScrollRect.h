#pragma once
// A vertically scrolling list whose rows bend sideways and shrink away from the middle of the viewport, as if
// they sat on the rim of a wheel. It is the engine's ScrollView (dragging with its inertia) plus: it settles
// exactly on a row once the drag has slowed down, reports the 1-based number of the row nearest the top
// whenever it changes (onItemSelect), glides to a row when the row is clicked or jumpToItem is called, and
// fades an optional selection label and icon in while the list rests on a row.
//
// The rows are the first content children, made before init / initItemList: each has a UiRect (all rows as
// high as the first), a Button and a TextLabel somewhere in its subtree, and the last row used has a direct
// child "line" (a separator) that is hidden. Rows are anchored so that an anchored position of (0, −i·H) puts
// row i below row i − 1 with the first row at the content's top; the content's pivot is at its top edge.
//
// Per frame (the update hook), with H the row height, V the viewport height and p the content's anchored y:
// the curve is laid out only when p or a rate changed beyond the approximate-equality tolerance; the top row
// number is [p/H] + 1 (halves to even); a glide moves 20% of the way to its target per frame and ends within
// 0.05; otherwise, with no drag possible and |velocity y| < 30, the list settles on the top row the same way.
// Until initItemList has found rows (H is 0) the frame step does nothing, since p/H has no meaning then.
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

    // The names scripts know methods by, shared by the registration and the error messages.
    static constexpr const char* kInitMethod = "Init";
    static constexpr const char* kInitItemListMethod = "InitItemList";

    CurveScrollRect() = default;
    // A copy keeps the tunables and the scene's label and icon; rows, state and listeners start afresh.
    CurveScrollRect(const CurveScrollRect& other);
    ~CurveScrollRect() override;

    // --- tunables; changes take effect at the next frame's layout pass
    float scaleCurveRate = 0.5f;    // rows shrink from 1 (middle) towards 1 − rate
    float deltaXCurveRate = 35.0f;  // sideways offset a row approaches far from the middle
    float listDeltaX = -20.0f;      // sideways offset of the row in the middle

    // initItemList(num), then moves the content to (its x, initDeltaY). Throws when there is no content.
    void init(float initDeltaY, int num);
    // Takes the first `num` content children as rows and lays them out; does nothing without content or
    // content children. Throws std::out_of_range when num is not 1 .. child count, rt::EngineError when a row
    // has no button or the last row has no "line" child (what was done before stays).
    void initItemList(int num);
    // Glides to row `validItemIndex` (1-based), limited to the content's extent.
    void jumpToItem(int validItemIndex);

    void onInitializePotentialDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    ItemSelectEvent<int>& onItemSelect() noexcept { return onItemSelect_; }
    // Shares `event`'s listener list, as a script's assignment does.
    void setOnItemSelect(const ItemSelectEvent<int>& event) { onItemSelect_.shareFrom(event); }

    // Scene values: the optional selection label and icon.
    rt::TextLabel* selectedText() const;
    void setSelectedText(rt::TextLabel* label);
    rt::Image* selectedIcon() const;
    void setSelectedIcon(rt::Image* icon);

    // --- state, for tests and tools
    int selectedItemIndex() const noexcept { return selectedItemIndex_; }
    bool dragPossible() const noexcept { return dragPossible_; }
    bool gliding() const noexcept { return gliding_; }
    float glideTarget() const noexcept { return glideTarget_; }
    float itemHeight() const noexcept { return itemHeight_; }
    float viewHeight() const noexcept { return viewHeight_; }
    int itemCount() const noexcept { return static_cast<int>(itemList_.size()); }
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

    rt::Ref<rt::TextLabel> selectedText_;
    rt::Ref<rt::Image> selectedIcon_;
    std::vector<rt::Ref<rt::UiRect>> itemList_;
    std::vector<rt::Ref<rt::TextLabel>> itemTextList_;
    float itemHeight_ = 0.0f;
    float viewHeight_ = 0.0f;
    float contentPosY_ = 0.0f;
    float oldContentPosY_ = 0.0f;
    float oldScaleCurveRate_ = 0.0f;
    float oldDeltaXCurveRate_ = 0.0f;
    float oldListDeltaX_ = 0.0f;
    int selectedItemIndex_ = 1;
    bool dragPossible_ = false;
    bool gliding_ = false;
    float glideTarget_ = 0.0f;
    float inertiaStopY_ = 0.0f;
    ItemSelectEvent<int> onItemSelect_;
    std::uint64_t layoutPasses_ = 0;
};

}  // namespace quarn
