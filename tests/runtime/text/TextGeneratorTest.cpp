/*
 * Lays out texts with TextGenerator and checks line breaks, positions, quads, alignment, best fit
 * and scaling. Expected values are built from the font's own advances and line metrics, so a rect
 * can be made to fit a text exactly or to miss it by one letter. The usual path is to build
 * settings with label(), call populate, and then read lines, characters and vertices, which
 * describe the latest populate. Indexes count UTF-16 units of the source text, tags included, and
 * y grows upwards, so lower lines have smaller y.
 */
#include "runtime/text/TextGenerator.h"

#include "runtime/text/Font.h"
#include "tests/runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace quarn::rt {
namespace {

using test::DirectFace;
using test::kDejaVuRegular;
using test::regularFamilyFont;
using test::kSize;
using test::width;

// Rect heights are built as multiples of this value, which decides how many lines survive
// truncation.
float lineHeightAt(int size) { return regularFamilyFont()->lineMetrics(size).lineHeight; }

// A label whose rect has its origin at the top-left corner, so positions read as offsets into the rect.
TextSettings label(float w, float h) {
  TextSettings s;
  s.font = regularFamilyFont();
  s.fontSize = kSize;
  s.generationExtents = {w, h};
  s.pivot = {0.0f, 1.0f};
  return s;
}

// Reduces a layout to the source index at which each line begins, so a whole wrapping result
// compares as one vector.
std::vector<int> lineStarts(const TextGenerator& gen) {
  std::vector<int> out;
  for (const TextLineInfo& line : gen.lines()) out.push_back(line.startCharIdx);
  return out;
}

struct WrapCase {
  const char* name;
  std::u16string text;
  std::u16string widthOf;  // the rect is exactly as wide as this text
  // Expected first index of each line, counted in the source text with its tags and spaces.
  std::vector<int> starts;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrapping : public testing::TestWithParam<WrapCase> {};

// The rect is tall enough to keep every line, so the visible count must equal the full source
// length. That also proves that hanging spaces, newlines and tags are counted although they draw
// nothing.
TEST_P(Wrapping, PutsTheExpectedWordsOnEachLine) {
  const WrapCase& c = GetParam();
  TextGenerator gen;
  gen.populate(c.text, label(width(c.widthOf), 1000.0f));
  EXPECT_EQ(lineStarts(gen), c.starts);
  EXPECT_EQ(gen.characterCountVisible(), static_cast<int>(c.text.size()));
}

// Some starts worth tracing: at the width of "one", the word "three" starts at 8 and is cut after
// "thr", so "ee" starts at 11. In the closing punctuation case the full stop at index 2 would fit
// only on the next line, where it may not stand first, so the character before it moves down too
// and the line starts at 1. In the first tag case 11 units of opening tag, 3 letters, 8 units of
// closing tag and a space put "two" at 23.
INSTANTIATE_TEST_SUITE_P(
    Text, Wrapping,
    testing::Values(
        WrapCase{"BreaksAtTheLastSpaceThatFits", u"one two three", u"one two", {0, 8}},
        WrapCase{"KeepsATextExactlyAsWideAsTheRectOnOneLine", u"one two three", u"one two three", {0}},
        WrapCase{"MovesAWordThatMissesByOneLetter", u"one two three", u"one two thre", {0, 8}},
        WrapCase{"PutsEachWordOnItsOwnLineWhenOnlyOneFits", u"aaa aaa aaa", u"aaa", {0, 4, 8}},
        WrapCase{"CutsEachWordThatIsWiderThanTheLine", u"one two three", u"one", {0, 4, 8, 11}},
        WrapCase{"CutsAWordLongerThanTheLineBetweenLetters", u"abcdefghij", u"abcd", {0, 4, 8}},
        WrapCase{"MovesALongWordDownBeforeCuttingIt", u"ab abcdefghij", u"abcde", {0, 3, 8}},
        WrapCase{"BreaksAtNewlines", u"ab\ncd", u"abcdef", {0, 3}},
        WrapCase{"StartsAnEmptyLineAfterATrailingNewline", u"ab\n", u"abcdef", {0, 3}},
        WrapCase{"LetsSpacesHangPastTheEdge", u"a   b", u"a", {0, 4}},
        WrapCase{"BreaksBetweenCjkCharacters", u"\u4e2d\u6587\u5b57\u7b26\u4e32", u"\u4e2d\u6587", {0, 2, 4}},
        WrapCase{"NeverStartsALineWithClosingPunctuation", u"\u4e2d\u6587\u3002\u5b57", u"\u4e2d\u6587", {0, 1, 3}},
        WrapCase{"KeepsTagsOfTheLastWordOnTheFirstLine", u"<color=red>one</color> two", u"one", {0, 23}},
        WrapCase{"MovesTagsThatOpenTheWrappedWord", u"one <b>two</b>", u"one two", {0, 4}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(TextGenerator, NoBreakSpaceKeepsItsWordsTogether) {
  TextGenerator gen;
  // This width misses "one two" by its last letter, so the two texts below differ only in whether
  // a break is allowed at index 3.
  const float w = width(u"one\u00a0tw");
  gen.populate(std::u16string_view(u"one two three"), label(w, 1000.0f));
  ASSERT_GE(gen.lineCount(), 2);
  EXPECT_EQ(gen.lines()[1].startCharIdx, 4) << "an ordinary space is a break";
  gen.populate(std::u16string_view(u"one\u00a0two three"), label(w, 1000.0f));
  ASSERT_GE(gen.lineCount(), 2);
  EXPECT_EQ(gen.lines()[1].startCharIdx, 6) << "no break at the no-break space, so the word is cut where it overflows";
}

TEST(TextGenerator, VerticalTruncateDropsLinesThatDoNotFitFully) {
  const std::u16string text = u"aaa aaa aaa";
  const float w = width(u"aaa");
  // Each word fills a line, so the text needs exactly three line heights.
  const float lh = lineHeightAt(kSize);
  struct Case {
    float height;
    VerticalWrapMode mode;
    int lines;
    int visible;
  };
  // The first two lines hold "aaa " each, trailing space included, which gives 8 visible units.
  // Missing the third line by half a unit drops it whole, and at 0.9 of a line height even the
  // first line goes, unless the mode is Overflow.
  const Case cases[] = {
      {lh * 2.0f, VerticalWrapMode::Truncate, 2, 8},
      {lh * 3.0f - 0.5f, VerticalWrapMode::Truncate, 2, 8},
      {lh * 3.0f, VerticalWrapMode::Truncate, 3, 11},
      {lh * 0.9f, VerticalWrapMode::Truncate, 0, 0},
      {lh * 0.9f, VerticalWrapMode::Overflow, 3, 11},
  };
  TextGenerator gen;
  for (const Case& c : cases) {
    TextSettings s = label(w, c.height);
    s.verticalOverflow = c.mode;
    gen.populate(text, s);
    EXPECT_EQ(gen.lineCount(), c.lines) << "height " << c.height;
    EXPECT_EQ(gen.characterCountVisible(), c.visible) << "height " << c.height;
    // Character entries stop where the visible text stops, while characterCount still reports the
    // whole source.
    EXPECT_EQ(static_cast<int>(gen.characters().size()), c.visible);
    EXPECT_EQ(gen.characterCount(), 11);
  }
  // The vertical mode is left as label() returns it, and dropping the lines is expected to be that
  // default.
  TextSettings none = label(w, lh * 0.9f);
  gen.populate(text, none);
  EXPECT_EQ(gen.quadCount(), 0);
}

TEST(TextGenerator, VisibleCountCutsATextThatOverflowsByOneCharacter) {
  const std::u16string value = u"abcdef";
  TextGenerator gen;
  // The rect is one line high, so the "f" that wraps lands on a second line and is dropped. The
  // visible count is then the index at which a caller can cut the string and add an ellipsis.
  gen.populate(value, label(width(u"abcde"), lineHeightAt(kSize)));
  EXPECT_EQ(gen.characterCountVisible(), 5);
  EXPECT_EQ(value.substr(0, static_cast<std::size_t>(gen.characterCountVisible())) + u"...", u"abcde...");
  gen.populate(value, label(width(u"abcdef"), lineHeightAt(kSize)));
  EXPECT_EQ(gen.characterCountVisible(), 6) << "a text that fits is not cut";
}

TEST(TextGenerator, VisibleCountOfRichTextCountsTagsUpToTheFirstDroppedLine) {
  TextGenerator gen;
  const std::u16string text = u"<b>aaa</b> bbb";
  // The rect holds one bold "aaa " on one line, so "bbb" wraps and is dropped. The count is 3 + 3
  // + 4 + 1 = 11 source units, so it can index the marked-up string directly.
  gen.populate(text, label(width(u"aaa ", kSize, FontStyle::Bold), lineHeightAt(kSize)));
  EXPECT_EQ(gen.lineCount(), 1);
  EXPECT_EQ(gen.characterCountVisible(), 11);  // "<b>aaa</b> "
  gen.populate(text, label(1000.0f, lineHeightAt(kSize)));
  EXPECT_EQ(gen.characterCountVisible(), 14) << "all shown: the whole length, closing tag included";
}

TEST(TextGenerator, PreferredWidthIsTheUnwrappedWidthOfTheWidestLine) {
  TextGenerator gen;
  // The tiny rect would force wrapping and truncation in populate; preferred width must ignore it.
  TextSettings narrow = label(10.0f, 10.0f);
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"Hello World"), narrow), width(u"Hello World"));
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"ab\nabcd\nabc"), narrow), width(u"abcd"));
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"ab  "), narrow), width(u"ab  ")) << "trailing spaces count";
  // The byte overload decodes UTF-8 first: these six bytes are four characters, and the width is
  // that of the four.
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::string_view("Gr\xc3\xbc\xc3\x9f"), narrow), width(u"Gr\u00fc\u00df"));
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u""), narrow), 0.0f);
}

