// TextLength on a real font: widths as sums of per-code-unit advances for plain, bold, tagged, tabbed and
// supplementary texts, where a text ends, and what a missing label does.
#include <gtest/gtest.h>

#include <string>

#include "UiTextTestSupport.h"
#include "layer/ui/text/TextLength.h"
#include "runtime/core/Errors.h"

namespace quarn::test {
namespace {

class TextLengthTest : public TextWidgetTest {
protected:
    TextLength& makeMeasured(const std::string& text, int size, rt::FontStyle style = rt::FontStyle::Normal) {
        label = &makeLabel("Price", nullptr, {201, 30}, size);
        label->setFontStyle(style);
        label->setText(text);
        return *label->sceneObject()->addComponent<TextLength>();
    }
    rt::TextLabel* label = nullptr;
};

TEST_F(TextLengthTest, TheWidthIsTheSumOfTheAdvancesOfEveryCodeUnit) {
    struct Case {
        std::string text;
        int size;
        bool bold;
    };
    const Case cases[] = {
        {"Hello, world", 13, false},
        {"Hello, world", 37, false},
        {"Heavy 1,234.50", 19, true},
        {"<b>tags</b> are characters", 15, false},  // markup is measured like any other text
        {"tab\there", 16, false},
        // A pair counts as the box and a zero-width half, whether the font has the character (U+1F600) or
        // not (U+1F9E9).
        {"emoji \xf0\x9f\x98\x80!", 21, false},
        {"\xf0\x9f\xa7\xa9 piece", 21, false},
        {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xce\xb1\xce\xb2\xce\xb3", 23, false},
        {"", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.size));
        TextLength& t = makeMeasured(c.text, c.size, c.bold ? rt::FontStyle::Bold : rt::FontStyle::Normal);
        EXPECT_EQ(t.calculateLengthOfText(), widths.width(c.text, c.size, c.bold));
    }
}

TEST_F(TextLengthTest, TheTextEndsAtItsWidthPastTheLabelsLeftEdge) {
    TextLength& t = makeMeasured("", 20);
    rectOf(*label).setAnchoredPosition({30.25f, -4});
    // An empty text ends at the left edge: anchored x - half the width.
    EXPECT_EQ(t.calculateTextEndX(), 30.25f - 100.5f);
    label->setText("Gold 1250");
    EXPECT_EQ(t.calculateTextEndX(), float(widths.width("Gold 1250", 20)) + (30.25f - 100.5f));
    rectOf(*label).setSizeDelta({77, 30});
    EXPECT_EQ(t.calculateTextEndX(), float(widths.width("Gold 1250", 20)) + (30.25f - 38.5f));
}

TEST_F(TextLengthTest, WithoutALabelAtCreationItFails) {
    rt::SceneObject& bare = makeBox("Bare", nullptr, {100, 30});
    auto* t = bare.addComponent<TextLength>();
    EXPECT_THROW(t->calculateLengthOfText(), rt::EngineError);
    EXPECT_THROW(t->calculateTextEndX(), rt::EngineError);
}

}  // namespace
}  // namespace quarn::test
