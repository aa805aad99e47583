// Cutting a text to what its label shows and ending it with "...", on a real font: texts that fit, that run over
// by one character and far over, with wrapping on and off, characters outside the Basic Multilingual Plane and
// combining marks (never half a character), and the cut-point arithmetic itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTextTestSupport.h"
#include "layer/ui/text/BeyondBoxEllipsis.h"
#include "layer/ui/text/internal/TextMeasure.h"
#include "runtime/core/Errors.h"

namespace quarn::test {
namespace {

const std::string kSmile = "\xf0\x9f\x98\x80";  // U+1F600, a surrogate pair in UTF-16, drawn as one glyph

class EllipsisTest : public TextWidgetTest {
protected:
    BeyondBoxEllipsis& makeFitter(Vector2 size, rt::HorizontalWrapMode wrap) {
        label = &makeLabel("Caption", nullptr, size, kSize, wrap);
        return *label->sceneObject()->addComponent<BeyondBoxEllipsis>();
    }
    // One line of the font fits, two do not.
    float oneLine() const { return lineHeight(kSize) * 1.5f; }

    // What word wrapping keeps on the first line: whole words while they fit, with the spaces between them.
    std::string firstLine(const std::string& text, float width) {
        std::string kept;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(' ', at);
            std::size_t next = end == std::string::npos ? text.size() : end + 1;
            std::string word = text.substr(at, (end == std::string::npos ? text.size() : end) - at);
            if (!kept.empty() && float(widths.width(kept + word, kSize)) > width) break;
            kept += text.substr(at, next - at);
            at = next;
        }
        return kept;
    }

