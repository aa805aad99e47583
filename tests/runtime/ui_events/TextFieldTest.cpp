// The text field through real frames: presses and drags through the event system, typed text and keys through
// the input service, the caret placed by the label's laid-out characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Key.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/controls/TextField.h"
#include "runtime/ui/controls/TextFieldCaret.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt::test {
namespace {

class TextFieldTest : public UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        canvas = &makeCanvas();
        SceneObject& o = makeImage("field", canvas->owner(), 100, 100, 400, 120);
        field = o.addComponent<TextField>();
        SceneObject& text = makeBox("Text", o, 0, 0, 400, 120);
        label = text.addComponent<TextLabel>();
        label->setFontSize(20);
        label->setHorizontalOverflow(HorizontalWrapMode::Overflow);
        label->setRaycastTarget(false);
        SceneObject& hint = makeBox("Placeholder", o, 0, 0, 400, 120);
        placeholder = hint.addComponent<TextLabel>();
        placeholder->setText("Name");
        placeholder->setRaycastTarget(false);
        field->setTextComponent(label);
        field->setPlaceholder(placeholder);
        field->onValueChanged().addListener([this](std::string t) { changes.push_back(t); });
        field->onSubmit().addListener([this](std::string t) { submits.push_back(t); });
        frame();
        errorsBefore = Log::errorCount();
    }
    // Focus changes go through the event system's selection, which logs an error if the field asks for a change
    // while one is being sent: no test may leave one.
    void TearDown() override {
        EXPECT_EQ(Log::errorCount(), errorsBefore);
        UiEventTest::TearDown();
    }
    void type(const std::string& utf8) {
        input().injectText(utf8);
        frame();
    }
    void press(Key k, int times = 1) {
        for (int i = 0; i < times; ++i) input().injectKeyPress(k);
        frame();
    }
    void withShift(Key k, int times = 1) {
        input().injectKeyDown(Key::Shift);
        for (int i = 0; i < times; ++i) input().injectKeyPress(k);
        input().injectKeyUp(Key::Shift);
        frame();
    }
    // A click that no earlier click can make a double click of.
    void singleClick(Vector2 p) {
        frames(20);
        click(p);
    }
    void focusAtEnd() {
        field->activate();
        frame();
    }
    // The screen point over character `index` of the label: its left edge plus `fraction` of its advance.
    Vector2 screenAt(int index, float fraction = 0.25f) {
        const TextGenerator& g = label->cachedTextGenerator();
        const Rect local = field->caretRectAt(index);
        const int unit = unitOfIndex(index);
        const float width = unit < static_cast<int>(g.characters().size()) ? g.characters()[unit].charWidth : 0.0f;
        // The label's rect has its pivot at its lower-left corner, 100/100 on screen.
        return {100 + local.x + width * fraction, 100 + local.y + local.height * 0.5f};
    }
    int unitOfIndex(int index) {
        std::u16string u = utf8ToUtf16(label->text());
        int unit = 0;
        for (int i = 0; i < index && unit < static_cast<int>(u.size()); ++i) unit += isHighSurrogate(u[unit]) ? 2 : 1;
        return unit;
    }

    Canvas* canvas = nullptr;
    TextField* field = nullptr;
    TextLabel* label = nullptr;
    TextLabel* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> submits;
    std::uint64_t errorsBefore = 0;
};

