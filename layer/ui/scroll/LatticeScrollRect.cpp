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
constexpr float kArrive = 0.05f;

}  // namespace

LatticeScrollRect::LatticeScrollRect(const LatticeScrollRect& other)
    : rt::ScrollView(other),
      m_NextLatticeDelta(other.m_NextLatticeDelta),
      m_ShowItemIndex(other.m_ShowItemIndex),
      onDragEvent(other.onDragEvent),
      onNextEvent(other.onNextEvent),
      onLastEvent(other.onLastEvent),
      m_NextPageBtn(other.m_NextPageBtn),
      m_LastPageBtn(other.m_LastPageBtn) {}

LatticeScrollRect::~LatticeScrollRect() = default;

rt::Button* LatticeScrollRect::nextPageButton() const { return m_NextPageBtn.get(); }
void LatticeScrollRect::setNextPageButton(rt::Button* button) { m_NextPageBtn = button; }
rt::Button* LatticeScrollRect::lastPageButton() const { return m_LastPageBtn.get(); }
void LatticeScrollRect::setLastPageButton(rt::Button* button) { m_LastPageBtn = button; }

rt::UiRect& LatticeScrollRect::requireContent(const char* operation) const {
    rt::UiRect* c = content();
    if (!c) {
        throw rt::EngineError(std::string("LatticeScrollRect.") + operation +
                              ": the scroll view has no content; set its content rect first");
    }
    return *c;
}

void LatticeScrollRect::InitItemList() {
    rt::UiRect* c = content();
    if (!c || c->owner().childCount() == 0) return;
    rt::SceneObject& pages = c->owner();
    m_ItemList.clear();
    for (int k = 0; k < pages.childCount(); ++k) m_ItemList.emplace_back(pages.child(k)->getComponent<rt::UiRect>());
    m_ItemWidth = m_ItemList[0]->rect().width;
    for (std::size_t k = 0; k < m_ItemList.size(); ++k) {
        m_ItemList[k]->setAnchoredPosition({float(k) * m_ItemWidth, 0.0f});
    }
}

void LatticeScrollRect::InitItemWidth(rt::SceneObject& itemGo) {
    rt::UiRect* r = itemGo.getComponent<rt::UiRect>();
    if (!r) {
        throw rt::EngineError("LatticeScrollRect.InitItemWidth: \"" + itemGo.name() +
                              "\" has no UiRect; give it a page object");
    }
    m_ItemWidth = r->rect().width;
}

void LatticeScrollRect::SetContentWidthWithMapCount(int mapCount) {
    rt::UiRect& c = requireContent("SetContentWidthWithMapCount");
    c.setSizeDelta({float(mapCount) * m_ItemWidth, c.sizeDelta().y});
    m_MaxMapCount = mapCount;
}

void LatticeScrollRect::SetTargetItemIndex(int index) {
    rt::UiRect& c = requireContent("SetTargetItemIndex");
    m_TargetX = -float(index) * m_ItemWidth;
    c.setAnchoredPosition({m_TargetX, c.anchoredPosition().y});
    m_ShowItemIndex = index;
    m_DragEnd = false;
    updateButtons();
}

void LatticeScrollRect::SetTargetItemIndexWithCallback(int index) {
    SetTargetItemIndex(index);
    m_ShowNextItem.invoke(index);
}

void LatticeScrollRect::updateButtons() {
    if (rt::Button* last = m_LastPageBtn.get()) last->owner().setActive(m_ShowItemIndex != 0);
    if (rt::Button* next = m_NextPageBtn.get()) next->owner().setActive(m_MaxMapCount != detail::wrapAdd(m_ShowItemIndex, 1));
}

void LatticeScrollRect::turnTo(int page) {
    m_ShowItemIndex = page;
    m_TargetX = -float(page) * m_ItemWidth;
    m_DragEnd = true;
    m_Draging = false;
    updateButtons();
}

void LatticeScrollRect::onBeginDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onBeginDrag(eventData);
    m_Draging = true;
    // A finger moving left brings the next page in.
    const int shown = detail::wrapAdd(m_ShowItemIndex, 1);
    if (eventData.delta.x < 0.0f) {
        m_ShowNextItem.invoke(shown);
    } else {
        m_ShowLastItem.invoke(shown);
    }
}

