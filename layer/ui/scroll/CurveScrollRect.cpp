/*
 * Lays out a scroll view's rows as a wheel and brings the list to rest on a row. initItemList()
 * must find the rows first; it stores the row and viewport heights that the rest of the code
 * computes with. From then on onUpdate() bends the rows, reports a changed row number, and then
 * either glides or settles. Clicks and jumpToItem() only set a glide target, and the drag handlers
 * switch gliding and settling off and on through two flags.
 */
#include "layer/ui/scroll/CurveScrollRect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "layer/ui/scroll/internal/IntArithmetic.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Color.h"
#include "runtime/math/MathUtil.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/Button.h"

namespace quarn {

namespace {

// A glide or settle step moves this fraction of the remaining way each frame and ends within kArrive.
constexpr float kGlideRate = 0.2f;
// Each step leaves 80% of the way, so the target would only be approached; within this distance
// the position is set exactly. A glide of 100 units takes 35 frames.
constexpr float kArrive = 0.05f;
// Below this vertical speed (units per second) the list settles on a row.
constexpr float kSettleSpeed = 30.0f;

rt::Button* rowButton(const rt::SceneObject& row) { return row.getComponentInChildren<rt::Button>(); }

// "CurveScrollRect.<method>: ", the start of an error message.
std::string inMethod(const char* method) { return std::string("CurveScrollRect.") + method + ": "; }

}  // namespace

// The copy's row height is 0, so its onUpdate() does only the base step until initItemList() runs
// on the copy itself.
CurveScrollRect::CurveScrollRect(const CurveScrollRect& other)
    : rt::ScrollView(other),
      scaleCurveRate(other.scaleCurveRate),
      deltaXCurveRate(other.deltaXCurveRate),
      listDeltaX(other.listDeltaX),
      selectedText_(other.selectedText_),
      selectedIcon_(other.selectedIcon_) {}

CurveScrollRect::~CurveScrollRect() = default;

rt::TextLabel* CurveScrollRect::selectedText() const { return selectedText_.get(); }
void CurveScrollRect::setSelectedText(rt::TextLabel* label) { selectedText_ = label; }
rt::Image* CurveScrollRect::selectedIcon() const { return selectedIcon_.get(); }
void CurveScrollRect::setSelectedIcon(rt::Image* icon) { selectedIcon_ = icon; }

rt::UiRect& CurveScrollRect::requireContent(const char* operation) const {
    rt::UiRect* c = content();
    if (!c) {
        throw rt::EngineError(inMethod(operation) + "the scroll view has no content; set its content rect first");
    }
    return *c;
}

// initItemList() returns quietly without content, so requireContent() is what makes that case
// throw. With content but no children, the content is still moved.
void CurveScrollRect::init(float initDeltaY, int num) {
    initItemList(num);
    rt::UiRect& c = requireContent(kInitMethod);
    c.setAnchoredPosition({c.anchoredPosition().x, initDeltaY});
}

void CurveScrollRect::initItemList(int num) {
    rt::UiRect* c = content();
    if (!c || c->owner().childCount() == 0) return;
    rt::SceneObject& contentObject = c->owner();
    viewHeight_ = getComponent<rt::UiRect>() ? getComponent<rt::UiRect>()->sizeDelta().y : 0.0f;

    itemList_.clear();
    itemTextList_.clear();
    const int children = contentObject.childCount();
    // A num of 0 or less skips this loop and is caught by the empty check after it. With 3
    // children and num 5, the throw comes at row 3, with three rows already listed.
    for (int i = 0; i < num; ++i) {
        rt::SceneObject* row = contentObject.child(i);
        if (!row) {
            throw std::out_of_range(inMethod(kInitItemListMethod) + "row " + std::to_string(i) +
                                    " does not exist; num must be 1 to " + std::to_string(children) +
                                    " (the content's child count), it is " + std::to_string(num));
        }
        itemList_.emplace_back(row->getComponent<rt::UiRect>());
        itemTextList_.emplace_back(row->getComponentInChildren<rt::TextLabel>());
    }
    if (itemList_.empty()) {
        throw std::out_of_range(inMethod(kInitItemListMethod) + "num must be 1 to " + std::to_string(children) +
                                " (the content's child count), it is " + std::to_string(num));
    }

    itemHeight_ = itemList_[0]->rect().height;
    const float H = itemHeight_;
    const float contentHeight = H * float(itemList_.size());

    rt::Ref<CurveScrollRect> self(this);
    for (std::size_t i = 0; i < itemList_.size(); ++i) {
        rt::UiRect& row = *itemList_[i];
        row.setAnchoredPosition({0.0f, -float(i) * H});
        rt::Button* button = rowButton(row.owner());
        if (!button) {
            throw rt::EngineError(inMethod(kInitItemListMethod) + "row " + std::to_string(i) + " (\"" +
                                  row.owner().name() + "\") has no Button in its subtree; every row needs one");
        }
        rt::Ref<rt::UiRect> rowRef(&row);
        // The row and the list are held as Refs and tested at each click instead of being captured
        // as raw pointers. The content height is fixed at this moment, while the row and viewport
        // heights are read when the click comes.
        button->onClick().addListener([self, rowRef, contentHeight] {
            CurveScrollRect* list = self.get();
            rt::UiRect* r = rowRef.get();
            if (list && r) list->clickRow(*r, contentHeight);
        });
    }

    c->setSizeDelta({c->sizeDelta().x, contentHeight});

    rt::SceneObject& last = itemList_.back()->owner();
    rt::SceneObject* line = nullptr;
    for (int i = 0; i < last.childCount() && !line; ++i) {
        if (last.child(i)->name() == "line") line = last.child(i);
    }
    if (!line) {
        throw rt::EngineError(inMethod(kInitItemListMethod) + "the last row (\"" + last.name() +
                              "\") has no direct child named \"line\" (its separator)");
    }
    line->setActive(false);
}

// Clears dragPossible_, which the press before a click may have set, so that settling can take
// over once the glide ends.
void CurveScrollRect::startGlide(float target, float limit) {
    glideTarget_ = rt::clamp(target, 0.0f, limit);
    dragPossible_ = false;
    gliding_ = true;
}

// With rows 60 high, ten of them and a viewport of 420, the limit is 180: sibling 5 gives 120,
// sibling 1 gives -120 and is raised to 0, and sibling 9 gives 360 and is cut to 180.
void CurveScrollRect::clickRow(rt::UiRect& row, float contentHeight) {
    const int s = row.owner().siblingIndex();
    // Glides the clicked row to where row 3 sits at the top of the list: the middle of a seven-row viewport.
    startGlide(float(s - 3) * itemHeight_, std::max(0.0f, contentHeight - viewHeight_));
}

// Brings the row to the top of the viewport, not to the middle as a click does: item 3 with rows
// 60 high gives 120. Subtracting in double keeps the lowest int from overflowing.
void CurveScrollRect::jumpToItem(int validItemIndex) {
    const float H = itemHeight_;
    startGlide(float(double(validItemIndex) - 1.0) * H,
               std::max(0.0f, H * float(itemList_.size()) - viewHeight_));
}

// A press stops a running glide and holds off settling, so the list does not move under a resting
// finger.
void CurveScrollRect::onInitializePotentialDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onInitializePotentialDrag(eventData);
    dragPossible_ = true;
    gliding_ = false;
}

