/*
 * Publishes the scroll widgets to scripts and scene files by pairing the names used there with the
 * C++ members behind them, along with a short description. registerUiScrollClasses is the way in
 * and runs six static functions in turn, one for each family of widgets, which also add the event
 * types and the enum that belong to it. The registry is all they share; no widget is created or
 * run here. Engine classes such as ScrollView and Button are named as bases but not added, so
 * their registration has to come from elsewhere.
 */
#include "layer/ui/scroll/UiScrollClasses.h"

// The list marshal must be seen before the binding templates are instantiated for the picker wheel.
#include "layer/ui/scroll/internal/ScriptObjectListMarshal.h"

#include "layer/ui/scroll/CurveScrollRect.h"
#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "layer/ui/scroll/LatticeScrollRect.h"
#include "layer/ui/scroll/ScrollDirection.h"
#include "layer/ui/scroll/DragConflictButton.h"
#include "layer/ui/scroll/DragableItem.h"
#include "layer/ui/scroll/RankableLayoutGroup.h"
#include "layer/ui/scroll/RankableLayoutItem.h"
#include "layer/ui/scroll/SwitchByDrag.h"
#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "layer/ui/scroll/UIControlScrollFlowItem.h"
#include "runtime/ui/Canvas.h"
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
    // This has to stay a member of the struct: selectedText_ and selectedIcon_ are private to the
    // list, and a free function could not form pointers to them.
    static void curve(rt::ClassRegistry& reg) {
        using C = CurveScrollRect;
        // Names that come from constants such as C::kInitMethod are defined by the widget, so they
        // are renamed there and not here. The parameter names follow the C++ argument order, which
        // for Init puts initDeltaY before num. Rows are counted from 1 in JumpToItem and in
        // onItemSelect, unlike the 0-based pages of LatticeScrollRect. The label and the icon are
        // marked SceneOnly, while the public rates above them take the default access.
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
        // The selection event is a C++ type of its own, derived from ScriptEvent<int>, so it needs
        // its own entry besides the list's. The module call files it under the list's name, and
        // the constructor entry lets scripts make a new one to assign to onItemSelect.
        reg.add<C::ItemSelectEvent_int>("ItemSelectEvent_int")
            .module("CurveScrollRect")
            .base<rt::ScriptEvent<int>>()
            .doc("The curve list's selection event: listeners receive the row number.")
            .constructor("a new event without listeners");
    }

    static void endless(rt::ClassRegistry& reg) {
        // The direction decides which of the two counts applies. Vertical fills rows of
        // ColumnCount cells, so 10 entries at 3 per row need 4 rows; Horizontal fills columns of
        // RowCount cells, so the same 10 entries at 4 per column need 3 columns.
        reg.add<ScrollDirection>("ScrollDirection")
            .doc("The growth direction of a recycling grid.")
            .value("Horizontal", ScrollDirection::Horizontal, "columns of RowCount cells, growing to the right")
            .value("Vertical", ScrollDirection::Vertical, "rows of ColumnCount cells, growing downwards");
        // A bare marker: it gets no methods or fields here, so scripts see on it only what
        // Component offers.
        reg.add<ItemBase>("ItemBase").base<rt::Component>().doc("Marks a cell of a recycling list.");

        using E = EndlessScrollView;
        // Init belongs first, since maxCount, contentUiRect and scrollRectSize are its results.
        // SetContentSize also resets maskRect, and CheckSetMaskRect then moves that window after
        // the content and returns true only for a move of more than 0.5 units, so smaller jitter
        // reports false. Entries are counted from 0 in UpdateCellPosition. The fields bind the
        // members directly: a script that overwrites one of Init's results changes what the grid
        // itself holds, without any check in between.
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
            .field("items", &E::items, "the cell pool (changes to the table reach the field)")
            .field("data", &E::data, "the data entries: a script table, shared, of any element type")
            .field("isInit", &E::isInit, "the script's initialisation flag");
    }

    static void lattice(rt::ClassRegistry& reg) {
        using L = LatticeScrollRect;
        // Names here are case-sensitive: OnDrag is the handler method, whereas onDrag is an event,
        // held in onDragEvent on the C++ side and raised at the end of a drag, not during it. Two
        // groups of page events also need telling apart. The onShow pair reports that a drag or
        // button press towards a page began, and the onSuccessShow pair reports that the page was
        // really turned. SetTargetItemIndex raises none of them, while its WithCallback variant
        // raises onShowNextItem with the index, whichever way the page lies.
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
        // The four events are separate class templates instantiated for int, hence separate C++
        // types that each need an entry. The script name is passed in because it spells out the
        // argument type as a suffix, which cannot be taken from the template's own name.
        pageEvent<L::OnShowNextItemEvent<int>>(reg, "OnShowNextItemEvent_int");
        pageEvent<L::OnShowLastItemEvent<int>>(reg, "OnShowLastItemEvent_int");
        pageEvent<L::OnSuccessShowNextItemEvent<int>>(reg, "OnSuccessShowNextItemEvent_int");
        pageEvent<L::OnSuccessShowLastItemEvent<int>>(reg, "OnSuccessShowLastItemEvent_int");
    }

    template <class Ev>
    static void pageEvent(rt::ClassRegistry& reg, const char* name) {
        // The builder's type depends on Ev, so base and constructor need the template keyword;
        // without it the compiler would read the following < as a less-than sign. The functions
        // outside a template can leave it out. All page events share the ScriptEvent<int> base, so
        // an event with other arguments cannot go through this helper unchanged.
        reg.template add<Ev>(name)
            .module("LatticeScrollRect")
            .template base<rt::ScriptEvent<int>>()
            .doc("A page event of the lattice scroller: listeners receive a page number.")
            .template constructor<>("a new event without listeners");
    }
};

