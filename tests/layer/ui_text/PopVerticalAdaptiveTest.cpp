// The popup sizing on a real font: label widths within the limits, one or two lines, the width fitting switched
// off, the background around the label at its scale, the whole text left on the label, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTextTestSupport.h"
#include "layer/ui/text/PopVerticalAdaptive.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/Image.h"

namespace quarn::test {
namespace {

class PopupTest : public TextWidgetTest {
protected:
    void SetUp() override {
        TextWidgetTest::SetUp();
        popup = &makeBox("Popup", nullptr, {10, 10});
        background = makeBox("Bg", popup, {10, 10}).addComponent<rt::Image>();
        background->owner().setLocalScale({2.0f, 0.5f, 1.0f});
        label = &makeLabel("Text", popup, {240, 30}, kSize);
        pop = popup->addComponent<PopVerticalAdaptive>();
        pop->text1 = label;
        pop->bg = background;
        pop->offset = {12.5f, 7.25f};
    }
    // The height of one line, as the label reports it for a single character.
    float oneLine() {
        label->setText("x");
        return label->preferredHeight();
    }
    Vector2 backgroundFor(Vector2 labelSize) const {
        return {(labelSize.x + 12.5f) / 2.0f, (labelSize.y + 7.25f) / 2.0f};  // both by the x scale
    }

    rt::SceneObject* popup = nullptr;
    rt::Image* background = nullptr;
    rt::TextLabel* label = nullptr;
    PopVerticalAdaptive* pop = nullptr;
};

TEST_F(PopupTest, TheLabelIsAsWideAsTheTextWithinTheLimitsAndOneOrTwoLinesTall) {
    const float line = oneLine();
    ASSERT_NEAR(line, lineHeight(kSize), 1e-3f);
    struct Case {
        int textWidth;
        int maxWidth;
        int minWidth;
        float width;
        int lines;
    };
    const Case cases[] = {
        {50, 300, 100, 100, 1},   // narrower than the minimum
        {900, 300, 100, 300, 2},  // past the maximum: two lines, however many the text needs
        {170, 300, 100, 170, 1},  // between the limits
        {299, 300, 100, 299, 1},
        {300, 300, 100, 300, 2},  // reaching the maximum makes two
        {50, 120, 250, 250, 3},   // a minimum above the maximum: 250 / 120 + 1 lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.textWidth) + " units, limits " + std::to_string(c.minWidth) + ".." +
                     std::to_string(c.maxWidth));
        rectOf(*label).setSizeDelta({240, 30});
        pop->textMaxWidth = c.maxWidth;
        pop->textMinWidth = c.minWidth;
        const std::string text = widths.textOfWidth(c.textWidth, kSize);
        const Vector2 result = pop->setText(text);
        const Vector2 labelSize(c.width, line * float(c.lines));
        EXPECT_EQ(rectOf(*label).sizeDelta(), labelSize);
        EXPECT_EQ(result, backgroundFor(labelSize));
        EXPECT_EQ(rectOf(*background).sizeDelta(), result);
        EXPECT_EQ(pop->bgOffset, result);
        EXPECT_EQ(label->text(), text) << "the label shows the whole text";
    }
}

TEST_F(PopupTest, WithoutAMaximumTheLabelKeepsItsWidthAndTakesTheWholeTextsHeight) {
    const float line = oneLine();
    pop->textMaxWidth = 0;
    pop->textMinWidth = 100;  // unused without a maximum
    for (int units : {50, 900}) {
        SCOPED_TRACE(units);
        rectOf(*label).setSizeDelta({240, 30});
        const std::string text = widths.textOfWidth(units, kSize);
        const Vector2 result = pop->setText(text);
        const Vector2 size = rectOf(*label).sizeDelta();
        EXPECT_EQ(size.x, 240.0f);
        // Wrapped at 240 units: 50 units take one line, 900 at least four.
        const float lines = size.y / line;
        EXPECT_NEAR(lines, std::round(lines), 1e-3f);
        if (units == 50) {
            EXPECT_NEAR(lines, 1.0f, 1e-3f);
        } else {
            EXPECT_GE(lines, 4.0f - 1e-3f);
        }
        EXPECT_EQ(size.y, label->preferredHeight());
        EXPECT_EQ(result, backgroundFor(size));
        EXPECT_EQ(label->text(), text);
    }
}

TEST_F(PopupTest, ATextOpeningWithASupplementaryCharacterMeasuresItsLineWhole) {
    const float line = oneLine();
    pop->textMaxWidth = 300;
    const std::string text = "\xf0\x9f\x98\x80 well done";
    pop->setText(text);
    EXPECT_EQ(rectOf(*label).sizeDelta().y, line);
    EXPECT_EQ(label->text(), text);
}

TEST_F(PopupTest, WithoutALabelNothingChanges) {
    pop->text1 = nullptr;
    pop->bgOffset = {3, 4};
    EXPECT_EQ(pop->setText("anything"), Vector2::zero());
    EXPECT_EQ(rectOf(*background).sizeDelta(), Vector2(10, 10));
    EXPECT_EQ(pop->bgOffset, Vector2(3, 4));
}

TEST_F(PopupTest, FailuresLeaveTheLabelAsFarAsItGot) {
    pop->textMaxWidth = 300;
    pop->textMinWidth = 100;
    EXPECT_THROW(pop->setText(""), rt::EngineError) << "no first character to measure a line with";

    const float line = oneLine();
    pop->bg = nullptr;
    EXPECT_THROW(pop->setText(widths.textOfWidth(50, kSize)), rt::EngineError);
    EXPECT_EQ(rectOf(*label).sizeDelta(), Vector2(100, line)) << "the label was sized before the failure";
    EXPECT_EQ(rectOf(*background).sizeDelta(), Vector2(10, 10));

    pop->textMaxWidth = 0;  // an empty text without a maximum is fine
    pop->bg = background;
    EXPECT_EQ(pop->setText(""), backgroundFor({100, 0}));
}

}  // namespace
}  // namespace quarn::test