TEST(TextGenerator, PreferredHeightIsTheWrappedHeightWithNothingDropped) {
  TextGenerator gen;
  const std::u16string text = u"aaa aaa aaa";
  const float lh = lineHeightAt(kSize);
  // The width still causes wrapping, but the height of 1 has no effect: all three lines are
  // counted.
  TextSettings s = label(width(u"aaa"), 1.0f);
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(text, s), 3.0f * lh);
  s.lineSpacing = 1.5f;
  // Spacing scales every line, the last one too: 3 lines at 1.5 make 4.5 line heights.
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(text, s), 4.5f * lh);
  s.lineSpacing = 1.0f;
  // Without horizontal wrapping only newlines start lines, so the same text is a single line.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(text, s), lh);
  // The empty line between two newlines takes a full line height.
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(std::u16string_view(u"a\n\nb"), s), 3.0f * lh);
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(std::u16string_view(u""), s), 0.0f);
}

TEST(TextGenerator, PreferredSizeQueriesLeaveTheLastLayoutAlone) {
  TextGenerator gen;
  gen.populate(std::u16string_view(u"ab cd"), label(1000.0f, 1000.0f));
  const int quads = gen.quadCount();
  const float firstX = gen.vertices()[0].position.x;
  // Both queries use other texts and a narrow rect, so any state they left behind in the generator
  // would show up in the checks that follow.
  gen.getPreferredWidth(std::u16string_view(u"completely different text"), label(5.0f, 5.0f));
  gen.getPreferredHeight(std::u16string_view(u"x y z"), label(5.0f, 5.0f));
  EXPECT_EQ(gen.quadCount(), quads);
  EXPECT_EQ(gen.vertices()[0].position.x, firstX);
  EXPECT_EQ(gen.characterCount(), 5);
  // The per-character info (worked out when first asked for) is still that of the populate.
  TextGenerator fresh;
  // A second generator gets the same populate with no queries in between, which gives the values
  // the first one must still produce.
  fresh.populate(std::u16string_view(u"ab cd"), label(1000.0f, 1000.0f));
  ASSERT_EQ(gen.characters().size(), fresh.characters().size());
  for (std::size_t i = 0; i < fresh.characters().size(); ++i) {
    EXPECT_EQ(gen.characters()[i].cursorPos.x, fresh.characters()[i].cursorPos.x) << i;
    EXPECT_EQ(gen.characters()[i].cursorPos.y, fresh.characters()[i].cursorPos.y) << i;
    EXPECT_EQ(gen.characters()[i].charWidth, fresh.characters()[i].charWidth) << i;
  }
  // Rules out a match between entries that are all zero: "d" must lie to the right of "b".
  EXPECT_GT(gen.characters()[4].cursorPos.x, gen.characters()[1].cursorPos.x);
}