// The picker wheel, the rankable row and the drag helpers.
struct UiScrollDragRegistration {
    // The script names on the left are often unlike the C++ ones: changeI is stepCount, Vk is
    // glideVelocity and VT is glideReach. Scripts and scene files know only the left-hand names,
    // so a C++ member can be renamed freely, but changing a string cuts off whatever uses it. The
    // strings UIControlScrollFlow and Items also occur together in W::kItemsField, which is used
    // in messages, and should change along with it.
    static void wheel(rt::ClassRegistry& reg) {
        using W = UIControlScrollFlow;
        // GetPosition expects the curve's argument, not an item's v: an item at v = 65 asks for
        // 0.65, and if the curve gives 0.4 there, a Width of 500 makes the result 200. GetWidth is
        // a lambda because width is a plain member without a getter. LateTick is bound to renumber
        // itself and not to onLateUpdate, so a script can ask for a pass directly; such a call
        // throws when the current item's text is not a decimal integer. Much of the motion state
        // is bound as writable fields, so a script can also change a glide that is running.
        reg.add<W>("UIControlScrollFlow")
            .base<rt::Component>()
            .doc("A vertical picker wheel: an endless ring of number items that slide along PositionCurve when "
                 "dragged, glide on with inertia and then centre the item nearest the middle (onScrollEndEvent). "
                 "The object's name picks the digit Init starts at: select_ones_place, select_tens_place, "
                 "select_hundreds_place.")
            .method("Init", &W::init, "rebuilds the ring for num: ItemCount copies of ItemPre under Rect, numbered "
                    "from the chosen digit - 3, placed from StartValue, AddValue apart", {"num"})
            .method("Destroy", &W::destroyItems,
                    "destroys every child of the wheel's object (at the end of the frame) and empties Items")
            .method("OnBeginDrag", &W::onBeginDrag, "a drag begins (no item moves)", {"eventData"})
            .method("OnDrag", &W::onDrag, "moves every item by the drag step, unless a glide runs", {"eventData"})
            .method("OnEndDrag", &W::onEndDrag, "the inertia begins", {"eventData"})
            .method("CheckNum", &W::checkNum, "does nothing")
            .method("Check", &W::check, "wrap-around after a step of the sign of _v", {"_v"})
            .method("GetMaximumItem", &W::maximumItem, "the item with the largest v (the later one on ties)")
            .method("GetMinimumItem", &W::minimumItem, "the item with the smallest v (the later one on ties)")
            .method("GetPosition", &W::curvePosition, "PositionCurve at v, times Width", {"v"})
            .method("GetWidth", +[](const W& w) { return w.width; }, "Width")
            .method("AnimToEnd", &W::animToEnd, "starts a glide of every item by k v units; 0 raises "
                    "onScrollEndEvent at once", {"k"})
            .method("LateTick", &W::renumber, "renumbers the items around the current one (also runs by itself "
                    "after all updates of every frame)")
            .method("GetCurrentSellectNum", &W::currentSelectedNumber,
                    "the number CurrentItem shows, or 0 without a current item")
            .field("onScrollEndEvent", &W::scrollEndEvent, "raised when a glide has ended")
            .field("Rect", &W::itemParent, "where Init creates the items")
            .field("Items", &W::items, "the ring, in creation order: a table shared with the wheel, so changes "
                   "made to it in place are seen at the wheel's next step; nil makes Init and Destroy fail")
            .field("ItemPre", &W::itemTemplate, "the item template (a UIControlScrollFlowItem and a text label)")
            .field("ItemCount", &W::itemCount, "items made by Init, and the numbers 0 .. ItemCount - 1")
            .field("Width", &W::width, "scale of the curve, and the divisor that turns drag pixels into v")
            .field("StartValue", &W::startValue, "v of the first item at Init")
            .field("AddValue", &W::addValue, "v between neighbouring items; also the glide speed factor")
            .field("VMin", &W::vMin, "not used by the wheel")
            .field("VMax", &W::vMax, "not used by the wheel")
            .field("PositionCurve", &W::positionCurve, "maps v / 100 to a fraction of Width (a copy: assign a "
                   "changed curve back)")
            .field("start_point", &W::startPoint, "pointer position of the last drag step")
            .field("_anim", &W::gliding, "a glide runs")
            .field("_anim_speed", &W::glideSpeed, "glide speed factor")
            .field("CanUpDrag", &W::canUpDrag, "set by Init, drags and inertia steps; not read")
            .field("CanDownDrag", &W::canDownDrag, "set by Init, drags and inertia steps; not read")
            .field("currentNum", &W::currentNum, "the digit Init chose from its number")
            .field("minToMiddle", &W::minToMiddle, "running minimum of ToMiddle while the current item is chosen")
            .field("changeI", &W::stepCount, "movement steps so far")
            .field("ItemUp", &W::itemUp, "the item with the largest v")
            .field("ItemDown", &W::itemDown, "the item with the smallest v")
            .field("isRepairError", &W::repaired, "the one-time position repair has run or a drag has begun")
            .field("AddV", &W::glideDistance, "total displacement of the running glide")
            .field("Vk", &W::glideVelocity, "signed glide speed: AddValue or -AddValue")
            .field("CurrentV", &W::glideStep, "the glide's step in this frame")
            .field("Vtotal", &W::glideTravelled, "displacement of the glide so far")
            .field("VT", &W::glideReach, "Vtotal + CurrentV")
            .field("CurrentItem", &W::currentItem, "the item nearest the middle")
            .field("CurrentIndex", &W::currentIndex, "index of CurrentItem in Items, 0-based")
            .field("middleV", &W::middleV, "v of the middle")
            .field("middleIndex", &W::middleIndex, "rank of CurrentItem in the renumbering's order");

        using I = UIControlScrollFlowItem;
        // v and txt are properties and not fields so that a write from a script passes through
        // setValue or setLabel and bumps the epoch that the wheel's renumbering watches; binding
        // the members directly would let changes go unseen. Writing v moves nothing by itself:
        // place, scale, colour and ToMiddle follow at the next Drag, and Drag(0) is enough to
        // refresh them. Drag throws before Init, and GetNum throws without a label or when the
        // text is not a decimal integer. The item's middleV is separate from the wheel's field of
        // the same name.
        reg.add<I>("UIControlScrollFlowItem")
            .base<rt::Component>()
            .doc("One number item of a picker wheel.")
            .method("Init", &I::init, "takes its own rect and label, stores the wheel, middleV = 45", {"_parent"})
            .method("Drag", &I::drag, "moves the item by value v units and updates its place, activity, scale and "
                    "colour", {"value"})
            .method("GetNum", &I::number, "its label's text as a decimal integer")
            .field("rect", &I::rect, "its own rect, set by Init")
            .property("txt", &I::label, &I::setLabel, "its own label, showing its number; set by Init")
            .property("v", &I::value, &I::setValue, "position value")
            .field("ToMiddle", &I::toMiddle, "|v - middleV|, updated by Drag")
            .field("sv", &I::sv, "not used by the item")
            .field("middleV", &I::middleV, "middle position value, 45 after Init");
    }

