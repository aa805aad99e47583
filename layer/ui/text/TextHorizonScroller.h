#pragma once
// A ticker for a text inside a clipping mask (see MarqueeScroller) that can measure rich text: with isRich it
// takes the label's preferred width (tags applied) instead of adding up glyph advances. A text that fits is
// given the mask's whole size.

#include <string_view>

#include "layer/ui/text/MarqueeScroller.h"

namespace quarn {

class TextHorizonScroller : public MarqueeScroller {
    QUARN_OBJECT(TextHorizonScroller, MarqueeScroller)
public:
    bool isRich = false;  // measure with the label's preferred width instead of glyph advances

    TextHorizonScroller() : MarqueeScroller(100.0f) {}

    // With isRich: the preferred width of the label's current text, truncated to whole units; otherwise the
    // sum of glyph advances of `message`.
    int calculateLengthOfText(std::string_view message, rt::TextLabel& tex) override;

protected:
    void fitWithinMask(rt::UiRect& text1Rect, rt::Vector2 maskSize) override;
};

}  // namespace quarn