void CurveScrollRect::onEndDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onEndDrag(eventData);
    dragPossible_ = false;
    gliding_ = false;
}

// The stored rates start at 0 and the default ones do not, so with the defaults the first call
// does a full pass even at p 0.
void CurveScrollRect::layoutCurve(float p) {
    if (rt::approximately(p, oldContentPosY_) && rt::approximately(scaleCurveRate, oldScaleCurveRate_) &&
        rt::approximately(deltaXCurveRate, oldDeltaXCurveRate_) &&
        rt::approximately(listDeltaX, oldListDeltaX_)) {
        return;
    }
    ++layoutPasses_;
    const float H = itemHeight_, V = viewHeight_;
    // The local y of a row's pivot when the row is centred in the viewport.
    const float r = -p - V / 2.0f + H / 2.0f;
    for (std::size_t i = 0; i < itemList_.size(); ++i) {
        rt::SceneObject& row = itemList_[i]->owner();
        const rt::Vector3 local = row.localPosition();
        // The cap keeps the angle below at 4/3 or less, short of a quarter turn, so c stays
        // between about 0.24 and 1. With the default rates the farthest rows get scale 0.62 and x
        // 22.
        const float d = rt::clamp(std::fabs(local.y - r), 0.0f, V / 1.5f);
        const float c = std::cos(2.0f * d / V);
        const float s = rt::lerp(1.0f - scaleCurveRate, 1.0f, c);
        row.setLocalScale({s, s, 1.0f});
        row.setLocalPosition({rt::lerp(deltaXCurveRate, listDeltaX, c), local.y, local.z});
        itemTextList_[i]->setColor(rt::Color(1.0f, 1.0f, 1.0f, c * c * c));
    }

    // The marker is fully shown while the list rests on a row and gone a quarter row away.
    const float m = std::fmod(p, H);
    // With H 60, a remainder of 0 gives alpha 1, 5 gives 0.67, and 15 to 45 gives 0. For a
    // negative p, fmod is negative too, and the upper clamp holds alpha at 1 just above the top.
    const float u = rt::clamp(std::fabs(m - H / 2.0f), H / 4.0f, H / 2.0f);
    const float a = rt::approximately(u, H / 4.0f) ? 0.0f : (u - H / 4.0f) / (H / 4.0f);
    if (rt::TextLabel* text = selectedText_.get()) text->setColor(rt::Color(0.0f, 0.0f, 0.0f, a));
    if (rt::Image* icon = selectedIcon_.get()) icon->setColor(rt::Color(1.0f, 1.0f, 1.0f, a));

    // Stored only after a full pass, so changes too small to trigger one add up until they do.
    oldContentPosY_ = p;
    oldScaleCurveRate_ = scaleCurveRate;
    oldDeltaXCurveRate_ = deltaXCurveRate;
    oldListDeltaX_ = listDeltaX;
}