    static void rankable(rt::ClassRegistry& reg) {
        using G = RankableLayoutGroup;
        // Init must run before any dragging, because it gives the items their slots and ranks and
        // works out the boundaries that drags are judged by. A script that changes isFilled on an
        // item afterwards has to call ReSetBoundaryPosXList, which derives the boundaries from
        // those flags again. rankMoveLerp applies per frame, so its speed follows the frame rate:
        // at 0.25, an item 100 units from its slot is 75 away after one frame and about 56 after
        // two. Ranks start at 1.
        reg.add<G>("RankableLayoutGroup")
            .base<rt::Component>()
            .doc("A row of equal slots whose items are reordered by dragging one sideways; nothing moves before "
                 "Init.")
            .method("Init", &G::init, "sizes the row, lays the children into their slots, ranks them 1, 2, ... in "
                    "child order and works out the boundaries")
            .method("OnTeardown", &G::teardown, "removes every listener of both events and forgets the items")
            .method("ReSetBoundaryPosXList", &G::resetBoundaries, "works the boundaries out again from isFilled")
            .method("OnBeginDragItem", &G::onBeginDragItem, "does nothing")
            .method("OnDragItem", &G::onDragItem, "one drag step of the item of rank itemIndex, now at itemLocalPos",
                    {"itemIndex", "itemLocalPos"})
            .method("OnEndDragItem", &G::onEndDragItem, "the drag ended: raises onEndDrag")
            .field("itemCount", &G::itemCount, "slots the row width is made for")
            .field("itemWidth", &G::itemWidth, "slot width")
            .field("itemGapWidth", &G::itemGapWidth, "gap between slots")
            .field("rankMoveLerp", &G::rankMoveLerp, "fraction of the way an item moves to its slot each frame")
            .field("onEndDrag", &G::endDragEvent, "raised when an item's drag ends")
            .property("onItemExchange", &G::itemExchangeEvent, &G::setItemExchangeEvent,
                      "raised with (the dragged item's old rank, its new rank) when two items swap ranks");
        // Listeners take two ints, and their order matters: first the dragged item's old rank,
        // then its new one. An item dragged from slot 2 to slot 3 thus reports (2, 3), and the
        // item it displaced went the opposite way.
        reg.add<G::ItemExchangeEvent_int_int>("ItemExchangeEvent_int_int")
            .module("RankableLayoutGroup")
            .base<rt::ScriptEvent<int, int>>()
            .doc("The rankable row's exchange event: listeners receive two ranks.")
            .constructor("a new event without listeners");

        using R = RankableLayoutItem;
        // The three pointer methods reach itemButtonObj only outside a drag, so letting go after
        // moving an item does not also press the button inside it. itemButtonObj is optional, and
        // an item without one can still be dragged. itemIndex is the 1-based rank that the group's
        // OnDragItem takes as its first argument.
        reg.add<R>("RankableLayoutItem")
            .base<rt::Component>()
            .doc("One item of a rankable row: its drags move it along the row; outside drags its pointer down, up "
                 "and click go on to itemButtonObj.")
            .method("OnBeginDrag", &R::onBeginDrag, "starts following the pointer", {"eventData"})
            .method("OnDrag", &R::onDrag, "one drag step", {"eventData"})
            .method("OnEndDrag", &R::onEndDrag, "ends the drag", {"eventData"})
            .method("OnPointerClick", &R::onPointerClick, "passed on to itemButtonObj outside drags", {"eventData"})
            .method("OnPointerUp", &R::onPointerUp, "passed on to itemButtonObj outside drags", {"eventData"})
            .method("OnPointerDown", &R::onPointerDown, "passed on to itemButtonObj outside drags", {"eventData"})
            .field("itemIndex", &R::itemIndex, "the item's rank, 1-based")
            .field("dragable", &R::dragable, "whether the item may be dragged")
            .field("itemTransform", &R::itemTransform, "the object whose position the pointer maths uses")
            .field("itemButtonObj", &R::itemButtonObj, "optional: receives pointer down, up and click outside drags")
            .field("isFilled", &R::isFilled, "holds content: shown, and takes part in the ranking")
            .field("ThisCanvas", &R::thisCanvas, "the nearest canvas at or above the item");
    }

