#include "layer/ui/scroll/UiScrollClasses.h"

#include "layer/ui/scroll/CurveScrollRect.h"
#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "layer/ui/scroll/LatticeScrollRect.h"
#include "layer/ui/scroll/ScrollDirection.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

using rt::Access;

// Reaches the private scene-only fields of the widgets.
struct UiScrollRegistration {
    static void curve(rt::ClassRegistry& reg) {
        using C = CurveScrollRect;
        reg.add<C>("CurveScrollRect")
            .base<rt::ScrollView>()
            .doc("A vertical list whose rows bend sideways and shrink away from the middle, settles on a row and "
                 "reports the top row's 1-based number through onItemSelect.")
            .method(C::kInitMethod, &C::init, "InitItemList(num), then moves the content to (its x, initDeltaY)",
                    {"initDeltaY", "num"})
            .method(C::kInitItemListMethod, &C::initItemList,
                    "takes the first num content children as rows and lays them out", {"num"})
            .method("JumpToItem", &C::jumpToItem, "glides to a row, 1-based", {"validItemIndex"})
            .method("OnInitializePotentialDrag", &C::onInitializePotentialDrag,
                    "the scroll view's handling, then a drag counts as possible and a glide stops", {"eventData"})
            .method("OnEndDrag", &C::onEndDrag, "the scroll view's handling, then the drag and glide flags clear",
                    {"eventData"})
            .field("m_ScaleCurveRate", &C::scaleCurveRate, "rows shrink from 1 in the middle towards 1 - rate")
            .field("m_DeltaXCurveRate", &C::deltaXCurveRate, "sideways offset a row approaches far from the middle")
            .field("m_ListDeltaX", &C::listDeltaX, "sideways offset of the row in the middle")
            .field("m_SelectedText", &C::selectedText_, "optional label faded in while the list rests on a row",
                   Access::SceneOnly)
            .field("m_SelectedIcon", &C::selectedIcon_, "optional icon faded in while the list rests on a row",
                   Access::SceneOnly)
            .property("onItemSelect", &C::onItemSelect, &C::setOnItemSelect,
                      "raised with the new 1-based number of the row nearest the top");
        reg.add<C::ItemSelectEvent_int>("ItemSelectEvent_int")
            .module("CurveScrollRect")
            .base<rt::ScriptEvent<int>>()
            .doc("The curve list's selection event: listeners receive the row number.")
            .constructor("a new event without listeners");
    }

    static void endless(rt::ClassRegistry& reg) {
        reg.add<ScrollDirection>("ScrollDirection")
            .doc("The growth direction of a recycling grid.")
            .value("Horizontal", ScrollDirection::Horizontal, "columns of RowCount cells, growing to the right")
            .value("Vertical", ScrollDirection::Vertical, "rows of ColumnCount cells, growing downwards");
        reg.add<ItemBase>("ItemBase").base<rt::Component>().doc("Marks a cell of a recycling list.");

        using E = EndlessScrollView;
        reg.add<E>("EndlessScrollView")
            .base<rt::Component>()
            .doc("Layout of a long grid shown with a fixed pool of reused cells; sits on a scroll view's content.")
            .method(E::kInitMethod, &E::init, "reads the content and the viewport size and works out maxCount")
            .method(E::kUpdateCellPositionMethod, &E::updateCellPosition,
                    "places and sizes a cell for an entry (0-based)", {"go", "index"})
            .method(E::kSetContentSizeMethod, &E::setContentSize,
                    "sizes the content for count entries and resets maskRect", {"count"})
            .method(E::kCheckSetMaskRectMethod, &E::checkSetMaskRect,
                    "moves maskRect to the content's position; true if it moved more than 0.5 units")
            .field("Direction", &E::direction, "growth direction of the grid")
            .field(E::kCellSizeField, &E::cellSize, "width and height of every cell")
            .field(E::kSpacingSizeField, &E::spacingSize, "gap between cells: x between columns, y between rows")
            .field(E::kViewportField, &E::viewportScroll, "the scroll view whose own rect is the viewport")
            .field("itemPrefab", &E::itemPrefab, "the cell template")
            .field(E::kColumnCountField, &E::columnCount, "cells per row (vertical)")
            .field(E::kRowCountField, &E::rowCount, "cells per column (horizontal)")
            .field("maxCount", &E::maxCount, "pool size worked out by Init")
            .field("contentUiRect", &E::contentUiRect, "the content rect, set by Init")
            .field("scrollRectSize", &E::scrollRectSize, "viewport width and height, set by Init")
            .field("maskRect", &E::maskRect, "the visible window in content coordinates")
            .field("items", &E::items, "the cell pool (a copied list: assign it back after changing it)")
            .field("data", &E::data, "the data entries: a script table, shared, of any element type")
            .field("isInit", &E::isInit, "the script's initialisation flag");
    }

