#pragma once
// Tween helpers for text labels.
#include "runtime/tween/Tween.h"

namespace quarn::rt {
class TextLabel;
}

namespace quarn {

class TextExtensionMethods {
public:
    // A tween of the label's font size, read when the tween starts, to `endValue` in whole sizes. Its target is
    // the label, so killing the label's tweens reaches it.
    static rt::Tween doFontSize(rt::TextLabel& target, int endValue, float duration);
};

}  // namespace quarn
