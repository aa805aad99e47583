#pragma once
// Measures the text of the label on its own object from the font's glyph advances and tells where that text
// ends, for placing something right after it. The label and the object's UiRect are looked up when the
// component is created.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class TextLabel;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class TextLength : public rt::Component {
    QUARN_OBJECT(TextLength, rt::Component)
public:
    TextLength() = default;

    // Width of the label's current text in whole units: the sum of the advances of its UTF-16 code units at the
    // label's font size and style (rich-text tags measured like other characters).
    int calculateLengthOfText();
    // Where the text ends in the parent's anchored space, for a label whose pivot is at its horizontal centre
    // and whose text starts at its left edge: the width plus (anchored x - half the size-delta width).
    float calculateTextEndX();

    void onCreate() override;

private:
    rt::TextLabel& label() const;

    rt::Ref<rt::TextLabel> label_;
    rt::Ref<rt::UiRect> rect_;
};

}  // namespace quarn
