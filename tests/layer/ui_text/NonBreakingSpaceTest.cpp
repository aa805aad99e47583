// Replacing spaces by no-break spaces: which characters change, what stays, and that the label's wrapping then
// keeps the words together.
#include <gtest/gtest.h>

#include <string>

#include "UiTextTestSupport.h"
#include "layer/ui/text/NonBreakingSpaceTextComponent.h"
#include "runtime/core/Errors.h"
#include "runtime/text/TextGenerator.h"

namespace quarn::test {
namespace {

const std::string kNbsp = "\xc2\xa0";

class NoBreakTest : public TextWidgetTest {
protected:
    NonBreakingSpaceTextComponent& makeReplacer(const std::string& text, float width = 400) {
        label = &makeLabel("Name", nullptr, {width, 100}, 20);
        label->setText(text);
        return *label->sceneObject()->addComponent<NonBreakingSpaceTextComponent>();
    }
    rt::TextLabel* label = nullptr;
};

TEST_F(NoBreakTest, EveryOrdinarySpaceBecomesANoBreakSpace) {
    EXPECT_EQ(NonBreakingSpaceTextComponent::noBreakingSpace, kNbsp);
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Sir Lancelot du Lac", "Sir" + kNbsp + "Lancelot" + kNbsp + "du" + kNbsp + "Lac"},
        {" two  spaces ", kNbsp + "two" + kNbsp + kNbsp + "spaces" + kNbsp},
        {"NoSpacesHere", "NoSpacesHere"},
        {"tab\tand" + kNbsp + "nbsp", "tab\tand" + kNbsp + "nbsp"},  // only U+0020 is replaced
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        makeReplacer(c.text).setMyText();
        EXPECT_EQ(label->text(), c.expected);
    }
}

TEST_F(NoBreakTest, ATextWithoutSpacesIsNotTouched) {
    NonBreakingSpaceTextComponent& r = makeReplacer("Unchanged");
    frame();
    const auto rebuilds = label->rebuildCount();
    r.setMyText();
    frame();
    EXPECT_EQ(label->rebuildCount(), rebuilds);
}

TEST_F(NoBreakTest, WrappingNoLongerBreaksBetweenTheWords) {
    // Room for "alpha beta " but not for "gamma" after it.
    const float width = float(widths.width("alpha beta ga", 20));
    NonBreakingSpaceTextComponent& r = makeReplacer("alpha beta gamma", width);
    const auto lines = [&] { return label->cachedTextGenerator().lines(); };
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1].startCharIdx, 11) << "ordinary spaces: gamma moves down whole";
    r.setMyText();
    ASSERT_EQ(lines().size(), 2u);
    // Now one word wider than the line: it breaks only where the line is full, inside "gamma".
    EXPECT_EQ(lines()[1].startCharIdx, 13);
}

TEST_F(NoBreakTest, WithoutALabelItFails) {
    auto* r = makeBox("Bare", nullptr, {10, 10}).addComponent<NonBreakingSpaceTextComponent>();
    EXPECT_THROW(r->setMyText(), rt::EngineError);
}

}  // namespace
}  // namespace quarn::test