TEST_F(TextFieldTest, APressFocusesAndTypingInsertsAtTheCaretWithOneChangePerFrame) {
    EXPECT_FALSE(field->isFocused());
    type("ignored");  // not focused: nothing
    EXPECT_EQ(field->text(), "");
    click({450, 150});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(placeholder->enabled());
    // With no text the caret stands where the label's alignment starts a line.
    EXPECT_FLOAT_EQ(field->caretRectAt(0).x, 0.0f);
    EXPECT_FLOAT_EQ(field->caretRectAt(0).yMax(), 120.0f);
    label->setAlignment(TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(field->caretRectAt(0).x, 200.0f);
    EXPECT_FLOAT_EQ(field->caretRectAt(0).center().y, 60.0f);
    label->setAlignment(TextAnchor::UpperLeft);
    type("héllo");
    EXPECT_EQ(field->text(), "héllo");
    EXPECT_EQ(label->text(), "héllo");
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_EQ(changes, std::vector<std::string>{"héllo"});
    press(Key::Left, 2);
    type("X");
    EXPECT_EQ(field->text(), "hélXlo");
    press(Key::Backspace);
    press(Key::Home);
    press(Key::Delete);
    EXPECT_EQ(field->text(), "éllo");
    press(Key::End);
    EXPECT_EQ(field->caretPosition(), 4);
    EXPECT_EQ(changes, (std::vector<std::string>{"héllo", "hélXlo", "héllo", "éllo"}));
    // A press outside ends the editing.
    click({50, 50});
    EXPECT_FALSE(field->isFocused());
    type("more");
    EXPECT_EQ(field->text(), "éllo");
}

// U+1F600 is two UTF-16 units and four UTF-8 bytes, but one character: the caret steps over it, backspace takes
// it whole, and it counts once against the limit.
TEST_F(TextFieldTest, ASurrogatePairIsOneCharacter) {
    focusAtEnd();
    type("a\U0001F600b");
    EXPECT_EQ(field->characterCount(), 3);
    press(Key::Left);
    EXPECT_EQ(field->caretPosition(), 2);
    // The caret after the pair stands where the label put the next character.
    const TextCharInfo& b = label->cachedTextGenerator().characters()[3];
    EXPECT_FLOAT_EQ(field->caretRectAt(2).x, b.cursorPos.x);
    press(Key::Backspace);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->caretPosition(), 1);
    withShift(Key::Right);
    EXPECT_EQ(field->selectedText(), "b");

    field->setText("");
    field->setCharacterLimit(2);
    type("\U0001F600\U0001F600\U0001F600");
    EXPECT_EQ(field->text(), "\U0001F600\U0001F600");
    EXPECT_EQ(label->text(), "\U0001F600\U0001F600");
    // A click between the two pairs lands between them, never inside one.
    singleClick(screenAt(1, 0.1f));
    EXPECT_EQ(field->caretPosition(), 1);
}

TEST_F(TextFieldTest, APasswordShowsMasksAndKeepsTheText) {
    field->setContentType(TextFieldContentType::Password);
    focusAtEnd();
    type("pa\U0001F600s");
    EXPECT_EQ(field->text(), "pa\U0001F600s");
    EXPECT_EQ(label->text(), "****");
    EXPECT_EQ(changes.back(), "pa\U0001F600s");
    field->setAsteriskChar("\u2022");
    EXPECT_EQ(label->text(), "\u2022\u2022\u2022\u2022");
    press(Key::Backspace);
    EXPECT_EQ(field->text(), "pa\U0001F600");
    EXPECT_EQ(label->text(), "\u2022\u2022\u2022");
    // A double click on a password selects all of it: words would tell where its spaces are.
    click(screenAt(1));
    click(screenAt(1));
    EXPECT_EQ(field->selectedText(), "pa\U0001F600");
    field->setContentType(TextFieldContentType::Standard);
    EXPECT_EQ(label->text(), "pa\U0001F600");
    EXPECT_THROW(field->setAsteriskChar("**"), std::invalid_argument);
    EXPECT_THROW(field->setAsteriskChar(""), std::invalid_argument);
}