TEST(TextGenerator, GlyphQuadsFollowTheTextAcrossLines) {
  auto font = regularFamilyFont();
  TextGenerator gen;
  const std::u16string text = u"ab cd\nef";
  gen.populate(text, label(1000.0f, 1000.0f));
  ASSERT_EQ(gen.lineCount(), 2);
  ASSERT_EQ(gen.quadCount(), 6) << "spaces and line breaks have no quad";
  auto v = gen.vertices();
  const char16_t drawn[] = {u'a', u'b', u'c', u'd', u'e', u'f'};
  // The space at 2 and the newline at 5 have character entries but no quad, so quad q is not
  // character q and needs this mapping.
  const int index[] = {0, 1, 3, 4, 6, 7};
  for (int q = 0; q < 6; ++q) {
    const GlyphVertex* quad = &v[static_cast<std::size_t>(q) * 4];
    // Corners: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(quad[0].position.y, quad[1].position.y);
    EXPECT_EQ(quad[2].position.y, quad[3].position.y);
    EXPECT_GT(quad[0].position.y, quad[3].position.y);
    EXPECT_EQ(quad[0].position.x, quad[3].position.x);
    EXPECT_EQ(quad[1].position.x, quad[2].position.x);
    EXPECT_LT(quad[0].position.x, quad[1].position.x);
    CharacterInfo info;
    ASSERT_TRUE(font->getCharacterInfo(drawn[q], info, kSize));
    const TextCharInfo& ch = gen.characters()[static_cast<std::size_t>(index[q])];
    // The quad starts at the pen position plus the glyph's left bearing, so its edge need not
    // coincide with cursorPos.x.
    EXPECT_FLOAT_EQ(quad[0].position.x, ch.cursorPos.x + static_cast<float>(info.minX));
    EXPECT_FLOAT_EQ(quad[1].position.x - quad[0].position.x, static_cast<float>(info.glyphWidth()));
    EXPECT_FLOAT_EQ(quad[0].uv.x, info.uvTopLeft.x);
    EXPECT_FLOAT_EQ(quad[0].uv.y, info.uvTopLeft.y);
    EXPECT_FLOAT_EQ(quad[2].uv.x, info.uvBottomRight.x);
    EXPECT_FLOAT_EQ(quad[2].uv.y, info.uvBottomRight.y);
  }
  // Stops at quad 3 because quad 4 is "e", which starts the second line at the left again.
  for (int q = 1; q < 4; ++q) EXPECT_GT(v[q * 4].position.x, v[(q - 1) * 4].position.x) << "left to right";
  // The second line starts again at the left, below the first line's baseline.
  const float lh = lineHeightAt(kSize);
  // The rect's top is at y 0, so the first baseline lies one ascent below it.
  const float baseline1 = -font->lineMetrics(kSize).ascent;
  EXPECT_FLOAT_EQ(gen.lines()[1].topY, -lh);
  // Vertex 16 is the first corner of quad 4, the "e", and vertex 4 is that of quad 1, the "b".
  EXPECT_LT(v[16].position.x, v[4].position.x);
  EXPECT_LT(v[16].position.y, baseline1);
  EXPECT_FLOAT_EQ(gen.characters()[6].cursorPos.x, 0.0f);
  // cursorPos.y is the top of the line and not its baseline, so it equals topY here.
  EXPECT_FLOAT_EQ(gen.characters()[6].cursorPos.y, -lh);
}

