// The two marquee scrollers on a real font: when a text scrolls (strictly wider than the mask), where the two
// copies start, the order in which they chase each other frame by frame, the per-frame speed, the multi-line
// variant's line split, rich-text measuring, and what missing labels, a missing mask and a destroyed label do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTextTestSupport.h"
#include "layer/ui/text/TextHorizonScroller.h"
#include "layer/ui/text/TextScroller.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"

namespace quarn::test {
namespace {

// Runs marquee components frame by frame on labels measured with a real font and compares
// positions, sizes and texts with values worked out from the measured width. A fixture builds one
// ticker at a time and keeps pointers to it and its two labels, which the typed tests read after
// each setText and each run of frames. Most checks first run for both scroller classes, then two
// smaller fixtures cover the line split and rich text. A ticker has to be given a text before
// frames move anything.
constexpr int kOddSize = 17;  // an odd size, so advances round both ways
const std::string kNews = "Breaking news: \xc3\xa9t\xc3\xa9 \xce\xb1\xce\xb2\xce\xb3 \xe2\x80\x94 markets up 3.5%";

// Base of all the fixtures here. Its members point at the latest ticker only, so a test that
// builds several in a loop destroys each one before making the next. In the typed tests the base
// class depends on the type parameter, which is why its members are reached through this->.
template <class S>
class MarqueeTest : public TextWidgetTest {
protected:
    // A mask of `maskWidth` x 30 with the scroller and two labels anchored at its left edge (left pivot), at
    // anchored y 3.5 so that keeping and copying y shows.
    S& makeTicker(float maskWidth, bool rectMask = false) {
        ticker = &makeBox("Ticker", nullptr, {maskWidth, 30});
        if (rectMask) {
            ticker->addComponent<rt::RectMask>();
        } else {
            ticker->addComponent<rt::Image>();
            ticker->addComponent<rt::Mask>();
        }
        // With anchor and pivot both at the left edge, anchored x is the distance of the text's
        // left edge from the mask's left edge. The width of 10 is a placeholder that shows whether
        // setText resized the label.
        copy1 = &makeLabel("Copy1", ticker, {10, 24}, kOddSize, rt::HorizontalWrapMode::Overflow, {0, 0.5f}, {0, 0.5f});
        copy2 = &makeLabel("Copy2", ticker, {10, 24}, kOddSize, rt::HorizontalWrapMode::Overflow, {0, 0.5f}, {0, 0.5f});
        // Neither start x is 0 or a regular scroll position, so a reset by setText and a label
        // left alone can be told apart.
        rectOf(*copy1).setAnchoredPosition({25, 3.5f});
        rectOf(*copy2).setAnchoredPosition({-40, 3.5f});
        S* s = ticker->addComponent<S>();
        s->text1 = copy1;
        s->text2 = copy2;
        return *s;
    }
    float x1() { return rectOf(*copy1).anchoredPosition().x; }
    float x2() { return rectOf(*copy2).anchoredPosition().x; }

