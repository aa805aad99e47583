/*
 * Supplies the two steps that MarqueeScroller::setText leaves open: how a text is measured and
 * what happens to text1 when it fits.
 */
#include "layer/ui/text/TextHorizonScroller.h"

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

int TextHorizonScroller::calculateLengthOfText(std::string_view message, rt::TextLabel& tex) {
    // `message` is ignored here, so the label must already hold the text; beginText sees to that.
    if (isRich) return detail::truncateToInt(tex.preferredWidth());
    return MarqueeScroller::calculateLengthOfText(message, tex);
}

void TextHorizonScroller::fitWithinMask(rt::UiRect& text1Rect, rt::Vector2 maskSize) {
    text1Rect.setSizeDelta(maskSize);
}

}  // namespace quarn
