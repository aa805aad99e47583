/*
 * Fits a popup to a text in one pass: the label shows the whole text to be measured, is given its
 * size, and the background then follows from that size. With a maximum width set, the label
 * briefly shows only the first character to get the height of one line, so fullText_ has to hold
 * the text until it is put back.
 */
#include "layer/ui/text/PopVerticalAdaptive.h"

#include <algorithm>
#include <cmath>

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

rt::Vector2 PopVerticalAdaptive::setText(std::string_view text) {
    rt::TextLabel* label = text1.get();
    if (!label) return rt::Vector2::zero();
    rt::UiRect& labelRect = detail::rectOf(*label, "the label text1 on");
    std::string& full = fullText_.value;
    full.assign(text.data(), text.size());  // `text` may be the label's own text, which changes below
    label->setText(full);
    const float h = label->preferredHeight();
    const float w = label->preferredWidth();
    float width = 0.0f;
    float height = 0.0f;
    if (textMaxWidth == 0) {
        width = labelRect.sizeDelta().x;
        height = h;
    } else {
        const auto maxWidth = static_cast<float>(textMaxWidth);
        // The minimum is applied last and so wins over a smaller maximum. With limits 100 and 300,
        // a text of 350 gives 300 and one of 40 gives 100.
        width = std::max(std::min(w, maxWidth), static_cast<float>(textMinWidth));
        const std::size_t first = detail::firstCharacterBytes(full);
        if (first == 0) {
            throw rt::EngineError("the text is empty: with textMaxWidth set, SetText measures a line by the text's "
                                  "first character, so it needs at least one");
        }
        // The first whole character, not its first UTF-16 unit: half a surrogate pair is no character to show.
        label->setText(std::string_view(full).substr(0, first));
        const float lineHeight = label->preferredHeight();
        label->setText(full);
        // With a maximum of 300, a width of 150 gives 1.5, cut to one line; a width of 300 gives
        // exactly 2.
        const float lines = std::trunc(width / maxWidth + 1.0f);
        height = lineHeight * lines;
    }
    labelRect.setSizeDelta({width, height});
    rt::Image* background = bg.get();
    if (!background) {
        throw rt::EngineError("no background: set bg to the popup's Image (the label was sized, the background not)");
    }
    rt::UiRect& bgRect = detail::rectOf(*background, "the background bg on");
    // The background's own scale is divided out: a wanted width of 240 at scale 2 becomes a size
    // delta of 120.
    const float scaleX = background->owner().localScale().x;
    const rt::Vector2 sized = labelRect.sizeDelta() + offset;
    bgRect.setSizeDelta({sized.x / scaleX, sized.y / scaleX});
    bgOffset = bgRect.sizeDelta();
    return bgOffset;
}

}  // namespace quarn