    static void lattice(rt::ClassRegistry& reg) {
        using L = LatticeScrollRect;
        reg.add<L>("LatticeScrollRect")
            .base<rt::ScrollView>()
            .doc("A horizontal page-by-page scroller; a drag more than m_NextLatticeDelta past a page boundary "
                 "turns one page.")
            .method("InitItemList", &L::initItemList, "rebuilds the page list from the content's children")
            .method("OnBeginDrag", &L::onBeginDrag, "the scroll view's handling, then onShowNextItem (moving left) "
                    "or onShowLastItem", {"eventData"})
            .method("OnDrag", &L::onDrag, "the scroll view's handling; a drag is under way", {"eventData"})
            .method(L::kOnEndDragMethod, &L::onEndDrag, "the scroll view's handling, then the page decision and glide",
                    {"eventData"})
            .method(L::kInitItemWidthMethod, &L::initItemWidth, "the page width becomes the width of itemGo's rect",
                    {"itemGo"})
            .method(L::kSetTargetItemIndexMethod, &L::setTargetItemIndex,
                    "shows a page (0-based) at once, without events", {"index"})
            .method("SetTargetItemIndexWithCallback", &L::setTargetItemIndexWithCallback,
                    "SetTargetItemIndex, then onShowNextItem with the index", {"index"})
            .method(L::kSetContentWidthWithMapCountMethod, &L::setContentWidthWithMapCount,
                    "the content becomes mapCount pages wide; the page count is mapCount", {"mapCount"})
            .field("m_NextLatticeDelta", &L::nextLatticeDelta, "how far past a boundary a drag turns the page")
            .field("m_ShowItemIndex", &L::showItemIndex, "the shown page, 0-based")
            .field("onDrag", &L::onDragEvent, "raised after every drag end")
            .field("onNext", &L::onNextEvent, "raised after the next-page button turned the page")
            .field("onLast", &L::onLastEvent, "raised after the previous-page button turned the page")
            .field("m_NextPageBtn", &L::nextPageButton_, "optional next-page button", Access::SceneOnly)
            .field("m_LastPageBtn", &L::lastPageButton_, "optional previous-page button", Access::SceneOnly)
            .property("onShowNextItem", &L::onShowNextItem, &L::setOnShowNextItem,
                      "a drag towards the next page began, or the next-page button was pressed")
            .property("onShowLastItem", &L::onShowLastItem, &L::setOnShowLastItem,
                      "a drag towards the previous page began, or the previous-page button was pressed")
            .property("onSuccessShowNextItem", &L::onSuccessShowNextItem, &L::setOnSuccessShowNextItem,
                      "the next page was turned to")
            .property("onSuccessShowLastItem", &L::onSuccessShowLastItem, &L::setOnSuccessShowLastItem,
                      "the previous page was turned to");
        pageEvent<L::OnShowNextItemEvent<int>>(reg, "OnShowNextItemEvent_int");
        pageEvent<L::OnShowLastItemEvent<int>>(reg, "OnShowLastItemEvent_int");
        pageEvent<L::OnSuccessShowNextItemEvent<int>>(reg, "OnSuccessShowNextItemEvent_int");
        pageEvent<L::OnSuccessShowLastItemEvent<int>>(reg, "OnSuccessShowLastItemEvent_int");
    }

    template <class Ev>
    static void pageEvent(rt::ClassRegistry& reg, const char* name) {
        reg.template add<Ev>(name)
            .module("LatticeScrollRect")
            .template base<rt::ScriptEvent<int>>()
            .doc("A page event of the lattice scroller: listeners receive a page number.")
            .template constructor<>("a new event without listeners");
    }
};

void registerUiScrollClasses(rt::ClassRegistry& registry) {
    UiScrollRegistration::curve(registry);
    UiScrollRegistration::endless(registry);
    UiScrollRegistration::lattice(registry);
}

}  // namespace quarn
