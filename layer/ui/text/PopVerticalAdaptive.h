#pragma once
// Sizes a speech-bubble popup made of a label and a background image around a text: the label becomes as wide
// as the text within textMinWidth..textMaxWidth and one line tall, or two once the text reaches the maximum
// width; the background becomes the label's size plus offset. With textMaxWidth 0 the label keeps its width and
// takes the whole text's height.
//
// The label holds the whole text afterwards. The one-line height is measured by showing only the text's first
// character for a moment; leaving that character on the label would make a bubble that shows one letter.

#include <string>
#include <string_view>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {
class Image;
class TextLabel;
}  // namespace quarn::rt

namespace quarn {

class PopVerticalAdaptive : public rt::Component {
    QUARN_OBJECT(PopVerticalAdaptive, rt::Component)
public:
    PopVerticalAdaptive() = default;

    rt::Ref<rt::TextLabel> text1;  // the popup's label (scene value)
    rt::Ref<rt::Image> bg;         // the popup's background (scene value)
    int textMaxWidth = 0;          // maximum label width; 0 switches the width fitting off
    int textMinWidth = 0;          // minimum label width, used only with a maximum
    rt::Vector2 offset;            // added to the label's size to get the background's
    rt::Vector2 bgOffset;          // the background's size delta after the last setText

    // Shows `text` and sizes the label and the background; returns the background's new size delta, or (0, 0)
    // without changing anything when there is no label. Throws after sizing the label when there is no
    // background, and when the text is empty while textMaxWidth is set (there is no character to measure a
    // line with).
    rt::Vector2 setText(std::string_view text);

private:
    rt::Transient<std::string> fullText_;  // the text, kept while the label shows its first character
};

}  // namespace quarn
