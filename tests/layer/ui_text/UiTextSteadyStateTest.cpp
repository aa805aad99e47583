// The text widgets' repeated work allocates nothing once warm: scrolling frames, new ticker texts, cutting texts
// with an ellipsis, measuring, sizing a popup and spreading a label's glyphs at every mesh rebuild. Counted over
// the whole process (operator new), so the engine's own frame work counts too.
#include <gtest/gtest.h>

#include <string>

#include "UiTextTestSupport.h"
#include "layer/ui/text/BeyondBoxEllipsis.h"
#include "layer/ui/text/PopVerticalAdaptive.h"
#include "layer/ui/text/TextLength.h"
#include "layer/ui/text/TextScroller.h"
#include "layer/ui/text/TextSpacing.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectMask.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::test {
namespace {

// Counts the allocations made while a piece of widget work runs, and expects none after that work
// has been run before. The tests share one pattern: a lambda holds the work, it runs twice
// uncounted so that buffers can grow, then the same lambda runs under the counter. Frames are part
// of the counted work, so the engine's own updates are measured along with the widgets. Further
// checks make sure that the work really happened, since idle code would allocate nothing either.
template <class Fn>
std::size_t allocationsOf(Fn&& fn) {
    startCountingAllocations();
    fn();
    return stopCountingAllocations();
}

class TextSteadyState : public TextWidgetTest {
protected:
    // Both texts hold multi-byte UTF-8 sequences, so the counted runs cover more than plain ASCII.
    const std::string first = "Today's news: \xf0\x9f\x98\x80 markets rally, the weather turns, and the cup final ends "
                              "in a draw after extra time; more at eleven";
    const std::string second = "Meanwhile: a second headline of much the same length, with \xc3\xa9t\xc3\xa9 and "
                               "\xce\xb1\xce\xb2\xce\xb3, runs on and on to the end";
};

TEST_F(TextSteadyState, ScrollingFramesAndNewTickerTextsAllocateNothing) {
    // The later checks expect zero, which a counter that sees nothing would also report, so one
    // known allocation has to show up first.
    ASSERT_GT(allocationsOf([] {
        int* volatile probed = new int(1);  // volatile: an optimiser may not drop this allocation
        delete probed;
    }), 0u) << "the counter sees this program's allocations";
    rt::SceneObject& ticker = makeBox("Ticker", nullptr, {120, 30});
    ticker.addComponent<rt::RectMask>();
    auto* s = ticker.addComponent<TextScroller>();
    s->text1 = &makeLabel("c1", &ticker, {10, 30}, 18, rt::HorizontalWrapMode::Overflow, {0, 0.5f}, {0, 0.5f});
    s->text2 = &makeLabel("c2", &ticker, {10, 30}, 18, rt::HorizontalWrapMode::Overflow, {0, 0.5f}, {0, 0.5f});
    s->scrollSpeed = 7.5f;
    auto both = [&] {
        s->setText(first);
        frames(3);
        s->setText(second);
        frames(3);
    };
    // The first run starts from empty labels; the second starts from the text left by the first,
    // which is also the state the counted run begins in.
    both();
    both();
    EXPECT_EQ(allocationsOf(both), 0u);
    frames(5);
    // At 7.5 units a frame, 300 frames cover 2250 units.
    EXPECT_EQ(allocationsOf([&] { frames(300); }), 0u) << "300 frames of scrolling, with many jumps";
    EXPECT_TRUE(s->needScroll());
}

TEST_F(TextSteadyState, CuttingMeasuringAndFittingAllocateNothingOnceWarm) {
    rt::TextLabel& caption = makeLabel("Caption", nullptr, {150, 30}, 18);
    auto* ellipsis = caption.sceneObject()->addComponent<BeyondBoxEllipsis>();
    // Placed on the caption's own object, so it measures the text that the ellipsis widget has
    // just cut.
    auto* length = caption.sceneObject()->addComponent<TextLength>();

    rt::SceneObject& popup = makeBox("Popup", nullptr, {10, 10});
    auto* pop = popup.addComponent<PopVerticalAdaptive>();
    pop->text1 = &makeLabel("Text", &popup, {240, 30}, 18);
    pop->bg = makeBox("Bg", &popup, {10, 10}).addComponent<rt::Image>();
    pop->textMaxWidth = 300;
    pop->textMinWidth = 100;

    int total = 0;
    auto work = [&] {
        ellipsis->setTextWithEllipsis(first);
        total += length->calculateLengthOfText();
        ellipsis->setTextWithEllipsis(second);
        total += length->calculateLengthOfText();
        pop->setText(first);
        pop->setText(second);
        // The frame belongs to the counted work, so what the engine does with the changed labels
        // is counted too.
        frame();
    };
    work();
    work();
    EXPECT_EQ(allocationsOf(work), 0u);
    EXPECT_GT(total, 0);
    // The dots show that the text was too long for the 150 unit box and that the cutting path ran.
    EXPECT_EQ(caption.text().substr(caption.text().size() - 3), "...");
}

TEST_F(TextSteadyState, SpreadingGlyphsAtEveryRebuildAllocatesNothing) {
    rt::TextLabel& label = makeLabel("Title", nullptr, {300, 200}, 18);
    label.sceneObject()->addComponent<TextSpacing>()->textSpacing = 1.3f;
    auto rebuilds = [&] {
        label.setText(first);
        frame();
        label.setText(second);
        frame();
    };
    rebuilds();
    rebuilds();
    const auto before = label.rebuildCount();
    EXPECT_EQ(allocationsOf(rebuilds), 0u);
    // One rebuild for each of the two texts: without this, a label that skipped its mesh work
    // would pass the zero check.
    EXPECT_EQ(label.rebuildCount(), before + 2);
}

}  // namespace
}  // namespace quarn::test
