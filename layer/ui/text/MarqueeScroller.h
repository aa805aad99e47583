#pragma once
// The news-ticker scrolling that TextScroller and TextHorizonScroller share. The component sits on the object
// that carries the clipping mask; its two labels are children inside it, anchored at the mask's left edge with
// a left pivot. When the text is wider than the mask, both labels hold it and move left by scrollSpeed units
// every frame, deltaLength units apart: a label that has left the mask completely (anchored x below minus its
// width) jumps back behind the other. Movement is per frame, so a lower frame rate scrolls more slowly.
//
// Each new text puts both labels back at anchored x 0 and decides anew whether to scroll: only a text strictly
// wider than the mask scrolls. Scrolling allocates nothing. Main thread only.

#include <string_view>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {
class TextLabel;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class MarqueeScroller : public rt::Component {
    QUARN_OBJECT(MarqueeScroller, rt::Component)
public:
    float deltaLength;         // gap in units between the end of one copy and the start of the next
    float scrollSpeed = 1.0f;  // units moved to the left per frame
    rt::Ref<rt::TextLabel> text1;  // the first copy; holds the text
    rt::Ref<rt::TextLabel> text2;  // the second copy

    // Shows `text`, measures it and starts or stops scrolling. Does nothing but look up the mask when a label
    // is missing; throws (after text1 took the text) when the object has no clipping mask.
    void setText(std::string_view text);

    // The width of `message` in whole units, as the labels' font measures it (see MarqueeScroller.cpp).
    virtual int calculateLengthOfText(std::string_view message, rt::TextLabel& tex);
    // One frame's move of one copy: left by scrollSpeed, and behind `anotherText` once it has left.
    void scrollText(rt::TextLabel& targetText, rt::TextLabel& anotherText);

    bool needScroll() const noexcept { return needScroll_.value; }
    int textLength() const noexcept { return textLength_.value; }
    // The clipping mask (a Mask or a RectMask) found on the object by the last text change; null before.
    rt::Component* mask() const noexcept { return mask_.value.get(); }

    void onUpdate() override;

protected:
    explicit MarqueeScroller(float initialDeltaLength) : deltaLength(initialDeltaLength) {}
    MarqueeScroller(const MarqueeScroller&) = default;

    // The first steps of every text change: finds the mask, puts both labels at anchored x 0 and gives text1
    // the text. False (nothing changed but the mask) when a label is missing; `maskSize` is the mask's size
    // delta.
    bool beginText(std::string_view text, rt::Vector2& maskSize);
    // Scrolls when `width` > `limit`: text2 follows text1 at textLength + deltaLength with text1's size and
    // text; otherwise text2 is emptied. Returns whether it scrolls.
    bool decide(float limit);
    // What a text that fits does to text1 beyond emptying text2 (TextHorizonScroller sizes it to the mask).
    virtual void fitWithinMask(rt::UiRect& text1Rect, rt::Vector2 maskSize);

    rt::Transient<bool> needScroll_;
    rt::Transient<int> textLength_;

private:
    rt::Transient<rt::Ref<rt::Component>> mask_;
};

}  // namespace quarn