// A paste is text of many characters in one frame: what goes past the limit is cut at a character boundary,
// and the selection it replaces makes room first.
TEST_F(TextFieldTest, TextPastTheLimitIsCutAtACharacterBoundary) {
    struct Case {
        const char* before;
        int selectFrom, selectTo;
        const char* paste;
        int limit;
        const char* after;
    };
    const Case cases[] = {
        {"abc", 3, 3, "defgh", 5, "abcde"},
        {"ab", 2, 2, "c\U0001F600d", 4, "abc\U0001F600"},
        {"ab", 2, 2, "\U0001F600\U0001F600\U0001F600", 3, "ab\U0001F600"},
        {"abcde", 1, 3, "XYZW", 5, "aXYde"},
        {"abcde", 5, 5, "f", 5, "abcde"},
        {"", 0, 0, "\u00e9\u00e8\u00ea", 0, "\u00e9\u00e8\u00ea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paste);
        field->setCharacterLimit(0);
        field->setText(c.before);
        field->setCharacterLimit(c.limit);
        focusAtEnd();
        field->setSelectionAnchorPosition(c.selectFrom);
        field->setSelectionFocusPosition(c.selectTo);
        type(c.paste);
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(label->text(), c.after);
        field->deactivate();
    }
    // A lower limit cuts the text at once.
    field->setCharacterLimit(0);
    field->setText("a\U0001F600bc");
    field->setCharacterLimit(2);
    EXPECT_EQ(field->text(), "a\U0001F600");
    EXPECT_THROW(field->setCharacterLimit(-1), std::invalid_argument);
}

TEST_F(TextFieldTest, IntegerAndDecimalFieldsRefuseWhatDoesNotFit) {
    struct Case {
        TextFieldContentType type;
        const char* before;
        int caret;
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {TextFieldContentType::Integer, "", 0, "-12a3", "-123"},
        {TextFieldContentType::Integer, "", 0, "1-2.5", "125"},
        {TextFieldContentType::Integer, "-5", 0, "3-", "-5"},  // nothing in front of the minus sign
        {TextFieldContentType::Integer, "", 0, "\u0663 4", "4"},
        {TextFieldContentType::Decimal, "", 0, "-1.2.3", "-1.23"},
        {TextFieldContentType::Decimal, "", 0, ".5e3", ".53"},
        {TextFieldContentType::Decimal, "12", 1, ".", "1.2"},
        {TextFieldContentType::Standard, "", 0, "-1.2.a", "-1.2.a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setContentType(c.type);
        field->setText(c.before);
        focusAtEnd();
        field->setCaretPosition(c.caret);
        type(c.typed);
        EXPECT_EQ(field->text(), c.after);
        field->deactivate();
    }
    // A selection that holds the minus sign or the point makes room for a new one.
    field->setContentType(TextFieldContentType::Decimal);
    field->setText("-1.5");
    focusAtEnd();
    field->setSelectionAnchorPosition(0);
    field->setSelectionFocusPosition(3);
    type("-.");
    EXPECT_EQ(field->text(), "-.5");
}

TEST_F(TextFieldTest, TypingReplacesTheSelectionMadeWithShiftOrADrag) {
    field->setText("hello world");
    focusAtEnd();
    withShift(Key::Left, 5);
    EXPECT_EQ(field->selectedText(), "world");
    type("there");
    EXPECT_EQ(field->text(), "hello there");
    // Left without shift collapses the selection to its start.
    withShift(Key::Left, 3);
    press(Key::Left);
    EXPECT_EQ(field->caretPosition(), 8);
    EXPECT_FALSE(field->hasSelectedText());

    // Drag from inside "hello" to inside "there": the selection follows the pointer from the first pixel.
    frames(20);
    mouseDown(screenAt(1));
    mouseMove(screenAt(3));
    EXPECT_EQ(field->selectedText(), "el");
    mouseMove(screenAt(8));
    mouseUp(screenAt(8));
    EXPECT_EQ(field->selectedText(), "ello th");
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    type("i, ");
    EXPECT_EQ(field->text(), "hi, ere");
    // Backspace removes a selection and nothing else.
    withShift(Key::Home);
    EXPECT_EQ(field->selectedText(), "hi, ");
    press(Key::Backspace);
    EXPECT_EQ(field->text(), "ere");
}

TEST_F(TextFieldTest, APressPutsTheCaretByTheLaidOutCharacters) {
    field->setText("Wide iiii words");
    // The left quarter of a glyph is before it, the right quarter after it, whatever the glyph's width.
    struct Case {
        int index;
        float fraction;
        int caret;
    };
    const Case cases[] = {{0, 0.25f, 0}, {0, 0.75f, 1}, {5, 0.25f, 5}, {6, 0.75f, 7}, {14, 0.75f, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        singleClick(screenAt(c.index, c.fraction));
        EXPECT_EQ(field->caretPosition(), c.caret);
    }
    singleClick({490, 150});  // far right of the text: its end
    EXPECT_EQ(field->caretPosition(), 15);
    // Shift with a press extends the selection from the caret.
    singleClick(screenAt(5, 0.25f));
    input().injectKeyDown(Key::Shift);
    frame();
    singleClick(screenAt(10, 0.25f));
    input().injectKeyUp(Key::Shift);
    frame();
    EXPECT_EQ(field->selectedText(), "iiii ");
    // A double click selects the word under the pointer.
    singleClick(screenAt(11));
    click(screenAt(11));
    EXPECT_EQ(field->selectedText(), "words");
}

TEST_F(TextFieldTest, MultiLineTakesEnterAsANewLineAndMovesByLines) {
    field->setMultiLine(true);
    focusAtEnd();
    type("one");
    press(Key::Enter);
    type("two");
    EXPECT_EQ(field->text(), "one\ntwo");
    EXPECT_TRUE(submits.empty());
    EXPECT_TRUE(field->isFocused());
    ASSERT_EQ(label->cachedTextGenerator().lineCount(), 2);
    // The second line sits below the first, and Up/Down keep the caret's column.
    EXPECT_LT(field->caretRectAt(5).y, field->caretRectAt(1).y);
    press(Key::Up);
    EXPECT_EQ(field->caretPosition(), 3);
    press(Key::Home);
    EXPECT_EQ(field->caretPosition(), 0);
    press(Key::Down);
    EXPECT_EQ(field->caretPosition(), 4);
    press(Key::End);
    EXPECT_EQ(field->caretPosition(), 7);
    // A press on the first line past its end puts the caret before the new line, not after it.
    singleClick({480, 100 + field->caretRectAt(1).y + 5});
    EXPECT_EQ(field->caretPosition(), 3);
    singleClick(screenAt(5, 0.75f));
    EXPECT_EQ(field->caretPosition(), 6);
    // A selection over both lines is drawn as one rectangle per line.
    field->setSelectionAnchorPosition(1);
    field->setSelectionFocusPosition(6);
    frame();
    auto* caret = label->sceneObject()->child(0)->getComponent<TextFieldCaret>();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->quads().size(), 2u);
}

TEST_F(TextFieldTest, EnterSubmitsASingleLineFieldAndEndsTheEditing) {
    focusAtEnd();
    type("Ann");
    input().injectKeyPress(Key::Enter);
    input().injectText("x");  // after Enter in the same frame: the field is no longer editing
    frame();
    EXPECT_EQ(submits, std::vector<std::string>{"Ann"});
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(events().currentSelected(), nullptr);
    // Escape ends it without a submit; a field that is not interactable does not focus.
    focusAtEnd();
    press(Key::Escape);
    EXPECT_FALSE(field->isFocused());
    field->setInteractable(false);
    click({450, 150});
    field->activate();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits.size(), 1u);
    // Setting the text from code raises onValueChanged once, and not again for the same text.
    changes.clear();
    field->setText("Bo");
    field->setText("Bo");
    EXPECT_EQ(changes, std::vector<std::string>{"Bo"});
}

// The caret blinks on the real-time clock (a paused game still blinks), and blinking allocates nothing.
TEST_F(TextFieldTest, TheCaretBlinksOnRealTimeWithoutAllocating) {
    field->setCaretBlinkRate(2.0f);  // shown 0.25 s, hidden 0.25 s
    field->setText("abc");
    engine.clocks().setTimeScale(0.0);
    focusAtEnd();
    auto* caret = label->sceneObject()->child(0)->getComponent<TextFieldCaret>();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(field->caretVisible());
    EXPECT_EQ(caret->mesh().vertexCount(), 4);
    const Rect at = caret->quads().at(0);
    EXPECT_FLOAT_EQ(at.x, field->caretRectAt(3).x);
    frames(15);  // 0.25 s later
    EXPECT_FALSE(field->caretVisible());
    EXPECT_EQ(caret->mesh().vertexCount(), 0);
    frames(15);
    EXPECT_TRUE(field->caretVisible());
    // Typing shows the caret again at once.
    frames(16);
    EXPECT_FALSE(field->caretVisible());
    type("d");
    EXPECT_TRUE(field->caretVisible());

    frames(60);
    ::quarn::test::startCountingAllocations();
    frames(60);
    EXPECT_EQ(long(::quarn::test::stopCountingAllocations()), 0);
}

TEST_F(TextFieldTest, ALabelDestroyedUnderTheFieldLeavesItWorking) {
    focusAtEnd();
    type("ab");
    engine.destroyNow(label->sceneObject());
    type("c");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->textComponent(), nullptr);
    click({450, 150});
    EXPECT_EQ(field->caretPosition(), 3);
    engine.destroyNow(&field->owner());
    frame();
}

}  // namespace
}  // namespace quarn::rt::test
