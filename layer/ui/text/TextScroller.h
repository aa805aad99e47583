#pragma once
// A ticker for a text inside a clipping mask (see MarqueeScroller), measured from the font's glyph advances,
// with a variant for labels that wrap their text into several lines (setTextLine; scripts call it SetTextLine).

#include <string_view>

#include "layer/ui/text/MarqueeScroller.h"

namespace quarn {

class TextScroller : public MarqueeScroller {
    QUARN_OBJECT(TextScroller, MarqueeScroller)
public:
    // Lines of this many units or more are split: a text of L units is shown as L div kLineWidth + 1 lines.
    static constexpr int kLineWidth = 180;

    TextScroller() : MarqueeScroller(200.0f) {}

    // Like setText, for a label that wraps: the measured width L is shared out over L div 180 + 1 lines, the
    // label becomes L div lines wide, and the text scrolls when that width is more than the mask's width
    // divided by the number of lines.
    void setTextLine(std::string_view text);
};

}  // namespace quarn