    rt::SceneObject* ticker = nullptr;
    rt::TextLabel* copy1 = nullptr;
    rt::TextLabel* copy2 = nullptr;
};

using Scrollers = ::testing::Types<TextScroller, TextHorizonScroller>;
// Each TYPED_TEST below runs once per class, so an expectation that differs between the two has to
// branch on TypeParam.
TYPED_TEST_SUITE(MarqueeTest, Scrollers);

TYPED_TEST(MarqueeTest, InitialValuesFollowTheClass) {
    auto& s = this->makeTicker(100);
    const float delta = std::is_same_v<TypeParam, TextScroller> ? 200.0f : 100.0f;
    EXPECT_EQ(s.deltaLength, delta);
    EXPECT_EQ(s.scrollSpeed, 1.0f);
    EXPECT_FALSE(s.needScroll());
    EXPECT_EQ(s.textLength(), 0);
    // The mask is looked up by setText, not when the component is added, so it is still null here.
    EXPECT_EQ(s.mask(), nullptr);
}

TYPED_TEST(MarqueeTest, OnlyATextStrictlyWiderThanTheMaskScrolls) {
    // The measured width is a whole number, so masks half a unit wider or narrower are exact
    // floats and test the strict comparison from both sides.
    const int e = this->widths.width(kNews, kOddSize);
    struct Case {
        float maskWidth;
        bool rectMask;
        bool scrolls;
    };
    const Case cases[] = {
        {float(e), false, false},        {float(e), true, false},        {e + 0.5f, false, false},
        {e - 0.5f, false, true},         {e - 0.5f, true, true},         {e - 1.0f, false, true},
        {e + 40.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.maskWidth) + (c.rectMask ? " (rect mask)" : ""));
        auto& s = this->makeTicker(c.maskWidth, c.rectMask);
        // A multiple of a quarter is exact in binary, which lets the start of the second copy be
        // compared with EXPECT_EQ.
        s.deltaLength = 37.25f;
        s.setText(kNews);
        ASSERT_NE(s.mask(), nullptr);
        EXPECT_EQ(s.textLength(), e);
        EXPECT_EQ(s.needScroll(), c.scrolls);
        EXPECT_EQ(this->copy1->text(), kNews);
        // setText moved the first copy from x 25 to 0 but left its y alone.
        EXPECT_EQ(this->x1(), 0.0f);
        EXPECT_EQ(rectOf(*this->copy1).anchoredPosition().y, 3.5f);
        if (c.scrolls) {
            EXPECT_EQ(rectOf(*this->copy1).sizeDelta(), Vector2(float(e), 24));
            EXPECT_EQ(this->copy2->text(), kNews);
            EXPECT_EQ(rectOf(*this->copy2).anchoredPosition(), Vector2(e + 37.25f, 3.5f));
            EXPECT_EQ(rectOf(*this->copy2).sizeDelta(), Vector2(float(e), 24));
            // One frame at the default speed of 1 moves the copy from 0 to -1, which shows that
            // needScroll really drives movement.
            this->frame();
            EXPECT_EQ(this->x1(), -1.0f);
        } else {
            // A text that fits needs no second copy, so that label is emptied and parked at 0
            // instead of keeping its old x of -40.
            EXPECT_EQ(this->copy2->text(), "");
            EXPECT_EQ(this->x2(), 0.0f);
            // TextScroller keeps the measured width; TextHorizonScroller gives the label the mask's size.
            const Vector2 expected = std::is_same_v<TypeParam, TextScroller> ? Vector2(float(e), 24)
                                                                            : Vector2(c.maskWidth, 30);
            EXPECT_EQ(rectOf(*this->copy1).sizeDelta(), expected);
            this->frames(3);
            EXPECT_EQ(this->x1(), 0.0f);
            EXPECT_EQ(this->x2(), 0.0f);
        }
        rt::Engine::current().destroyNow(this->ticker);
    }
}

TYPED_TEST(MarqueeTest, ANewTextResetsBothCopiesAndDecidesAnew) {
    auto& s = this->makeTicker(120);
    s.setText(kNews);
    this->frames(30);
    // Thirty frames at speed 1. This has to hold first, otherwise the reset to 0 checked below
    // would prove nothing.
    ASSERT_EQ(this->x1(), -30.0f);
    s.setText("Calm");  // fits
    EXPECT_FALSE(s.needScroll());
    EXPECT_EQ(s.textLength(), this->widths.width("Calm", kOddSize));
    EXPECT_EQ(this->x1(), 0.0f);
    EXPECT_EQ(this->x2(), 0.0f);
    EXPECT_EQ(this->copy2->text(), "");
    this->frames(5);
    EXPECT_EQ(this->x1(), 0.0f);

    // Scrolling again for two frames puts both copies off their start, so the empty text has
    // something to reset.
    s.setText(kNews);
    this->frames(2);
    s.setText("");  // an empty text measures 0 and does not scroll
    EXPECT_EQ(s.textLength(), 0);
    EXPECT_FALSE(s.needScroll());
    EXPECT_EQ(this->copy1->text(), "");
    EXPECT_EQ(this->copy2->text(), "");
    EXPECT_EQ(this->x1(), 0.0f);
    EXPECT_EQ(this->x2(), 0.0f);
}

// text1 moves (and may jump) before text2 moves in the same frame: a jumped text1 lands textLength +
// deltaLength + scrollSpeed behind text2, a jumped text2 exactly textLength + deltaLength behind text1.
TYPED_TEST(MarqueeTest, TheCopiesChaseEachOtherInOrderFrameByFrame) {
    auto& s = this->makeTicker(100);
    s.deltaLength = 37.25f;
    s.scrollSpeed = 2.75f;
    s.setText(kNews);
    ASSERT_TRUE(s.needScroll());
    const float e = float(s.textLength());
    const float d = s.deltaLength;
    const float v = s.scrollSpeed;
    // The copy starts at 0 and jumps once it has moved more than its own width. With e = 300 and v
    // = 2.75, 109 frames give 299.75 and 110 give 302.5, so the jump comes in frame 110.
    const int firstJump = static_cast<int>(std::floor(e / v)) + 1;  // the first frame with k * v > e
    // The second copy starts at e + d and has to pass -e, a way of 2e + d. With e = 300 and d =
    // 37.25 that is 637.25, first exceeded in frame 232 at 638.
    const int secondJump = static_cast<int>(std::floor((2 * e + d) / v)) + 1;

    float prev1 = this->x1();
    float prev2 = this->x2();
    int jumps1 = 0;
    int jumps2 = 0;
    // 2000 frames at 2.75 are 5500 units of travel, enough for each copy to jump more than three
    // times.
    for (int k = 1; k <= 2000; ++k) {
        this->frame();
        const float a = this->x1();
        const float b = this->x2();
        // Ordinary movement only lowers x, so a rise between two frames can only be a jump.
        const bool jumped1 = a > prev1;
        const bool jumped2 = b > prev2;
        ASSERT_FALSE(jumped1 && jumped2) << "frame " << k;
        if (jumped1) {
            if (jumps1++ == 0) {
                EXPECT_EQ(k, firstJump);
            }
            // The first copy lands e + d behind where the second stood before its own step; that
            // step then widens the gap by v.
            EXPECT_NEAR(a - b, e + d + v, 1e-3f) << "frame " << k;
            EXPECT_NEAR(b, prev2 - v, 1e-3f);
        } else if (jumped2) {
            if (jumps2++ == 0) {
                EXPECT_EQ(k, secondJump);
            }
            // Here the first copy has already taken its step, so the gap is measured from its new
            // position and no extra v appears.
            EXPECT_NEAR(b - a, e + d, 1e-3f) << "frame " << k;
            EXPECT_NEAR(a, prev1 - v, 1e-3f);
        } else {
            EXPECT_NEAR(a, prev1 - v, 1e-3f) << "frame " << k;
            EXPECT_NEAR(b, prev2 - v, 1e-3f) << "frame " << k;
        }
        // Neither copy is ever further left than one step past gone.
        EXPECT_GE(a, -e - v - 1e-3f);
        EXPECT_GE(b, -e - v - 1e-3f);
        prev1 = a;
        prev2 = b;
    }
    EXPECT_GT(jumps1, 3);
    EXPECT_GT(jumps2, 3);
    // Strict alternation means the counts can differ only by the one jump whose answer has not
    // come yet.
    EXPECT_LE(std::abs(jumps1 - jumps2), 1) << "the copies take turns";
}

TYPED_TEST(MarqueeTest, MovementIsPerFrameWhateverTheFrameTime) {
    auto& s = this->makeTicker(100);
    s.scrollSpeed = 1.5f;
    s.setText(kNews);
    // Ten frames at 1.5 make 15 units at either frame time; movement scaled by time would give
    // different distances for 1/30 and 1/120 of a second.
    for (int i = 0; i < 10; ++i) this->frame(1.0 / 30.0);
    EXPECT_FLOAT_EQ(this->x1(), -15.0f);
    for (int i = 0; i < 10; ++i) this->frame(1.0 / 120.0);
    EXPECT_FLOAT_EQ(this->x1(), -30.0f);

    // The speed is read anew in each frame, so a change takes effect without another setText, and
    // needScroll stays true because it depends on widths alone.
    s.scrollSpeed = 0;  // still, though the text is too wide
    const float a = this->x1();
    const float b = this->x2();
    this->frames(20);
    EXPECT_TRUE(s.needScroll());
    EXPECT_EQ(this->x1(), a);
    EXPECT_EQ(this->x2(), b);
}

TYPED_TEST(MarqueeTest, MissingLabelsChangeNothingButTheMaskIsStillFound) {
    auto& s = this->makeTicker(50);
    s.text2 = nullptr;
    // A known text makes it visible that setText gives up before writing to the remaining label.
    this->copy1->setText("before");
    s.setText(kNews);
    EXPECT_EQ(s.mask(), this->ticker->template getComponent<rt::Mask>());
    EXPECT_EQ(this->copy1->text(), "before");
    EXPECT_EQ(this->x1(), 25.0f);
    EXPECT_FALSE(s.needScroll());
}

TYPED_TEST(MarqueeTest, WithoutAMaskSetTextFailsAfterTheTextWasAssigned) {
    auto& s = this->makeTicker(50);
    // Only the mask component goes; the image and both labels stay, so setText gets as far as
    // placing the first copy before it fails.
    rt::Engine::current().destroyNow(this->ticker->template getComponent<rt::Mask>());
    EXPECT_THROW(s.setText(kNews), rt::EngineError);
    EXPECT_EQ(this->copy1->text(), kNews);
    EXPECT_EQ(this->x1(), 0.0f);
    EXPECT_FALSE(s.needScroll());
    EXPECT_EQ(s.mask(), nullptr);
}

TYPED_TEST(MarqueeTest, ADestroyedLabelStopsTheScrollingWithoutErrors) {
    auto& s = this->makeTicker(50);
    s.setText(kNews);
    this->frames(3);
    // Capturing starts before the label is destroyed, so an error logged by the destruction or by
    // any later frame is counted.
    rt::LogCapture log;
    rt::Engine::current().destroyNow(this->copy2->sceneObject());
    const float a = this->x1();
    this->frames(10);
    // The surviving copy stops too: movement needs both labels, so it does not scroll on alone.
    EXPECT_EQ(this->x1(), a);
    EXPECT_EQ(log.count(rt::LogLevel::Error), 0u);
    s.setText("again");  // a missing label: nothing happens
    EXPECT_EQ(this->copy1->text(), kNews);
}

TYPED_TEST(MarqueeTest, ACopyOfATickerStartsStillAndScrollsItsOwnLabels) {
    auto& s = this->makeTicker(60);
    s.setText(kNews);
    this->frames(5);
    rt::SceneObject* copied = rt::SceneObject::copy(*this->ticker);
    auto* c = copied->template getComponent<TypeParam>();
    ASSERT_NE(c, nullptr);
    // The copied component has to point at the label inside the copied ticker; a reference still
    // leading to the original would make both scrollers move one label.
    ASSERT_EQ(c->text1.get(), copied->find("Copy1")->template getComponent<rt::TextLabel>());
    EXPECT_FALSE(c->needScroll()) << "a copy is a new component: nothing moves until it is given a text";
    const float copiedX = rectOf(*c->text1).anchoredPosition().x;
    this->frames(3);
    EXPECT_EQ(rectOf(*c->text1).anchoredPosition().x, copiedX);
    // Five frames before the copy and three after it: the original scrolls on undisturbed.
    EXPECT_EQ(this->x1(), -8.0f);
    c->setText(kNews);
    this->frames(2);
    // setText put the copied label back to 0, so two frames give -2 whatever x it was copied with.
    EXPECT_EQ(rectOf(*c->text1).anchoredPosition().x, -2.0f);
    EXPECT_EQ(this->x1(), -10.0f);
}

class TextScrollerLineTest : public MarqueeTest<TextScroller> {};

// The expected values follow length / 180 + 1 lines and then length / lines for the width, both as
// integer divisions: 1000 / 180 is 5, so 6 lines, and 1000 / 6 is 166.
TEST_F(TextScrollerLineTest, SetTextLineSharesTheWidthOutOverLinesOf180Units) {
    struct Case {
        int length;
        int lines;
        int width;
    };
    // 179 is one line, 180 two, 359 still two, 360 three; 1000 units make 6 lines of 166.
    const Case cases[] = {{0, 1, 0}, {179, 1, 179}, {180, 2, 90}, {359, 2, 179}, {360, 3, 120}, {1000, 6, 166}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Even shared out over 6 lines the mask leaves 333 units, more than the widest line here,
        // so no case scrolls.
        TextScroller& s = makeTicker(2000);
        std::string text = c.length == 0 ? std::string() : widths.textOfWidth(c.length, 20);
        // The text was built to its width at size 20, while makeTicker gives the labels size 17;
        // without this the measured length would be off.
        copy1->setFontSize(20);
        s.setTextLine(text);
        EXPECT_EQ(s.textLength(), c.width);
        EXPECT_EQ(rectOf(*copy1).sizeDelta(), Vector2(float(c.width), 24));
        EXPECT_FALSE(s.needScroll());
        rt::Engine::current().destroyNow(ticker);
    }
}

TEST_F(TextScrollerLineTest, SetTextLineScrollsWhenTheLineIsWiderThanTheMaskShare) {
    const std::string text = widths.textOfWidth(1000, 20);
    // 166 units against mask / 6: 996 / 6 = 166 does not scroll, 995.5 / 6 = 165.92 does.
    for (float mask : {996.0f, 995.5f}) {
        SCOPED_TRACE(mask);
        TextScroller& s = makeTicker(mask);
        s.deltaLength = 12.5f;
        copy1->setFontSize(20);
        s.setTextLine(text);
        EXPECT_EQ(s.textLength(), 166);
        const bool scrolls = mask < 996.0f;
        EXPECT_EQ(s.needScroll(), scrolls);
        EXPECT_EQ(copy2->text(), scrolls ? text : std::string());
        if (scrolls) {
            // The second copy is placed by the width of one line, not of the whole text: 166 +
            // 12.5 = 178.5 rather than 1012.5.
            EXPECT_EQ(rectOf(*copy2).anchoredPosition(), Vector2(166 + 12.5f, 3.5f));
            EXPECT_EQ(rectOf(*copy2).sizeDelta(), Vector2(166, 24));
        }
        rt::Engine::current().destroyNow(ticker);
    }
}

class HorizonRichTest : public MarqueeTest<TextHorizonScroller> {};

TEST_F(HorizonRichTest, RichTextIsMeasuredWithTagsAppliedOnlyWhenAsked) {
    const std::string text = "<b>Bold</b> news";
    TextHorizonScroller& s = makeTicker(20);
    s.setText(text);
    EXPECT_EQ(s.textLength(), widths.width(text, kOddSize)) << "tags measured as characters";
    // The flag is used when a text is measured, so the same text is set again to get a new length.
    s.isRich = true;
    s.setText(text);
    // Only the tagged word is measured in bold; the rest, its leading space included, keeps the
    // normal advances.
    EXPECT_EQ(s.textLength(), widths.width("Bold", kOddSize, true) + widths.width(" news", kOddSize));
    // Checks the result against the label's own layout as well, so the scroller and the drawn text
    // agree on the width.
    EXPECT_EQ(s.textLength(), static_cast<int>(copy1->preferredWidth()));
    EXPECT_TRUE(s.needScroll());
}

}  // namespace
}  // namespace quarn::test
