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
constexpr float kArrive = 0.05f;
// Below this vertical speed (units per second) the list settles on a row.
constexpr float kSettleSpeed = 30.0f;

rt::Button* rowButton(const rt::SceneObject& row) { return row.getComponentInChildren<rt::Button>(); }

}  // namespace

CurveScrollRect::CurveScrollRect(const CurveScrollRect& other)
    : rt::ScrollView(other),
      m_ScaleCurveRate(other.m_ScaleCurveRate),
      m_DeltaXCurveRate(other.m_DeltaXCurveRate),
      m_ListDeltaX(other.m_ListDeltaX),
      m_SelectedText(other.m_SelectedText),
      m_SelectedIcon(other.m_SelectedIcon) {}

CurveScrollRect::~CurveScrollRect() = default;

rt::TextLabel* CurveScrollRect::selectedText() const { return m_SelectedText.get(); }
void CurveScrollRect::setSelectedText(rt::TextLabel* label) { m_SelectedText = label; }
rt::Image* CurveScrollRect::selectedIcon() const { return m_SelectedIcon.get(); }
void CurveScrollRect::setSelectedIcon(rt::Image* icon) { m_SelectedIcon = icon; }

rt::UiRect& CurveScrollRect::requireContent(const char* operation) const {
    rt::UiRect* c = content();
    if (!c) {
        throw rt::EngineError(std::string("CurveScrollRect.") + operation +
                              ": the scroll view has no content; set its content rect first");
    }
    return *c;
}

void CurveScrollRect::Init(float initDeltaY, int num) {
    InitItemList(num);
    rt::UiRect& c = requireContent("Init");
    c.setAnchoredPosition({c.anchoredPosition().x, initDeltaY});
}

void CurveScrollRect::InitItemList(int num) {
    rt::UiRect* c = content();
    if (!c || c->owner().childCount() == 0) return;
    rt::SceneObject& contentObject = c->owner();
    m_ScrollRectHeight = getComponent<rt::UiRect>() ? getComponent<rt::UiRect>()->sizeDelta().y : 0.0f;

    m_ItemList.clear();
    m_ItemTextList.clear();
    const int children = contentObject.childCount();
    for (int i = 0; i < num; ++i) {
        rt::SceneObject* row = contentObject.child(i);
        if (!row) {
            throw std::out_of_range("CurveScrollRect.InitItemList: row " + std::to_string(i) +
                                    " does not exist; num must be 1 to " + std::to_string(children) +
                                    " (the content's child count), it is " + std::to_string(num));
        }
        m_ItemList.emplace_back(row->getComponent<rt::UiRect>());
        m_ItemTextList.emplace_back(row->getComponentInChildren<rt::TextLabel>());
    }
    if (m_ItemList.empty()) {
        throw std::out_of_range("CurveScrollRect.InitItemList: num must be 1 to " + std::to_string(children) +
                                " (the content's child count), it is " + std::to_string(num));
    }

    m_ItemHeight = m_ItemList[0]->rect().height;
    const float H = m_ItemHeight;
    const float contentHeight = H * float(m_ItemList.size());

    rt::Ref<CurveScrollRect> self(this);
    for (std::size_t i = 0; i < m_ItemList.size(); ++i) {
        rt::UiRect& row = *m_ItemList[i];
        row.setAnchoredPosition({0.0f, -float(i) * H});
        rt::Button* button = rowButton(row.owner());
        if (!button) {
            throw rt::EngineError("CurveScrollRect.InitItemList: row " + std::to_string(i) + " (\"" +
                                  row.owner().name() + "\") has no Button in its subtree; every row needs one");
        }
        rt::Ref<rt::UiRect> rowRef(&row);
        button->onClick().addListener([self, rowRef, contentHeight] {
            CurveScrollRect* list = self.get();
            rt::UiRect* r = rowRef.get();
            if (list && r) list->clickRow(*r, contentHeight);
        });
    }

    c->setSizeDelta({c->sizeDelta().x, contentHeight});

    rt::SceneObject& last = m_ItemList.back()->owner();
    rt::SceneObject* line = nullptr;
    for (int i = 0; i < last.childCount() && !line; ++i) {
        if (last.child(i)->name() == "line") line = last.child(i);
    }
    if (!line) {
        throw rt::EngineError("CurveScrollRect.InitItemList: the last row (\"" + last.name() +
                              "\") has no direct child named \"line\" (its separator)");
    }
    line->setActive(false);
}

void CurveScrollRect::startGlide(float target, float limit) {
    m_TargetY = rt::clamp(target, 0.0f, limit);
    m_Draging = false;
    m_ItemClicked = true;
}

void CurveScrollRect::clickRow(rt::UiRect& row, float contentHeight) {
    const int s = row.owner().siblingIndex();
    // Glides the clicked row to where row 3 sits at the top of the list: the middle of a seven-row viewport.
    startGlide(float(s - 3) * m_ItemHeight, std::max(0.0f, contentHeight - m_ScrollRectHeight));
}

