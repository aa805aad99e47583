#pragma once
// Replaces the ordinary spaces (U+0020) of the text of the label on its own object by no-break spaces
// (U+00A0), so that the label's wrapping keeps the words together. It runs only when a script calls SetMyText.

#include <string>
#include <string_view>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {
class TextLabel;
}

namespace quarn {

class NonBreakingSpaceTextComponent : public rt::Component {
    QUARN_OBJECT(NonBreakingSpaceTextComponent, rt::Component)
public:
    // Scripts read the replacement under this name.
    static constexpr const char* kNoBreakingSpaceField = "no_breaking_space";
    // The replacement: the single character U+00A0, in UTF-8.
    static const std::string noBreakingSpace;

    NonBreakingSpaceTextComponent() = default;

    // Looks the label up (throws when the object has none) and, if its text has a space, gives it the text with
    // every space replaced.
    void setMyText();

protected:
    rt::Ref<rt::TextLabel> myText;  // the label found by the last setMyText

private:
    rt::Transient<std::string> replaced_;
};

}  // namespace quarn