    rt::TextLabel* label = nullptr;
};

TEST_F(EllipsisTest, FittingTextsStayAsTheyAre) {
    const std::string word = "Overflowing";
    const float exact = float(widths.width(word, kSize));
    for (auto wrap : {rt::HorizontalWrapMode::Wrap, rt::HorizontalWrapMode::Overflow}) {
        for (const std::string& text : {std::string("Short"), word, std::string(""), std::string("Two\nlines")}) {
            SCOPED_TRACE(text);
            const float height = text.find('\n') == std::string::npos ? oneLine() : 2.5f * lineHeight(kSize);
            makeFitter({exact, height}, wrap).setTextWithEllipsis(text);
            EXPECT_EQ(label->text(), text);
        }
    }
}

TEST_F(EllipsisTest, WrappedTextsLoseWhatFallsBelowTheRect) {
    const std::string word = "Overflowing";
    const std::string sentence = "The quick brown fox jumps over the lazy dog and keeps running far away";
    struct Case {
        const char* name;
        std::string text;
        float width;
        int lines;  // that the rect's height holds
        std::string expected;
    };
    const float lineW = 150.5f;
    const std::string line1 = firstLine(sentence, lineW);
    const std::string line2 = firstLine(sentence.substr(line1.size()), lineW);
    const Case cases[] = {
        // A word wider than the line breaks between characters: one character too many is cut.
        {"one over", word, float(widths.width("Overflowin", kSize)), 1, "Overflowin..."},
        {"one over, half a unit short", word, float(widths.width(word, kSize)) - 0.5f, 1, "Overflowin..."},
        {"far over, one line", sentence, lineW, 1, line1 + "..."},
        {"far over, two lines", sentence, lineW, 2, line1 + line2 + "..."},
        {"far over, no line fits", sentence, lineW, 0, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.expected.size(), c.text.size() + 3);
        const float height = c.lines == 0 ? lineHeight(kSize) * 0.5f : lineHeight(kSize) * (c.lines + 0.5f);
        makeFitter({c.width, height}, rt::HorizontalWrapMode::Wrap).setTextWithEllipsis(c.text);
        EXPECT_EQ(label->text(), c.expected);
    }
}

TEST_F(EllipsisTest, WithoutWrappingOnlyLinesBelowTheRectAreCut) {
    const std::string longLine = "A single line far wider than its label, which lets it run past the side";
    const std::string lines = "First line\nSecond line\nThird line";
    struct Case {
        const char* name;
        std::string text;
        int lines;
        std::string expected;
    };
    const Case cases[] = {
        // The label lets a line run past its side: nothing is hidden, so nothing is cut.
        {"one long line", longLine, 1, longLine},
        // The ellipsis goes on the last line shown, not after its line break, where it would be hidden too.
        {"three lines in one", lines, 1, "First line..."},
        {"three lines in two", lines, 2, "First line\nSecond line..."},
        {"windows line ends", "One\r\nTwo\r\nThree", 1, "One..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeFitter({60.0f, lineHeight(kSize) * (c.lines + 0.5f)}, rt::HorizontalWrapMode::Overflow)
            .setTextWithEllipsis(c.text);
        EXPECT_EQ(label->text(), c.expected);
    }
}

TEST_F(EllipsisTest, SupplementaryCharactersAreKeptWholeOrLeftOut) {
    const int box = widths.drawnWidth(kSmile, kSize);
    ASSERT_GT(box, 0);
    std::string row;
    for (int i = 0; i < 12; ++i) row += kSmile;
    // Room for 4.5 boxes: four fit, the fifth wraps to a line below the rect.
    makeFitter({box * 4.5f, oneLine()}, rt::HorizontalWrapMode::Wrap).setTextWithEllipsis(row);
    EXPECT_EQ(label->text(), kSmile + kSmile + kSmile + kSmile + "...");
    // Mixed with letters, the cut falls before a pair.
    const std::string mixed = "ab" + kSmile + "cd" + kSmile + kSmile + "efgh";
    const float room = float(widths.drawnWidth("ab" + kSmile + "cd", kSize)) + box * 0.5f;
    makeFitter({room, oneLine()}, rt::HorizontalWrapMode::Wrap).setTextWithEllipsis(mixed);
    EXPECT_EQ(label->text(), "ab" + kSmile + "cd...");
}

TEST_F(EllipsisTest, CombiningMarksNeverCorruptTheText) {
    const std::string accented = "e\xcc\x81";  // e and a combining acute accent
    std::string word;
    for (int i = 0; i < 20; ++i) word += accented;
    for (float width : {30.0f, 31.0f, 45.5f, 60.0f}) {
        SCOPED_TRACE(width);
        makeFitter({width, oneLine()}, rt::HorizontalWrapMode::Wrap).setTextWithEllipsis(word);
        const std::string& out = label->text();
        ASSERT_GE(out.size(), 3u);
        ASSERT_EQ(out.substr(out.size() - 3), "...");
        const std::string kept = out.substr(0, out.size() - 3);
        EXPECT_EQ(word.compare(0, kept.size(), kept), 0) << "a prefix of the text";
        EXPECT_EQ(rt::utf16ToUtf8(rt::utf8ToUtf16(kept)), kept) << "whole code points only";
        EXPECT_GT(kept.size(), 0u);
    }
}

TEST_F(EllipsisTest, WithoutALabelItFails) {
    rt::SceneObject& bare = makeBox("Bare", nullptr, {100, 30});
    auto* fitter = bare.addComponent<BeyondBoxEllipsis>();
    EXPECT_THROW(fitter->setTextWithEllipsis("text"), rt::EngineError);
}

TEST_F(EllipsisTest, TheCutCountsUtf16UnitsAndNeverSplitsAPair) {
    const std::string text = "a" + kSmile + "b\xc3\xa9";  // units: a, high, low, b, e-acute
    struct Case {
        std::size_t units;
        std::size_t bytes;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 5}, {4, 6}, {5, 8}, {99, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(detail::utf8BytesForUnits(text, c.units), c.bytes) << c.units << " units";
    }
    EXPECT_EQ(detail::utf16Length(text), 5u);
    // Malformed bytes count as the one unit of U+FFFD they become, as the layout sees them.
    const std::string bad = "x\xff\xc3y";
    EXPECT_EQ(detail::utf16Length(bad), rt::utf8ToUtf16(bad).size());
    EXPECT_EQ(detail::utf8BytesForUnits(bad, 2), 2u);
}

}  // namespace
}  // namespace quarn::test
