/*
 * Adds a text change for wrapped labels that reuses beginText and decide but shares the measured
 * length out over several lines.
 */
#include "layer/ui/text/TextScroller.h"

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void TextScroller::setTextLine(std::string_view text) {
    rt::Vector2 maskSize;
    if (!beginText(text, maskSize)) return;
    rt::TextLabel& first = *text1;
    rt::UiRect& r1 = detail::rectOf(first, "the label text1 on");
    const int length = calculateLengthOfText(first.text(), first);
    // A length of 400 gives 400 / 180 + 1 = 3 lines of 133 units; the added 1 keeps the divisor
    // above zero for an empty text.
    const int lines = length / kLineWidth + 1;
    textLength_ = length / lines;
    r1.setSizeDelta({static_cast<float>(textLength_.value), r1.sizeDelta().y});
    decide(maskSize.x / static_cast<float>(lines));
}

}  // namespace quarn