void CurveScrollRect::onUpdate() {
    rt::ScrollView::onUpdate();
    // Before rows have been found there is no row height and so no row number.
    if (itemHeight_ == 0.0f) return;
    rt::UiRect* c = content();
    if (!c) return;
    const float H = itemHeight_;

    // Read after the base step but before any glide or settle step, so the curve and the row
    // number show those steps one frame later.
    const float p = c->anchoredPosition().y;
    contentPosY_ = p;
    layoutCurve(p);

    // With H 60, p 130 rounds to 2 and gives row 3. The number is stored before listeners run, so
    // they read the new one, and a jumpToItem() from a listener starts gliding in this same frame.
    const int k = detail::wrapAdd(rt::roundToInt(p / H), 1);
    if (k != selectedItemIndex_) {
        selectedItemIndex_ = k;
        onItemSelect_.invoke(k);
    }

    // Both axes are eased, so x ends at 0. On arrival the code goes on to the settle step, because
    // a target cut at the limit need not lie on a row: at 190 with H 60, settling moves on to 180.
    if (gliding_) {
        c->setAnchoredPosition(rt::Vector2::lerp(c->anchoredPosition(), {0.0f, glideTarget_}, kGlideRate));
        if (std::fabs(c->anchoredPosition().y - glideTarget_) < kArrive) {
            c->setAnchoredPosition({0.0f, glideTarget_});
            gliding_ = false;
        } else {
            return;
        }
    }

    // A released list coasts until it is slow enough, then is drawn to the nearest row, which need
    // not be the one it was last sent to.
    if (!dragPossible_ && std::fabs(velocity().y) < kSettleSpeed) {
        inertiaStopY_ = H * float(double(selectedItemIndex_) - 1.0);
        c->setAnchoredPosition(rt::Vector2::lerp(c->anchoredPosition(), {0.0f, inertiaStopY_}, kGlideRate));
        if (std::fabs(c->anchoredPosition().y - inertiaStopY_) < kArrive) {
            c->setAnchoredPosition({0.0f, inertiaStopY_});
        }
    }
}

// Clears all listeners on each row's button, including those added by other code. Rows whose Ref
// is already empty are skipped.
void CurveScrollRect::onDestroy() {
    onItemSelect_.removeAllListeners();
    for (const rt::Ref<rt::UiRect>& row : itemList_) {
        if (rt::UiRect* r = row.get()) {
            if (rt::Button* button = rowButton(r->owner())) button->onClick().removeAllListeners();
        }
    }
    rt::ScrollView::onDestroy();
}

}  // namespace quarn