void LatticeScrollRect::onDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onDrag(eventData);
    m_Draging = true;
}

void LatticeScrollRect::onEndDrag(rt::PointerEvent& eventData) {
    rt::ScrollView::onEndDrag(eventData);
    const int i = m_ShowItemIndex;
    const float W = m_ItemWidth;
    if (W == 0.0f) {
        // No page is known yet, so no page can be chosen: the content stays where the drag left it.
        rt::Log::warning("LatticeScrollRect \"" + owner().name() +
                         "\": the page width is 0 (no pages before the first frame and no InitItemWidth call), "
                         "so the drag turns no page");
        m_Draging = false;
        updateButtons();
        onDragEvent.invoke();
        return;
    }
    const float x = requireContent("OnEndDrag").anchoredPosition().x;
    const float a = std::fabs(x) / W;
    const float f = std::floor(a);
    const float r = a - f;  // how far past the boundary f, as a fraction of a page
    const float t = m_NextLatticeDelta / W;
    const int shown = detail::wrapAdd(i, 1);
    int n = i;
    if (f >= float(i)) {
        if (r > t) {
            m_SuccessShowNextItem.invoke(shown);
            n = shown;
        }
    } else if (1.0f - r > t) {
        m_SuccessShowLastItem.invoke(shown);
        n = detail::wrapAdd(i, -1);
    }
    turnTo(n);
    onDragEvent.invoke();
}

void LatticeScrollRect::nextPage() {
    const int i = m_ShowItemIndex;
    if (i >= detail::wrapAdd(m_MaxMapCount, -1)) return;
    const int shown = i + 1;  // i is below the page count here, so this cannot overflow
    m_ShowNextItem.invoke(shown);
    m_SuccessShowNextItem.invoke(shown);
    turnTo(shown);
    onNextEvent.invoke();
}

void LatticeScrollRect::lastPage() {
    const int i = m_ShowItemIndex;
    if (i <= 0) return;
    const int shown = detail::wrapAdd(i, 1);
    m_ShowLastItem.invoke(shown);
    m_SuccessShowLastItem.invoke(shown);
    turnTo(i - 1);
    onLastEvent.invoke();
}

void LatticeScrollRect::onFirstFrame() {
    rt::ScrollView::onFirstFrame();
    InitItemList();
    updateButtons();
    rt::Ref<LatticeScrollRect> self(this);
    if (rt::Button* next = m_NextPageBtn.get()) {
        next->onClick().addListener([self] {
            if (LatticeScrollRect* list = self.get()) list->nextPage();
        });
    }
    if (rt::Button* last = m_LastPageBtn.get()) {
        last->onClick().addListener([self] {
            if (LatticeScrollRect* list = self.get()) list->lastPage();
        });
    }
}

void LatticeScrollRect::onUpdate() {
    rt::ScrollView::onUpdate();
    if (m_Draging || !m_DragEnd) return;
    rt::UiRect* c = content();
    if (!c) return;
    const rt::Vector2 current = c->anchoredPosition();
    c->setAnchoredPosition(rt::Vector2::lerp(current, {m_TargetX, current.y}, kGlideRate));
    const rt::Vector2 now = c->anchoredPosition();
    if (std::fabs(now.x - m_TargetX) < kArrive) {
        m_DragEnd = false;
        c->setAnchoredPosition({m_TargetX, now.y});
    }
}

void LatticeScrollRect::onDestroy() {
    if (rt::Button* next = m_NextPageBtn.get()) next->onClick().removeAllListeners();
    if (rt::Button* last = m_LastPageBtn.get()) last->onClick().removeAllListeners();
    std::vector<rt::Button*> buttons;
    for (const rt::Ref<rt::UiRect>& page : m_ItemList) {
        if (rt::UiRect* r = page.get()) {
            buttons = r->owner().getComponentsInChildren<rt::Button>();
            for (rt::Button* b : buttons) b->onClick().removeAllListeners();
        }
    }
    m_ShowNextItem.removeAllListeners();
    rt::ScrollView::onDestroy();
}

}  // namespace quarn