    static void dragHelpers(rt::ClassRegistry& reg) {
        using D = DragableItem;
        // Each handler and its event share a name apart from the first letter: OnDrag is the
        // method that receives the pointer event, onDrag the event it raises. On the C++ side the
        // events are called beginDragEvent, dragEvent and endDragEvent, because the handlers
        // already use the other names. Listeners get two floats and not the PointerEvent, so
        // anything else about the pointer is out of their reach.
        reg.add<D>("DragableItem")
            .base<rt::Component>()
            .doc("Forwards begin-drag, drag and end-drag with the pointer's screen position (x, y) to three events.")
            .method("OnBeginDrag", &D::onBeginDrag, "raises onBeginDrag", {"eventData"})
            .method("OnDrag", &D::onDrag, "raises onDrag", {"eventData"})
            .method("OnEndDrag", &D::onEndDrag, "raises onEndDrag", {"eventData"})
            .property("onBeginDrag", &D::beginDragEvent, &D::setBeginDragEvent, "raised with the pointer's x, y")
            .property("onDrag", &D::dragEvent, &D::setDragEvent, "raised with the pointer's x, y")
            .property("onEndDrag", &D::endDragEvent, &D::setEndDragEvent, "raised with the pointer's x, y");
        reg.add<D::DragableItemEvent_float_float>("DragableItemEvent_float_float")
            .module("DragableItem")
            .base<rt::ScriptEvent<float, float>>()
            .doc("The drag relay's event: listeners receive the pointer's screen x and y in pixels.")
            .constructor("a new event without listeners");

        using S = SwitchByDrag;
        // The distance is the sum of the x deltas between begin and end, so movement back and
        // forth cancels out. With minDistance at 5, deltas of +3 and +4 add up to 7 and count as a
        // swipe to the right, while +3 and −2 leave 1 and raise nothing. Vertical movement plays
        // no part. minDistance is registered as SceneOnly, unlike the two events beside it.
        reg.add<S>("SwitchByDrag")
            .base<rt::Component>()
            .doc("Reports a horizontal swipe: a drag that ends at least minDistance (5) pixels right or left of "
                 "where it began raises onRightDragEnd or onLeftDragEnd.")
            .method("OnBeginDrag", &S::onBeginDrag, "starts counting", {"eventData"})
            .method("OnDrag", &S::onDrag, "adds the event's x delta", {"eventData"})
            .method("OnEndDrag", &S::onEndDrag, "raises the swipe's event, if any", {"eventData"})
            .field("onLeftDragEnd", &S::leftDragEnd, "raised after a swipe to the left")
            .field("onRightDragEnd", &S::rightDragEnd, "raised after a swipe to the right")
            .field("minDistance", &S::minDistance, "pixels a swipe must travel", rt::Access::SceneOnly);

        using B = DragConflictButton;
        // Only the two overridden handlers and the flag are listed; onClick and the interactable
        // state come through the Button base. The flag has to be cleared once the drag is over,
        // since clicks and submits are ignored for as long as it is set.
        reg.add<B>("DragConflictButton")
            .base<rt::Button>()
            .doc("A button that ignores clicks and submits while dragging is set.")
            .method("OnPointerClick", &B::onPointerClick, "the button's click, unless dragging", {"eventData"})
            .method("OnSubmit", &B::onSubmit, "the button's submit, unless dragging", {"eventData"})
            .field("dragging", &B::dragging, "set while the button's item is dragged");
    }
};

// Nothing here checks what the registry already holds, in contrast to
// registerMissingUiEngineClasses, so a second call on the same registry would add every class
// again. A new widget family needs a function in one of the structs and a call in this list.
void registerUiScrollClasses(rt::ClassRegistry& registry) {
    UiScrollRegistration::curve(registry);
    UiScrollRegistration::endless(registry);
    UiScrollRegistration::lattice(registry);
    UiScrollDragRegistration::wheel(registry);
    UiScrollDragRegistration::rankable(registry);
    UiScrollDragRegistration::dragHelpers(registry);
}

}  // namespace quarn
