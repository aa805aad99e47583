/*
 * Text and keys put in by an inject call wait in a queue until the next engine tick, can be read
 * during that one frame and are gone in the following one; only the held state of a key lasts
 * longer. The tests inject, tick through the fixture's frame() and then query, so a query made
 * before the tick sees nothing. The parser tests need no engine: they turn script lines into timed
 * entries or an error that carries the line number. The last test joins both halves by scheduling
 * a parsed script and ticking up to its times.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/input/InputScript.h"
#include "runtime/input/InputScriptError.h"
#include "runtime/input/InputService.h"
#include "tests/runtime/input/InputTestSupport.h"

namespace quarn::rt {
namespace {

using test::InputTest;

TEST_F(InputTest, TypedTextArrivesInTheNextFrameWithKeysInTheirOrder) {
    // Surrogate-pair territory (U+1F600), a two-byte and a three-byte character.
    input.injectText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    input.injectKeyPress(Key::Backspace);
    input.injectText("z");
    EXPECT_EQ(input.frameText(), "") << "injection is seen from the next frame";
    frame();
    EXPECT_EQ(input.frameText(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_TRUE(input.getKeyDown(Key::Backspace));
    EXPECT_TRUE(input.getKeyUp(Key::Backspace));
    EXPECT_FALSE(input.getKey(Key::Backspace)) << "pressed and released within the frame";

    // frameText() leaves out the keys, so only the event list shows where backspace fell between
    // the characters. Each text event holds one code point: the 10 bytes of the first string
    // become four events, 97, 233, 8364 and 128512. Backspace does not edit the text either;
    // whoever reads it has to apply the key.
    std::vector<std::string> order;
    for (const InputEvent& e : input.frameEvents()) {
        if (e.type == InputEventType::Text) order.push_back(std::to_string(std::uint32_t(e.codePoint())));
        if (e.type == InputEventType::KeyDown) order.push_back(std::string(keyName(e.key())));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"97", "233", "8364", "128512", "backspace", "122"}));

    // A tick with nothing injected clears both the text and the key edges of the frame before.
    frame();
    EXPECT_EQ(input.frameText(), "");
    EXPECT_FALSE(input.getKeyDown(Key::Backspace));
}

// getKeyDown and getKeyUp are true only in the frame of the change, while getKey stays true on
// every frame from press to release.
TEST_F(InputTest, AHeldModifierStaysHeldAcrossFrames) {
    input.injectKeyDown(Key::Shift);
    frame();
    EXPECT_TRUE(input.getKeyDown(Key::Shift));
    frame();
    EXPECT_TRUE(input.getKey(Key::Shift));
    EXPECT_FALSE(input.getKeyDown(Key::Shift));
    input.injectKeyUp(Key::Shift);
    frame();
    EXPECT_FALSE(input.getKey(Key::Shift));
    EXPECT_TRUE(input.getKeyUp(Key::Shift));
}

// Validation comes before queueing: "ok\x80" begins with two good characters, yet not even those
// may arrive.
TEST_F(InputTest, MalformedOrControlTextIsRefusedWhole) {
    const char* bad[] = {
        "ok\x80",           // stray continuation byte
        "\xC3",             // truncated two-byte sequence
        "\xE2\x82",         // truncated three-byte sequence
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // an encoded surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "line\nbreak",      // a new line is a key
        "\x7F",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(input.injectText(text), std::invalid_argument);
    }
    // The tick is needed before the check, because queued text would not show up in frameText()
    // until then.
    frame();
    EXPECT_EQ(input.frameText(), "") << "nothing of a refused text is queued";
    EXPECT_THROW(input.inject(InputEvent::keyDown(Key(200))), std::invalid_argument);
}

// Three key lines give four key events, since a bare "key enter" stands for a press followed by a
// release. The empty text at 0.9 adds no entry at all; if it did, the check that each text entry
// has time 0.5 would fail.
TEST(InputScriptParse, TextAndKeyCommands) {
    const InputScript s = InputScript::parse(
        "0.5 text \"Hi #1 \\\"x\\\" \\\\ \\u{1F600}\"   # a comment after the quote\n"
        "0.6 key enter\n"
        "0.7 key down shift\n"
        "0.8 key up shift\n"
        "0.9 text \"\"\n");
    std::string typed;
    std::vector<InputEventType> keys;
    for (const InputScript::Entry& e : s.entries()) {
        if (e.event.type == InputEventType::Text) {
            EXPECT_DOUBLE_EQ(e.time, 0.5);
            EXPECT_EQ(e.line, 1);
            const char32_t cp = e.event.codePoint();
            typed += cp < 0x80 ? std::string(1, char(cp)) : "<" + std::to_string(std::uint32_t(cp)) + ">";
        } else {
            keys.push_back(e.event.type);
        }
    }
    EXPECT_EQ(typed, "Hi #1 \"x\" \\ <128512>");
    EXPECT_EQ(keys, (std::vector<InputEventType>{InputEventType::KeyDown, InputEventType::KeyUp,
                                                 InputEventType::KeyDown, InputEventType::KeyUp}));
}

TEST(InputScriptParse, TextAndKeyFaultsNameTheLine) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"0.1 text hello\n", "needs its text in double quotes"},
        {"0.1 text \"open\n", "closing double quote is missing"},
        {"0.1 text \"a\" b\n", "only a comment may follow"},
        {"0.1 text \"\\q\"\n", "unknown escape"},
        {"0.1 text \"\\u{D800}\"\n", "Unicode scalar value"},
        {"0.1 text \"\\u{}\"\n", "Unicode scalar value"},
        {"0.1 text \"\\u{110000}\"\n", "Unicode scalar value"},
        {"0.1 text \"tab\there\"\n", "control character"},
        {"0.1 key\n", "needs a key name"},
        {"0.1 key f13\n", "unknown key 'f13'"},
        {"0.1 key sideways shift\n", "needs a key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputScript::parse(std::string("0 move 1 1\n") + c.text, "typing.txt");
            ADD_FAILURE() << "parsed without an error";
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(InputTest, ScriptedTextArrivesAtItsTime) {
    // Two ticks of 0.05 s bring the clock to 0.1, so an entry is due as soon as the clock reaches
    // its time. The two entries that share 0.1 arrive in the same frame.
    input.scheduleScript(InputScript::parse("0.1 text \"ab\"\n0.1 key backspace\n0.2 text \"c\"\n"));
    frame(0.05);
    EXPECT_EQ(input.frameText(), "");
    frame(0.05);
    EXPECT_EQ(input.frameText(), "ab");
    EXPECT_TRUE(input.getKeyDown(Key::Backspace));
    frame(0.1);
    EXPECT_EQ(input.frameText(), "c");
}

}  // namespace
}  // namespace quarn::rt
