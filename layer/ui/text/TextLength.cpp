/*
 * Measures the label's current text afresh on each call and derives its end position from the
 * rect; only the references to label and rect are kept, taken once in onCreate.
 */
#include "layer/ui/text/TextLength.h"

#include <string>

#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

void TextLength::onCreate() {
    label_ = getComponent<rt::TextLabel>();
    rect_ = getComponent<rt::UiRect>();
}

// The reference is checked on each use, because the label can be destroyed after onCreate.
rt::TextLabel& TextLength::label() const {
    rt::TextLabel* l = label_.get();
    if (!l) {
        throw rt::EngineError("no TextLabel: the object \"" + owner().name() +
                              "\" had none when TextLength was created, or it has been destroyed");
    }
    return *l;
}

int TextLength::calculateLengthOfText() {
    rt::TextLabel& l = label();
    return detail::measureWithLabel(l, l.text());
}

float TextLength::calculateTextEndX() {
    const int length = calculateLengthOfText();
    rt::UiRect* r = rect_.get();
    if (!r) {
        throw rt::EngineError("no UiRect: the object \"" + owner().name() +
                              "\" had none when TextLength was created, or it has been destroyed");
    }
    // Half the width leads from the centre pivot to the left edge: length 120, x 50 and width 200
    // give 120 + (50 - 100) = 70.
    return static_cast<float>(length) + (r->anchoredPosition().x - 0.5f * r->sizeDelta().x);
}

}  // namespace quarn
