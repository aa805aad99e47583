/*
 * Checks font loading, glyph metrics and the glyph texture, mostly against the same DejaVu files
 * read directly through FreeType. The usual path is to request characters for a size and style,
 * which prepares them, and then to read their metrics back by code unit. Tests about what is
 * prepared load a font of their own, so that earlier requests cannot affect the result. The
 * default font is shared by the whole program, and the test that replaces it puts it back.
 */
#include "runtime/text/Font.h"

#include "runtime/text/FontError.h"
#include "tests/runtime/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace quarn::rt {
namespace {

using test::DirectFace;
using test::kDejaVuBold;
using test::kDejaVuRegular;
using test::regularFamilyFont;
using test::sumOfAdvances;

TEST(Font, AdvancesMatchFreeTypeAtEverySize) {
  auto font = regularFamilyFont();
  DirectFace direct(kDejaVuRegular);
  // Mixes Latin, accented, Cyrillic and Greek letters with punctuation and a space.
  const std::u16string chars = u"aAWim .,0@\u00e9\u00df\u0416\u03a9-_?";
  for (int size : {8, 12, 14, 20, 31, 64}) {
    // The lookup below does not prepare anything itself, so the request has to come first for
    // every size.
    font->requestCharactersInTexture(chars, size);
    for (char16_t ch : chars) {
      CharacterInfo info;
      ASSERT_TRUE(font->getCharacterInfo(ch, info, size));
      EXPECT_EQ(info.advance, direct.advance(ch, size)) << "U+" << std::hex << int(ch) << std::dec << " size " << size;
      // The index is the code unit asked for, not the glyph's number in the font file.
      EXPECT_EQ(info.index, ch);
      EXPECT_EQ(info.size, size);
    }
  }
}

// At 512 pixels per em a DejaVu Sans font unit is a quarter pixel, so these follow from the font's own table.
TEST(Font, AdvancesAtQuarterScaleFollowTheFontUnits) {
  struct Case {
    char16_t ch;
    int units;
  };
  // These are advances in font units, 2048 to the em, so 512 pixels give 512 / 2048 = 1/4 pixel
  // per unit.
  const Case cases[] = {{u'a', 1255}, {u'A', 1401}, {u'W', 2025}, {u'i', 569}, {u'm', 1995}, {u' ', 651}};
  auto font = regularFamilyFont();
  for (const Case& c : cases) {
    font->requestCharactersInTexture(std::u16string(1, c.ch), 512);
    CharacterInfo info;
    ASSERT_TRUE(font->getCharacterInfo(c.ch, info, 512));
    // Adding 2 before the integer division rounds to the nearest pixel: 'a' gives (1255 + 2) / 4 =
    // 314 for 313.75, and 'i' gives (569 + 2) / 4 = 142 for 142.25.
    EXPECT_EQ(info.advance, (c.units + 2) / 4) << char(c.ch);
  }
}

TEST(Font, CharacterInfoIsOnlyThereOncePreparedForThatSizeAndStyle) {
  auto font = Font::load(kDejaVuRegular);
  CharacterInfo info;
  // A negative marker cannot be mistaken for the advance of a real letter.
  info.advance = -7;
  EXPECT_FALSE(font->getCharacterInfo(u'Q', info, 17));
  EXPECT_EQ(info.advance, -7) << "an unprepared lookup leaves the output alone";
  font->requestCharactersInTexture(std::u16string_view(u"Q"), 17);
  EXPECT_TRUE(font->getCharacterInfo(u'Q', info, 17));
  // These three lookups differ from the prepared one in size, style and character in turn, so a
  // key that left one of them out would show here.
  EXPECT_FALSE(font->getCharacterInfo(u'Q', info, 18));
  EXPECT_FALSE(font->getCharacterInfo(u'Q', info, 17, FontStyle::Bold));
  EXPECT_FALSE(font->getCharacterInfo(u'R', info, 17));
}

// A request of the text requested last is answered at once; a changed text (even in the same buffer), another
// size or another style must still be prepared.
TEST(Font, RequestingAgainPreparesWhatChangedSinceTheLastRequest) {
  auto font = Font::load(kDejaVuRegular);
  std::u16string text = u"abc";
  font->requestCharactersInTexture(text, 17);
  font->requestCharactersInTexture(text, 17);
  // Comparing only the address and length of the text would take this for a repeat and leave the
  // new letter unprepared.
  text[1] = u'\u0416';  // same length, same buffer
  font->requestCharactersInTexture(text, 17);
  CharacterInfo info;
  EXPECT_TRUE(font->getCharacterInfo(u'\u0416', info, 17));
  EXPECT_GT(info.advance, 0);
  // Neither request changes the text, so a repeat check has to compare size and style as well.
  font->requestCharactersInTexture(text, 18);
  font->requestCharactersInTexture(text, 17, FontStyle::Bold);
  for (char16_t unit : text) {
    EXPECT_TRUE(font->getCharacterInfo(unit, info, 18)) << int(unit);
    EXPECT_TRUE(font->getCharacterInfo(unit, info, 17, FontStyle::Bold)) << int(unit);
  }
  const std::size_t prepared = font->preparedGlyphCount();
  // The last request was for bold, so this is no immediate repeat. It goes through the characters
  // again, finds them prepared and adds no glyph.
  font->requestCharactersInTexture(text, 17);
  EXPECT_EQ(font->preparedGlyphCount(), prepared);
}

TEST(Font, Utf8RequestPreparesTheSameCodeUnitsAsUtf16) {
  auto font = Font::load(kDejaVuRegular);
  // These 11 bytes decode to 7 UTF-16 units: five single ones and a surrogate pair for the emoji.
  font->requestCharactersInTexture(std::string_view("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"), 15);  // "Grüß 😀"
  // Walking code units looks up the two surrogates one by one, so both must have been prepared.
  for (char16_t unit : std::u16string(u"Gr\u00fc\u00df \U0001F600")) {
    CharacterInfo info;
    EXPECT_TRUE(font->getCharacterInfo(unit, info, 15)) << std::hex << int(unit);
  }
}

TEST(Font, SizesOutsideTheRangePrepareNothing) {
  auto font = Font::load(kDejaVuRegular);
  std::size_t before = font->preparedGlyphCount();
  font->requestCharactersInTexture(std::u16string_view(u"abc"), 0);
  // Sizes 0 and kMaxSize + 1 lie just outside the two ends of the range. Such a request is ignored
  // without an error.
  font->requestCharactersInTexture(std::u16string_view(u"abc"), Font::kMaxSize + 1);
  EXPECT_EQ(font->preparedGlyphCount(), before);
  CharacterInfo info;
  EXPECT_FALSE(font->getCharacterInfo(u'a', info, 0));
  // A size far out of range must not reach the glyphs of a size in range.
  font->requestCharactersInTexture(std::u16string_view(u"a"), 20, FontStyle::Bold);
  EXPECT_TRUE(font->getCharacterInfo(u'a', info, 20, FontStyle::Bold));
  // 0x10000 + 20 has 20 in its low sixteen bits and the next bit set. Cut to sixteen bits, or
  // spilling into a neighbouring style field, it could be mistaken for a prepared glyph. The bold
  // request above gives such a spill something to hit.
  EXPECT_FALSE(font->getCharacterInfo(u'a', info, 0x10000 + 20));
  EXPECT_FALSE(font->getCharacterInfo(u'a', info, -20));
}

TEST(Font, BoldIsWiderThanNormal) {
  auto font = regularFamilyFont();
  const std::u16string text = u"Hello World";
  EXPECT_GT(sumOfAdvances(*font, text, 20, FontStyle::Bold), sumOfAdvances(*font, text, 20, FontStyle::Normal));
  EXPECT_FALSE(font->isSynthesised(FontStyle::Bold)) << "the bold file is used";
  DirectFace bold(kDejaVuBold);
  CharacterInfo info;
  ASSERT_TRUE(font->getCharacterInfo(u'W', info, 20, FontStyle::Bold));
  // Matching the bold file's own advance shows that no artificial thickening is added on top of
  // it.
  EXPECT_EQ(info.advance, bold.advance(U'W', 20));
}

TEST(Font, MissingStylesAreSynthesisedFromTheRegularFace) {
  // Only the regular file is given, so the other three styles have to be made from it.
  auto font = Font::load(kDejaVuRegular);
  EXPECT_FALSE(font->isSynthesised(FontStyle::Normal));
  EXPECT_TRUE(font->isSynthesised(FontStyle::Bold));
  EXPECT_TRUE(font->isSynthesised(FontStyle::Italic));
  EXPECT_TRUE(font->isSynthesised(FontStyle::BoldAndItalic));

  const std::u16string text = u"lH";
  // Metrics are kept per style, so preparing one style does not make the others readable.
  for (FontStyle s : {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
    font->requestCharactersInTexture(text, 40, s);
  }
  CharacterInfo normal, bold, italic, boldItalic;
  ASSERT_TRUE(font->getCharacterInfo(u'l', normal, 40, FontStyle::Normal));
  ASSERT_TRUE(font->getCharacterInfo(u'l', bold, 40, FontStyle::Bold));
  ASSERT_TRUE(font->getCharacterInfo(u'l', italic, 40, FontStyle::Italic));
  ASSERT_TRUE(font->getCharacterInfo(u'l', boldItalic, 40, FontStyle::BoldAndItalic));
  // Thickening widens both the ink and the advance.
  EXPECT_GT(bold.advance, normal.advance);
  EXPECT_GT(bold.glyphWidth(), normal.glyphWidth());
  // Slanting about the baseline keeps the advance and leans the top of a tall stem to the right.
  EXPECT_EQ(italic.advance, normal.advance);
  // The margin of 3 pixels is more than rounding the glyph box could account for. The letter l
  // suits this because its stem reaches the top, where the slant moves it furthest.
  EXPECT_GT(italic.maxX, normal.maxX + 3);
  // The combined style takes its width from the thickening and its lean from the slant, so it is
  // compared with bold and not with normal.
  EXPECT_EQ(boldItalic.advance, bold.advance);
  EXPECT_GT(boldItalic.maxX, bold.maxX + 3);
}

TEST(Font, ObliqueFilesAreUsedWhereTheSystemHasThemAndSynthesisedOtherwise) {
  FontFiles family = Font::defaultFontFamily();
  EXPECT_EQ(family.regular, kDejaVuRegular);
  auto font = Font::loadFamily(family);
  EXPECT_EQ(font->familyName(), "DejaVu Sans");
  // The oblique file is not installed on every system, so the expectations follow from whether it
  // exists and the test holds either way.
  const bool haveOblique = std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf");
  // An empty path in the family stands for a style without a file, which is then synthesised.
  EXPECT_EQ(!family.italic.empty(), haveOblique);
  EXPECT_EQ(font->isSynthesised(FontStyle::Italic), !haveOblique);
  // Either way the italic keeps the regular widths (DejaVu's oblique is a slanted regular).
  EXPECT_EQ(sumOfAdvances(*font, u"Quick brown fox", 24, FontStyle::Italic),
            sumOfAdvances(*font, u"Quick brown fox", 24, FontStyle::Normal));
}

TEST(Font, DefaultFontIsDejaVuSansAndCanBeReplaced) {
  // Kept so that the end of the test can restore the whole family, not just the regular path.
  const FontFiles original = Font::defaultFontFamily();
  auto first = Font::defaultFont();
  EXPECT_EQ(first->familyName(), "DejaVu Sans");
  // Compares the pointers, so an equal font loaded a second time would fail.
  EXPECT_EQ(Font::defaultFont(), first) << "loaded once";

  Font::setDefaultFontPath("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  // Setting a path drops the font in use, and this call returns one from the new file.
  auto mono = Font::defaultFont();
  EXPECT_EQ(mono->familyName(), "DejaVu Sans Mono");
  EXPECT_EQ(sumOfAdvances(*mono, u"i", 20), sumOfAdvances(*mono, u"W", 20)) << "every glyph of a mono font is as wide";

  // Setting a missing path raises nothing by itself. The error comes when the font is next asked
  // for.
  Font::setDefaultFontPath("/nonexistent/Missing.ttf");
  EXPECT_THROW(Font::defaultFont(), FontError);

  // Other tests in the same program may use the default font. A failed EXPECT does not end the
  // test, so this line is still reached after one.
  Font::setDefaultFontFamily(original);
  EXPECT_EQ(Font::defaultFont()->familyName(), "DejaVu Sans");
}

TEST(Font, MissingFileGivesAnErrorNamingThePathAndTheRemedy) {
  try {
    Font::load("/no/such/dir/Nothing.ttf");
    FAIL() << "expected FontError";
  } catch (const FontError& e) {
    std::string message = e.what();
    // The message is checked in pieces: the cause, the path and the call that helps. Its remaining
    // wording is free to change.
    EXPECT_NE(message.find("font file not found"), std::string::npos) << message;
    EXPECT_NE(message.find("/no/such/dir/Nothing.ttf"), std::string::npos) << message;
    EXPECT_NE(message.find("Font::load"), std::string::npos) << message;
  }
  // A style file that is named but missing is an error even though the regular file is there.
  // Synthesis is only for styles left empty.
  EXPECT_THROW(Font::loadFamily(FontFiles{kDejaVuRegular, "/no/such/Bold.ttf", {}, {}}), FontError);
  // The regular file is the one a family cannot do without.
  EXPECT_THROW(Font::loadFamily(FontFiles{}), FontError);
}

TEST(Font, FileThatIsNotAFontGivesAnError) {
  // The file is written in a block of its own, so the stream is closed and its text is on disk
  // before the font is loaded.
  std::string path = (std::filesystem::temp_directory_path() / "quarn_text_not_a_font.ttf").string();
  { std::ofstream(path) << "this is plain text, not glyph outlines"; }
  try {
    Font::load(path);
    FAIL() << "expected FontError";
  } catch (const FontError& e) {
    // A file that exists but cannot be parsed gets a different message from a missing one.
    EXPECT_NE(std::string(e.what()).find("cannot read font file"), std::string::npos) << e.what();
  }
  std::remove(path.c_str());
}

TEST(Font, SurrogatesMeasureAsOneMissingCharacterBox) {
  auto font = regularFamilyFont();
  DirectFace direct(kDejaVuRegular);
  const std::u16string emoji = u"\U0001F9D0";  // not in DejaVu Sans (which does have a few emoji)
  ASSERT_EQ(emoji.size(), 2u);
  // If the font had this emoji, the comparison with the missing-character box would mean nothing.
  ASSERT_FALSE(direct.hasGlyph(U'\U0001F9D0'));
  font->requestCharactersInTexture(emoji, 20);
  CharacterInfo high, low;
  ASSERT_TRUE(font->getCharacterInfo(emoji[0], high, 20));
  ASSERT_TRUE(font->getCharacterInfo(emoji[1], low, 20));
  // Glyph 0 is the font's box for missing characters. The high surrogate carries its full width
  // and the low one nothing, so adding up advances by code unit counts the box once.
  EXPECT_EQ(high.advance, direct.advanceOfGlyph(0, 20));
  EXPECT_GT(high.advance, 0);
  EXPECT_GT(high.glyphWidth(), 0) << "the box is drawn";
  EXPECT_EQ(low.advance, 0);
  EXPECT_EQ(low.glyphWidth(), 0);
}

TEST(Font, ControlCharactersHaveNoWidthAndTabsAreFourSpaces) {
  auto font = regularFamilyFont();
  font->requestCharactersInTexture(std::u16string_view(u"\n\r\t \x01"), 16);
  CharacterInfo info, space;
  ASSERT_TRUE(font->getCharacterInfo(u' ', space, 16));
  for (char16_t c : {u'\n', u'\r', u'\x01'}) {
    // Control characters still count as prepared: the lookup succeeds and reports zero sizes
    // instead of failing.
    ASSERT_TRUE(font->getCharacterInfo(c, info, 16));
    EXPECT_EQ(info.advance, 0) << int(c);
    EXPECT_EQ(info.glyphWidth(), 0);
  }
  ASSERT_TRUE(font->getCharacterInfo(u'\t', info, 16));
  // The tab is tied to the space of the same size, so the two must be prepared together here.
  EXPECT_EQ(info.advance, 4 * space.advance);
}

TEST(Font, LineMetricsComeFromTheFontsVerticalMetrics) {
  auto font = regularFamilyFont();
  DirectFace direct(kDejaVuRegular);
  FT_Face face = direct.face();
  FontLineMetrics m = font->lineMetrics(32);
  // With 2048 units to the em this is 32 / 2048 = 1/64 pixel per unit.
  const float scale = 32.0f / static_cast<float>(face->units_per_EM);
  EXPECT_FLOAT_EQ(m.ascent, static_cast<float>(face->ascender) * scale);
  // FreeType gives the descender as a negative number below the baseline and the sign is kept, so
  // ascent minus descent is the full height of a line's glyphs.
  EXPECT_FLOAT_EQ(m.descent, static_cast<float>(face->descender) * scale);
  EXPECT_FLOAT_EQ(m.lineHeight, static_cast<float>(face->height) * scale);
  // The small allowance covers float rounding where the two heights are equal.
  EXPECT_GT(m.lineHeight, m.ascent - m.descent - 0.001f);
}

TEST(Font, PreparedGlyphsAreDrawnIntoTheTextureWhereTheirCoordinatesPoint) {
  auto font = Font::load(kDejaVuRegular);
  font->requestCharactersInTexture(std::u16string_view(u"A"), 48);
  CharacterInfo info;
  ASSERT_TRUE(font->getCharacterInfo(u'A', info, 48));
  // The box must be large enough for the stroke and corner checks below to mean something.
  ASSERT_GT(info.glyphWidth(), 10);
  ASSERT_GT(info.glyphHeight(), 10);
  const int w = font->atlasWidth();
  // Texture coordinates are fractions of the atlas size. Adding 0.5 before the cast rounds to the
  // nearest texel, since a product such as 6.9999 would otherwise be cut to 6.
  const int x0 = static_cast<int>(info.uvTopLeft.x * static_cast<float>(w) + 0.5f);
  const int y0 = static_cast<int>(info.uvTopLeft.y * static_cast<float>(font->atlasHeight()) + 0.5f);
  // Reads the atlas pointer and width anew on every call, because growing the texture can change
  // both. The corner x0, y0 stays fixed, which is what the last check relies on.
  auto texels = [&] {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < info.glyphHeight(); ++y)
      for (int x = 0; x < info.glyphWidth(); ++x) out.push_back(font->atlasPixels()[(y0 + y) * font->atlasWidth() + x0 + x]);
    return out;
  };
  std::vector<std::uint8_t> before = texels();
  int covered = 0;
  for (std::uint8_t t : before) covered += t > 128 ? 1 : 0;
  // Twice the width means more than two well-covered texels per column on average, which stray
  // faint edges would not reach.
  EXPECT_GT(covered, info.glyphWidth() * 2) << "an A has solid strokes";
  // The apex of an A is at the top middle; the top corners of its box are empty.
  EXPECT_EQ(before.front(), 0);
  EXPECT_EQ(before[static_cast<std::size_t>(info.glyphWidth() - 1)], 0);

  // Fill the texture until it grows: the texels already placed stay where they were.
  const std::uint64_t layout = font->atlasLayoutVersion();
  std::u16string many;
  // Collects the 94 printable ASCII characters from '!' to '~'.
  for (char16_t c = u'!'; c <= u'~'; ++c) many.push_back(c);
  // Each larger size adds new glyphs until the layout version changes. The limit ends the loop
  // after size 190 if the texture does not grow, and the assertion below then reports it.
  for (int size = 60; font->atlasLayoutVersion() == layout && size < 200; size += 10) {
    font->requestCharactersInTexture(many, size);
  }
  ASSERT_NE(font->atlasLayoutVersion(), layout);
  CharacterInfo after;
  // The entry is read again because the old coordinates are fractions of the former size.
  ASSERT_TRUE(font->getCharacterInfo(u'A', after, 48));
  // Texture coordinates scale with the new size, the texel position does not change.
  EXPECT_EQ(static_cast<int>(after.uvTopLeft.x * static_cast<float>(font->atlasWidth()) + 0.5f), x0);
  EXPECT_EQ(static_cast<int>(after.uvTopLeft.y * static_cast<float>(font->atlasHeight()) + 0.5f), y0);
  // Comparing the texels as well catches a growth that keeps the position but loses or shifts the
  // pixels.
  EXPECT_EQ(texels(), before);
}

}  // namespace
}  // namespace quarn::rt

namespace quarn::rt {
namespace {

// Found by fuzzing the script members: scripts can make any value of the enumeration (FontStyle.IntToEnum(255)),
// and the font indexed its four faces with it. Only the bold and italic bits count.
TEST(Font, AStyleValueOutsideTheEnumerationUsesItsBoldAndItalicBits) {
  auto font = Font::load(kDejaVuRegular);
  // 255 has its low eight bits set, the bold and italic ones among them, so it has to behave as
  // BoldAndItalic.
  const FontStyle odd = static_cast<FontStyle>(255);
  EXPECT_EQ(font->lineMetrics(40, odd).lineHeight, font->lineMetrics(40, FontStyle::BoldAndItalic).lineHeight);
  // Only the regular file is loaded, so bold italic is synthesised here.
  EXPECT_TRUE(font->isSynthesised(odd));
  font->requestCharactersInTexture(u"l", 40, odd);
  CharacterInfo info;
  // Request and lookup must reduce the odd value in the same way, or the prepared glyph would not
  // be found.
  EXPECT_TRUE(font->getCharacterInfo(u'l', info, 40, odd));
}

}  // namespace
}  // namespace quarn::rt
