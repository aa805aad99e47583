/*
 * Rewrites the label's text on request, byte by byte into a buffer kept between calls, and leaves
 * a text without spaces untouched.
 */
#include "layer/ui/text/NonBreakingSpaceTextComponent.h"

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/TextLabel.h"

namespace quarn {

const std::string NonBreakingSpaceTextComponent::noBreakingSpace = "\xC2\xA0";

void NonBreakingSpaceTextComponent::setMyText() {
    rt::TextLabel* label = getComponent<rt::TextLabel>();
    myText = label;
    if (!label) throw rt::EngineError("the object \"" + owner().name() + "\" has no TextLabel whose spaces to replace");
    const std::string& text = label->text();
    if (text.find(' ') == std::string::npos) return;
    std::string& out = replaced_.value;
    out.clear();
    // Going by bytes is enough: in UTF-8 the byte 0x20 occurs only as a space, never inside a
    // longer character.
    for (char c : text) {
        if (c == ' ') {
            out += noBreakingSpace;
        } else {
            out += c;
        }
    }
    label->setText(out);
}

}  // namespace quarn
