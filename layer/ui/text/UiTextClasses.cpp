/*
 * Publishes the text components to the class registry: each add call opens one chain that names
 * the class, its base, and the methods and fields offered under it. registerUiTextClasses is the
 * way in and hands the registry to two helpers, one for the tickers and one for the components
 * that measure, fit or alter a label's text. The chains only describe the classes; no component is
 * created here.
 */
#include "layer/ui/text/UiTextClasses.h"

#include "layer/ui/text/BeyondBoxEllipsis.h"
#include "layer/ui/text/NonBreakingSpaceTextComponent.h"
#include "layer/ui/text/PopVerticalAdaptive.h"
#include "layer/ui/text/TextHorizonScroller.h"
#include "layer/ui/text/TextLength.h"
#include "layer/ui/text/TextScroller.h"
#include "layer/ui/text/TextSpacing.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {

using rt::Access;

namespace {

// Both tickers inherit their common members from MarqueeScroller, yet each chain names
// rt::Component as base and lists those members itself. A field added to MarqueeScroller therefore
// has to be entered in both chains to be published for both.
void registerScrollers(rt::ClassRegistry& reg) {
    using S = TextScroller;
    // Only the text changes and the settings are listed; the measuring and the per-frame move stay
    // internal to C++. deltaLength starts at 200 here and at 100 in TextHorizonScroller.
    reg.add<S>("TextScroller")
        .base<rt::Component>()
        .doc("A ticker on a clipping mask's object: a text wider than the mask scrolls left without end in two "
             "copies (text1, text2) deltaLength units apart, scrollSpeed units per frame.")
        .method("SetText", &S::setText, "shows the text on one line, measures it and starts or stops scrolling",
                {"text"})
        .method("SetTextLine", &S::setTextLine,
                "shows a text that the label wraps: L units become L div 180 + 1 lines of L div lines units",
                {"text"})
        .field("deltaLength", &S::deltaLength, "gap in units between the end of one copy and the next")
        .field("scrollSpeed", &S::scrollSpeed, "units moved to the left per frame")
        .field("text1", &S::text1, "the first copy; holds the text")
        .field("text2", &S::text2, "the second copy");

    using H = TextHorizonScroller;
    // SetText is the same inherited function as in TextScroller; isRich takes effect because that
    // function calls the virtual calculateLengthOfText.
    reg.add<H>("TextHorizonScroller")
        .base<rt::Component>()
        .doc("A ticker on a clipping mask's object like TextScroller that can measure rich text (isRich); a "
             "text that fits is given the mask's size.")
        .method("SetText", &H::setText, "shows the text, measures it and starts or stops scrolling", {"text"})
        .field("deltaLength", &H::deltaLength, "gap in units between the end of one copy and the next")
        .field("scrollSpeed", &H::scrollSpeed, "units moved to the left per frame")
        .field("text1", &H::text1, "the first copy; holds the text")
        .field("text2", &H::text2, "the second copy")
        .field("isRich", &H::isRich, "measure with the label's preferred width (tags applied) instead of advances");
}

void registerFitting(rt::ClassRegistry& reg) {
    using L = TextLength;
    // Neither method takes a text: both measure what the label holds at the time of the call, so
    // the label's text has to be set first.
    reg.add<L>("TextLength")
        .base<rt::Component>()
        .doc("Measures the text of the label on its object from the font's glyph advances.")
        .method("CalculateLengthOfText", &L::calculateLengthOfText,
                "the width of the label's text in whole units (tags measured like other characters)")
        .method("CalculateTextEndX", &L::calculateTextEndX,
                "x where the text ends in the parent's space, for a centre-pivot label whose text starts at its "
                "left edge");

    using B = BeyondBoxEllipsis;
    // There are no fields to set, as the label's own settings and rect decide what fits.
    reg.add<B>("BeyondBoxEllipsis")
        .base<rt::Component>()
        .doc("Cuts a text that does not fit the rect of the label on its object and ends it with \"...\".")
        .method("SetTextWithEllipsis", &B::setTextWithEllipsis,
                "sets the label's text, cut to what the label shows and ended with \"...\" when it does not fit",
                {"value"});

    using P = PopVerticalAdaptive;
    // The two references are marked SceneOnly, unlike the sizes. bgOffset is a result: setText
    // writes it and never reads it, so a value stored there has no effect on the layout.
    reg.add<P>("PopVerticalAdaptive")
        .base<rt::Component>()
        .doc("Sizes a popup's label to its text within textMinWidth..textMaxWidth (one line, or two at the "
             "maximum) and its background to the label plus offset.")
        .method("SetText", &P::setText,
                "shows the text and sizes the label and the background; the background's size, or (0, 0) "
                "without a label",
                {"text"})
        .field("text1", &P::text1, "the popup's label", Access::SceneOnly)
        .field("bg", &P::bg, "the popup's background", Access::SceneOnly)
        .field("textMaxWidth", &P::textMaxWidth, "maximum label width; 0 switches the width fitting off")
        .field("textMinWidth", &P::textMinWidth, "minimum label width, used with a maximum")
        .field("offset", &P::offset, "added to the label's size to get the background's")
        .field("bgOffset", &P::bgOffset, "the background's size delta after the last SetText");

    using N = NonBreakingSpaceTextComponent;
    // The replacement is one static string that setMyText reads for every component of this class,
    // so it is registered as read-only; a change would reach them all.
    reg.add<N>("NonBreakingSpaceTextComponent")
        .base<rt::Component>()
        .doc("Replaces the spaces of the text of the label on its object by no-break spaces.")
        .method("SetMyText", &N::setMyText, "replaces every space of the label's text by no_breaking_space")
        .staticField(N::kNoBreakingSpaceField, &N::noBreakingSpace, "the no-break space U+00A0", Access::ReadOnly);

    using T = TextSpacing;
    // No method is listed because the work happens in modifyMesh when the label's mesh is rebuilt.
    // The published name comes from the constant and differs from the C++ member's; existing scene
    // files depend on it.
    reg.add<T>("TextSpacing")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Spreads the glyphs of the label on its object apart: glyph q moves right by q x the spacing.")
        .field(T::kTextSpacingField, &T::textSpacing, "extra horizontal distance in units per glyph");
}

}  // namespace

// A new text component needs its chain in one of these two helpers to be registered by this call.
void registerUiTextClasses(rt::ClassRegistry& registry) {
    registerScrollers(registry);
    registerFitting(registry);
}

}  // namespace quarn