TEST(TextGenerator, AnchorsPlaceTheBlockInsideTheRect) {
  const std::u16string text = u"abc  ";  // trailing spaces do not shift centred or right-aligned lines
  const float w = width(u"abc");
  const float lh = lineHeightAt(kSize);
  const float rectW = 200.0f, rectH = 100.0f;
  TextGenerator gen;
  // Relies on the numeric order of TextAnchor: left, centre, right within a row, and rows from top
  // to bottom. Anchor 5 is column 2 and row 1, so the line starts at -100 + (200 - w) and its top
  // is at 50 - (100 - lh) / 2.
  for (int anchor = 0; anchor < 9; ++anchor) {
    TextSettings s = label(rectW, rectH);
    s.pivot = {0.5f, 0.5f};
    s.alignment = static_cast<TextAnchor>(anchor);
    gen.populate(text, s);
    const int column = anchor % 3, row = anchor / 3;
    // A centred pivot on a 200 by 100 rect puts its left edge at -100 and its top at 50.
    const float left = -100.0f, top = 50.0f;
    EXPECT_FLOAT_EQ(gen.characters()[0].cursorPos.x, left + static_cast<float>(column) * (rectW - w) / 2.0f) << anchor;
    EXPECT_FLOAT_EQ(gen.lines()[0].topY, top - static_cast<float>(row) * (rectH - lh) / 2.0f) << anchor;
  }
}