void CurveScrollRect::JumpToItem(int validItemIndex) {
    const float H = m_ItemHeight;
    startGlide(float(double(validItemIndex) - 1.0) * H,
               std::max(0.0f, H * float(m_ItemList.size()) - m_ScrollRectHeight));
}

void CurveScrollRect::onInitializePotentialDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onInitializePotentialDrag(eventData);
    m_Draging = true;
    m_ItemClicked = false;
}

void CurveScrollRect::onEndDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onEndDrag(eventData);
    m_Draging = false;
    m_ItemClicked = false;
}

void CurveScrollRect::layoutCurve(float p) {
    if (rt::approximately(p, m_OldContentPosY) && rt::approximately(m_ScaleCurveRate, m_OldScaleCurveRate) &&
        rt::approximately(m_DeltaXCurveRate, m_OldDeltaXCurveRate) &&
        rt::approximately(m_ListDeltaX, m_OldListDeltaX)) {
        return;
    }
    ++layoutPasses_;
    const float H = m_ItemHeight, V = m_ScrollRectHeight;
    // The local y of a row's pivot when the row is centred in the viewport.
    const float r = -p - V / 2.0f + H / 2.0f;
    for (std::size_t i = 0; i < m_ItemList.size(); ++i) {
        rt::SceneObject& row = m_ItemList[i]->owner();
        const rt::Vector3 local = row.localPosition();
        const float d = rt::clamp(std::fabs(local.y - r), 0.0f, V / 1.5f);
        const float c = std::cos(2.0f * d / V);
        const float s = rt::lerp(1.0f - m_ScaleCurveRate, 1.0f, c);
        row.setLocalScale({s, s, 1.0f});
        row.setLocalPosition({rt::lerp(m_DeltaXCurveRate, m_ListDeltaX, c), local.y, local.z});
        m_ItemTextList[i]->setColor(rt::Color(1.0f, 1.0f, 1.0f, c * c * c));
    }

    // The marker is fully shown while the list rests on a row and gone a quarter row away.
    const float m = std::fmod(p, H);
    const float u = rt::clamp(std::fabs(m - H / 2.0f), H / 4.0f, H / 2.0f);
    const float a = rt::approximately(u, H / 4.0f) ? 0.0f : (u - H / 4.0f) / (H / 4.0f);
    if (rt::TextLabel* text = m_SelectedText.get()) text->setColor(rt::Color(0.0f, 0.0f, 0.0f, a));
    if (rt::Image* icon = m_SelectedIcon.get()) icon->setColor(rt::Color(1.0f, 1.0f, 1.0f, a));

    m_OldContentPosY = p;
    m_OldScaleCurveRate = m_ScaleCurveRate;
    m_OldDeltaXCurveRate = m_DeltaXCurveRate;
    m_OldListDeltaX = m_ListDeltaX;
}

void CurveScrollRect::onUpdate() {
    rt::ScrollView::onUpdate();
    // Before rows have been found there is no row height and so no row number.
    if (m_ItemHeight == 0.0f) return;
    rt::UiRect* c = content();
    if (!c) return;
    const float H = m_ItemHeight;

    const float p = c->anchoredPosition().y;
    m_ContentPosY = p;
    layoutCurve(p);

    const int k = detail::wrapAdd(rt::roundToInt(p / H), 1);
    if (k != m_selectingItemIndex) {
        m_selectingItemIndex = k;
        m_ItemSelect.invoke(k);
    }

    if (m_ItemClicked) {
        c->setAnchoredPosition(rt::Vector2::lerp(c->anchoredPosition(), {0.0f, m_TargetY}, kGlideRate));
        if (std::fabs(c->anchoredPosition().y - m_TargetY) < kArrive) {
            c->setAnchoredPosition({0.0f, m_TargetY});
            m_ItemClicked = false;
        } else {
            return;
        }
    }

    if (!m_Draging && std::fabs(velocity().y) < kSettleSpeed) {
        m_InertiaStopY = H * float(double(m_selectingItemIndex) - 1.0);
        c->setAnchoredPosition(rt::Vector2::lerp(c->anchoredPosition(), {0.0f, m_InertiaStopY}, kGlideRate));
        if (std::fabs(c->anchoredPosition().y - m_InertiaStopY) < kArrive) {
            c->setAnchoredPosition({0.0f, m_InertiaStopY});
        }
    }
}

void CurveScrollRect::onDestroy() {
    m_ItemSelect.removeAllListeners();
    for (const rt::Ref<rt::UiRect>& row : m_ItemList) {
        if (rt::UiRect* r = row.get()) {
            if (rt::Button* button = rowButton(r->owner())) button->onClick().removeAllListeners();
        }
    }
    rt::ScrollView::onDestroy();
}

}  // namespace quarn
