/*
 * Runs a two-label ticker. A text change goes through beginText, which resets both labels and
 * reads the mask size, then through the virtual calculateLengthOfText and decide, which queues
 * text2 behind text1 or empties it. From then on onUpdate moves both labels while needScroll_ is
 * set. textLength_ has to be stored before decide runs, since decide and later scrollText place
 * the copies by it.
 */
#include "layer/ui/text/MarqueeScroller.h"

#include <string>

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

int MarqueeScroller::calculateLengthOfText(std::string_view message, rt::TextLabel& tex) {
    // Markup is measured like any other characters: the scrollers show plain text.
    return detail::measureWithLabel(tex, message);
}

bool MarqueeScroller::beginText(std::string_view text, rt::Vector2& maskSize) {
    rt::Component* found = getComponent<rt::Mask>();
    if (!found) found = getComponent<rt::RectMask>();
    // Stored before the label check, so mask() is up to date even when this returns false.
    mask_ = rt::Ref<rt::Component>(found);
    rt::TextLabel* first = text1.get();
    rt::TextLabel* second = text2.get();
    if (!first || !second) return false;
    rt::UiRect& r1 = detail::rectOf(*first, "the label text1 on");
    rt::UiRect& r2 = detail::rectOf(*second, "the label text2 on");
    r1.setAnchoredPosition({0.0f, r1.anchoredPosition().y});
    r2.setAnchoredPosition({0.0f, r2.anchoredPosition().y});
    first->setText(text);
    if (!found) {
        throw rt::EngineError("the object \"" + owner().name() +
                              "\" has no clipping mask (Mask or RectMask); the scroller must sit on the mask's object");
    }
    maskSize = detail::rectOf(*found, "the mask's object").sizeDelta();
    return true;
}

bool MarqueeScroller::decide(float limit) {
    rt::TextLabel& first = *text1;
    rt::TextLabel& second = *text2;
    rt::UiRect& r1 = detail::rectOf(first, "the label text1 on");
    // Strictly wider: with a limit of 300, a length of 300 stands still, while 301 with a gap of
    // 100 puts text2 at 0 + 301 + 100 = 401.
    if (static_cast<float>(textLength_.value) > limit) {
        rt::UiRect& r2 = detail::rectOf(second, "the label text2 on");
        const rt::Vector2 p = r1.anchoredPosition();
        r2.setAnchoredPosition({p.x + static_cast<float>(textLength_.value) + deltaLength, p.y});
        // scrollText compares each label with its own width, so text2 needs text1's size, and
        // callers must size text1 before calling decide.
        r2.setSizeDelta(r1.sizeDelta());
        second.setText(first.text());
        needScroll_ = true;
        return true;
    }
    second.setText("");
    needScroll_ = false;
    return false;
}

void MarqueeScroller::fitWithinMask(rt::UiRect&, rt::Vector2) {}

void MarqueeScroller::setText(std::string_view text) {
    rt::Vector2 maskSize;
    if (!beginText(text, maskSize)) return;
    rt::TextLabel& first = *text1;
    rt::UiRect& r1 = detail::rectOf(first, "the label text1 on");
    textLength_ = calculateLengthOfText(first.text(), first);
    // The label becomes exactly as wide as its text, so that "x below minus the width" in
    // scrollText means the whole copy has left.
    r1.setSizeDelta({static_cast<float>(textLength_.value), r1.sizeDelta().y});
    if (!decide(maskSize.x)) fitWithinMask(r1, maskSize);
}

void MarqueeScroller::scrollText(rt::TextLabel& targetText, rt::TextLabel& anotherText) {
    rt::UiRect& target = detail::rectOf(targetText, "the scrolled label on");
    rt::Vector2 p = target.anchoredPosition();
    p.x -= scrollSpeed;
    target.setAnchoredPosition(p);
    // At width 300 a label at -300 stays and one at -301 jumps; with the other label at 200 and a
    // gap of 200 it lands at 200 + 300 + 200 = 700.
    if (p.x < -target.sizeDelta().x) {
        const rt::Vector2 q = detail::rectOf(anotherText, "the other label on").anchoredPosition();
        target.setAnchoredPosition({q.x + static_cast<float>(textLength_.value) + deltaLength, q.y});
    }
}

void MarqueeScroller::onUpdate() {
    if (!needScroll_.value) return;
    // A label destroyed while the text scrolls stops the movement instead of raising an error every frame.
    rt::TextLabel* first = text1.get();
    rt::TextLabel* second = text2.get();
    if (!first || !second) return;
    scrollText(*first, *second);
    // text1 has already moved in this frame, so a jump of text2 is worked out from text1's new
    // position.
    scrollText(*second, *first);
}

}  // namespace quarn
