/*
 * Checks rich text markup at two levels: parseRichTextTag is called directly on short strings,
 * then marked-up texts go through TextGenerator and are measured or laid out. Expected widths come
 * from width(), which sums font advances and knows nothing of markup, so it is given the text as
 * it should look once recognised tags are gone. Both sides share one font at kSize unless a tag or
 * a test says otherwise, which is what makes the widths comparable.
 */
#include "runtime/text/TextGenerator.h"
#include "runtime/text/internal/RichTextTag.h"

#include "runtime/text/Font.h"
#include "tests/runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn::rt {
namespace {

using test::regularFamilyFont;
using text_internal::parseRichTextTag;
using text_internal::TagKind;
using test::kSize;
using test::width;

// The rect is far wider than the test texts, so a line ends only at a newline. The pivot puts the
// origin at the top-left corner, so the first line starts at y 0 and later lines go negative.
TextSettings wideLabel() {
  TextSettings s;
  s.font = regularFamilyFont();
  s.fontSize = kSize;
  s.generationExtents = {2000.0f, 2000.0f};
  s.pivot = {0.0f, 1.0f};
  return s;
}

struct TagCase {
  std::u16string text;
  TagKind kind;
  // UTF-16 units the tag takes up, brackets included. Text after the tag is not counted, so
  // "</i>x" gives 4, and a string that is no tag gives 0.
  std::size_t length;
};

TEST(RichTextTag, RecognisesWellFormedTagsOnly) {
  // Names match in either case and a size may be quoted. A size must be a whole number in range,
  // so 0, 12.5 and 99999 are all refused, and a hex colour needs valid digits in an accepted
  // length.
  const TagCase cases[] = {
      {u"<b>", TagKind::BoldOpen, 3},
      {u"</b>", TagKind::BoldClose, 4},
      {u"<I>", TagKind::ItalicOpen, 3},
      {u"</i>x", TagKind::ItalicClose, 4},
      {u"<size=40>", TagKind::SizeOpen, 9},
      {u"<size=\"12\">", TagKind::SizeOpen, 11},
      {u"</size>", TagKind::SizeClose, 7},
      {u"<color=#ff0000>", TagKind::ColorOpen, 15},
      {u"<color=#FF000080>", TagKind::ColorOpen, 17},
      {u"<color=Orange>", TagKind::ColorOpen, 14},
      {u"</color>", TagKind::ColorClose, 8},
      {u"<foo>", TagKind::None, 0},
      {u"<b", TagKind::None, 0},
      {u"<b <b>", TagKind::None, 0},
      {u"<size=>", TagKind::None, 0},
      {u"<size=0>", TagKind::None, 0},
      {u"<size=12.5>", TagKind::None, 0},
      {u"<size=99999>", TagKind::None, 0},
      {u"<color=#12>", TagKind::None, 0},
      {u"<color=#12345G>", TagKind::None, 0},
      {u"<color=nocolor>", TagKind::None, 0},
      {u"<>", TagKind::None, 0},
  };
  for (const TagCase& c : cases) {
    auto tag = parseRichTextTag(c.text, 0);
    EXPECT_EQ(tag.kind, c.kind) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(tag.length, c.length) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(RichTextTag, ReadsSizesAndColours) {
  EXPECT_EQ(parseRichTextTag(u"<size=36>", 0).size, 36);
  Color c = parseRichTextTag(u"<color=#FF800040>", 0).color;
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  // Channels are divided by 255, so hex 80 gives 128/255, about 0.502 and not exactly one half.
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 64.0f / 255.0f);
  // Six digits carry no alpha, which then reads as fully opaque.
  Color opaque = parseRichTextTag(u"<color=#00ff00>", 0).color;
  EXPECT_EQ(opaque, Color(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(parseRichTextTag(u"<color=red>", 0).color, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

struct SameWidthCase {
  std::u16string rich;
  std::u16string plain;
};

TEST(RichText, TagsOfTheSameSizeTakeNoWidth) {
  // The size tags here repeat kSize, so removing the tags is the only effect on width. An opening
  // tag needs no closing partner to count as a tag.
  const SameWidthCase cases[] = {
      {u"<size=20>Hello</size> <color=red>World</color>", u"Hello World"},
      {u"<color=#FF000080>Hi</color>", u"Hi"},
      {u"<COLOR=Lime>x</color>y", u"xy"},
      {u"<color=red><size=20>nested</size></color>", u"nested"},
      {u"unclosed <color=blue>tail", u"unclosed tail"},
  };
  TextGenerator gen;
  for (const SameWidthCase& c : cases) {
    EXPECT_FLOAT_EQ(gen.getPreferredWidth(c.rich, wideLabel()), width(c.plain))
        << std::string(c.plain.begin(), c.plain.end());
  }
}

TEST(RichText, UnknownOrMalformedTagsAreDrawnAsText) {
  const std::u16string cases[] = {u"<foo>x", u"<size=abc>x", u"</b>x", u"</size>x", u"</color>x",
                                  u"<color=#12>x", u"a<b", u"a < b > c", u"<b><i>x</b>"};
  TextGenerator gen;
  for (const std::u16string& text : cases) {
    // A closing tag is markup only while its style is open. In this text "</b>" is removed
    // although italic was opened later, leaving a bold italic x, while in "</b>x" nothing is open
    // and all five characters are drawn.
    float expected = text == u"<b><i>x</b>" ? width(u"x", kSize, FontStyle::BoldAndItalic) : width(text);
    EXPECT_FLOAT_EQ(gen.getPreferredWidth(text, wideLabel()), expected) << std::string(text.begin(), text.end());
  }
  TextSettings plain = wideLabel();
  // With rich text switched off even well-formed tags are measured letter by letter.
  plain.richText = false;
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"a<b>c</b>"), plain), width(u"a<b>c</b>"));
  gen.populate(std::u16string_view(u"<foo>"), wideLabel());
  // Each of the five characters of the unknown tag gets its own quad.
  EXPECT_EQ(gen.quadCount(), 5);
}

TEST(RichText, BoldAndItalicTagsSelectThoseStyles) {
  TextGenerator gen;
  const float bold = gen.getPreferredWidth(std::u16string_view(u"<b>Hello</b>"), wideLabel());
  EXPECT_GT(bold, width(u"Hello"));
  EXPECT_FLOAT_EQ(bold, width(u"Hello", kSize, FontStyle::Bold));
  // A style change inside a word adds nothing at the seam, so the two runs simply sum.
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"<b>He</b>llo"), wideLabel()),
                  width(u"He", kSize, FontStyle::Bold) + width(u"llo"));
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"<i><b>Hi</b></i>"), wideLabel()),
                  width(u"Hi", kSize, FontStyle::BoldAndItalic));
  TextSettings boldLabel = wideLabel();
  boldLabel.fontStyle = FontStyle::Bold;
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"<i>Hi</i>"), boldLabel),
                  width(u"Hi", kSize, FontStyle::BoldAndItalic)) << "tags add to the label's own style";
}