TEST(TextGenerator, PivotMovesTheOrigin) {
  TextGenerator gen;
  TextSettings s = label(200.0f, 100.0f);
  // The origin sits a quarter of the way across and at the bottom, so the left edge is at -0.25 *
  // 200 = -50 and the top is the full height of 100 above it.
  s.pivot = {0.25f, 0.0f};
  gen.populate(std::u16string_view(u"x"), s);
  EXPECT_FLOAT_EQ(gen.characters()[0].cursorPos.x, -50.0f);
  EXPECT_FLOAT_EQ(gen.characters()[0].cursorPos.y, 100.0f);
}

TEST(TextGenerator, AlignByGeometryPutsTheInkOnTheEdge) {
  auto font = regularFamilyFont();
  TextGenerator gen;
  TextSettings s = label(200.0f, 100.0f);
  // Alignment now uses the edges of the drawn quads, without the bearings that otherwise separate
  // ink from the rect's edge.
  s.alignByGeometry = true;
  gen.populate(std::u16string_view(u"Wa"), s);
  EXPECT_FLOAT_EQ(gen.vertices()[0].position.x, 0.0f);
  s.alignment = TextAnchor::UpperRight;
  gen.populate(std::u16string_view(u"Wa"), s);
  // Vertex 5 is the top-right corner of the second quad, which is the right edge of the "a".
  EXPECT_FLOAT_EQ(gen.vertices()[5].position.x, 200.0f);
}

TEST(TextGenerator, SurrogatePairsAreOneCharacterInTwoCodeUnits) {
  auto font = regularFamilyFont();
  DirectFace direct(kDejaVuRegular);
  TextGenerator gen;
  const std::u16string text = u"a\U0001F9D0b";
  ASSERT_EQ(text.size(), 4u);
  gen.populate(text, label(1000.0f, 1000.0f));
  EXPECT_EQ(gen.quadCount(), 3) << "a, the missing-character box, b";
  ASSERT_EQ(gen.characters().size(), 4u);
  // Glyph 0 is the face's missing-character glyph. Its whole advance is booked on the first half
  // of the pair and the second half gets 0, so a sum over units counts it once.
  EXPECT_FLOAT_EQ(gen.characters()[1].charWidth, static_cast<float>(direct.advanceOfGlyph(0, kSize)));
  EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, 0.0f);
  EXPECT_FLOAT_EQ(gen.characters()[3].cursorPos.x, width(u"a") + static_cast<float>(direct.advanceOfGlyph(0, kSize)));
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(text, label(1000.0f, 1000.0f)), width(text))
      << "per-unit measuring agrees with the layout for characters the font lacks";

  // A supplementary character the font has is drawn with its own glyph.
  ASSERT_TRUE(direct.hasGlyph(U'\U00010300'));
  // The expected advance is read straight from FreeType by full code point, since a lookup by
  // single code unit cannot name this character.
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"\U00010300"), label(1000.0f, 1000.0f)),
                  static_cast<float>(direct.advance(U'\U00010300', kSize)));

  // Lone halves: a high surrogate shows the box, a low one nothing.
  gen.populate(std::u16string_view(u"a\xd800" u"b"), label(1000.0f, 1000.0f));
  EXPECT_EQ(gen.quadCount(), 3);
  // These literals are split after the escape because a hex escape swallows every hex digit that
  // follows, and b is one.
  gen.populate(std::u16string_view(u"a\xdc00" u"b"), label(1000.0f, 1000.0f));
  EXPECT_EQ(gen.quadCount(), 2);
}

TEST(TextGenerator, WrappingNeverSplitsASurrogatePair) {
  TextGenerator gen;
  const std::u16string text = u"\U0001F9D0\U0001F9D0\U0001F9D0";
  // One box fits per line, with a unit to spare. Starts at 0, 2 and 4 mean each break falls
  // between pairs; an odd start would be half a character.
  gen.populate(text, label(width(u"\U0001F9D0") + 1.0f, 1000.0f));
  EXPECT_EQ(lineStarts(gen), (std::vector<int>{0, 2, 4}));
}