TEST(RichText, SizeTagsChangeWidthAndLineHeight) {
  auto font = regularFamilyFont();
  TextGenerator gen;
  EXPECT_FLOAT_EQ(gen.getPreferredWidth(std::u16string_view(u"<size=40>Hello</size>"), wideLabel()), width(u"Hello", 40));
  gen.populate(std::u16string_view(u"small\n<size=40>big</size>\na<size=30>b</size>"), wideLabel());
  ASSERT_EQ(gen.lineCount(), 3);
  const float lh20 = font->lineMetrics(20).lineHeight;
  const float lh40 = font->lineMetrics(40).lineHeight;
  const float lh30 = font->lineMetrics(30).lineHeight;
  EXPECT_FLOAT_EQ(gen.lines()[0].height, lh20);
  EXPECT_FLOAT_EQ(gen.lines()[1].height, lh40);
  EXPECT_FLOAT_EQ(gen.lines()[2].height, lh30) << "the largest size on a line sets its height";
  EXPECT_FLOAT_EQ(gen.lines()[1].topY, -lh20);
  // Tops accumulate downwards from 0: the third line starts below one 20-pixel line and one
  // 40-pixel line.
  EXPECT_FLOAT_EQ(gen.lines()[2].topY, -lh20 - lh40);
  EXPECT_FLOAT_EQ(gen.getPreferredHeight(std::u16string_view(u"small\n<size=40>big</size>"), wideLabel()), lh20 + lh40);
}

TEST(RichText, ColourTagsColourTheirGlyphs) {
  TextGenerator gen;
  TextSettings s = wideLabel();
  s.color = Color(0.1f, 0.2f, 0.3f, 1.0f);
  gen.populate(std::u16string_view(u"a<color=#00FF00>b<color=red>c</color>d</color>e"), s);
  ASSERT_EQ(gen.quadCount(), 5);
  // Colours nest: closing red returns to the enclosing green, and closing green returns to the
  // label's own colour.
  const Color expected[] = {s.color, Color(0, 1, 0, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1), s.color};
  for (int q = 0; q < 5; ++q) {
    for (int corner = 0; corner < 4; ++corner) {
      // Each glyph owns four consecutive vertices, so glyph 2 covers vertices 8 to 11.
      EXPECT_EQ(gen.vertices()[static_cast<std::size_t>(q * 4 + corner)].color, expected[q]) << "glyph " << q;
    }
  }
}

TEST(RichText, TagsGetZeroWidthCharacterEntries) {
  TextGenerator gen;
  gen.populate(std::u16string_view(u"<b>x</b>"), wideLabel());
  // Entries are per source unit, tags included: 3 for "<b>", 1 for x and 4 for "</b>", which puts
  // x at index 3.
  ASSERT_EQ(gen.characters().size(), 8u);
  for (int i : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(gen.characters()[static_cast<std::size_t>(i)].charWidth, 0.0f) << i;
  EXPECT_GT(gen.characters()[3].charWidth, 0.0f);
  EXPECT_EQ(gen.quadCount(), 1);
}

}  // namespace
}  // namespace quarn::rt