TEST(TextGenerator, BestFitChoosesTheLargestSizeThatFits) {
  const std::u16string text = u"Hello World";
  TextSettings s = label(100.0f, 30.0f);
  // With horizontal overflow the text stays on one line, so fitting depends on the one-line width
  // and a single line height.
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 4;
  s.resizeTextMaxSize = 60;
  TextGenerator gen;
  gen.populate(text, s);
  const int chosen = gen.fontSizeUsedForBestFit();
  // States the fit rule independently of the generator. The chosen size must pass and the next
  // whole size must fail, which together prove it is the largest.
  auto fitsAt = [&](int size) { return width(text, size) <= 100.0f && lineHeightAt(size) <= 30.0f; };
  EXPECT_TRUE(fitsAt(chosen)) << chosen;
  EXPECT_FALSE(fitsAt(chosen + 1)) << chosen;
  EXPECT_EQ(gen.characterCountVisible(), 11);
  EXPECT_FLOAT_EQ(gen.lines()[0].width, width(text, chosen));

  s.resizeTextMaxSize = 8;
  gen.populate(text, s);
  EXPECT_EQ(gen.fontSizeUsedForBestFit(), 8) << "the maximum caps the size";
  s.resizeTextForBestFit = false;
  gen.populate(text, s);
  // With best fit off the accessor reports the plain font size, so callers can read it in either
  // mode.
  EXPECT_EQ(gen.fontSizeUsedForBestFit(), kSize);
}

TEST(TextGenerator, ScaleFactorDrawsAtMorePixelsButMeasuresInUnits) {
  TextGenerator gen;
  TextSettings s = label(1000.0f, 1000.0f);
  s.fontSize = 10;
  s.scaleFactor = 2.0f;
  // Size 10 at scale 2 uses the advances of size 20 and halves them. This can differ from
  // measuring at size 10, because advances are whole pixels at the size actually used.
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"Hello"), s), width(u"Hello", 20) / 2.0f);
  gen.populate(std::u16string_view(u"H"), s);
  CharacterInfo info;
  ASSERT_TRUE(regularFamilyFont()->getCharacterInfo(u'H', info, 20));
  EXPECT_FLOAT_EQ(gen.vertices()[1].position.x - gen.vertices()[0].position.x,
                  static_cast<float>(info.glyphWidth()) / 2.0f);
}

TEST(TextGenerator, EmptyTextHasNoLinesAndNoQuads) {
  TextGenerator gen;
  gen.populate(std::u16string_view(u""), label(100.0f, 100.0f));
  // Empty text has no line at all, unlike a trailing newline, which opens an empty one.
  EXPECT_EQ(gen.lineCount(), 0);
  EXPECT_EQ(gen.characterCountVisible(), 0);
  EXPECT_EQ(gen.quadCount(), 0);
  EXPECT_EQ(gen.rectExtents().width, 0.0f);
}

TEST(TextGenerator, UsesTheDefaultFontWhenTheSettingsNameNone) {
  TextGenerator gen;
  TextSettings s = label(1000.0f, 1000.0f);
  // With no font set, the generator picks one during populate and exposes it through font().
  s.font.reset();
  gen.populate(std::string_view("Hi"), s);
  ASSERT_TRUE(gen.font());
  EXPECT_EQ(gen.font()->familyName(), "DejaVu Sans");
  EXPECT_EQ(gen.quadCount(), 2);
}

TEST(TextGenerator, ExtentsBoundEveryQuad) {
  TextGenerator gen;
  gen.populate(std::u16string_view(u"Wq\ngy"), label(1000.0f, 1000.0f));
  Rect r = gen.rectExtents();
  for (const GlyphVertex& v : gen.vertices()) {
    EXPECT_GE(v.position.x, r.xMin());
    EXPECT_LE(v.position.x, r.xMax());
    EXPECT_GE(v.position.y, r.yMin());
    EXPECT_LE(v.position.y, r.yMax());
  }
  // Without any quads the loop above would check nothing, so a positive width is required as well.
  EXPECT_GT(r.width, 0.0f);
}

}  // namespace
}  // namespace quarn::rt
