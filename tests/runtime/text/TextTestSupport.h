#pragma once
// Shared fixtures of the text tests: the DejaVu files and FreeType read directly, to check our numbers against.

#include "runtime/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace quarn::rt::test {

inline const std::string kDejaVuRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One font per test program: preparing glyphs is the slow part, and every test reads the same metrics.
inline std::shared_ptr<Font> regularFamilyFont() {
  static std::shared_ptr<Font> font = Font::loadFamily(FontFiles{kDejaVuRegular, kDejaVuBold, {}, {}});
  return font;
}

// A face opened with FreeType alone, independent of Font.
class DirectFace {
public:
  explicit DirectFace(const std::string& path) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, path.c_str(), 0, &face_), 0) << path;
  }
  ~DirectFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  DirectFace(const DirectFace&) = delete;
  DirectFace& operator=(const DirectFace&) = delete;

  // The unhinted advance at a pixel size, rounded to whole pixels.
  int advance(char32_t ch, int size) { return advanceOfGlyph(FT_Get_Char_Index(face_, ch), size); }
  int advanceOfGlyph(FT_UInt glyph, int size) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size));
    FT_Fixed value = 0;
    EXPECT_EQ(FT_Get_Advance(face_, glyph, FT_LOAD_NO_HINTING, &value), 0);
    return static_cast<int>((value + 0x8000) >> 16);
  }
  bool hasGlyph(char32_t ch) const { return FT_Get_Char_Index(face_, ch) != 0; }
  FT_Face face() const { return face_; }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Sum of the per-code-unit advances, as the text widgets measure.
inline int sumOfAdvances(Font& font, std::u16string_view text, int size, FontStyle style = FontStyle::Normal) {
  font.requestCharactersInTexture(text, size, style);
  int sum = 0;
  for (char16_t unit : text) {
    CharacterInfo info;
    EXPECT_TRUE(font.getCharacterInfo(unit, info, size, style));
    sum += info.advance;
  }
  return sum;
}

// The font size the layout tests use, and the width of a text at a size in the regular family's own advances.
constexpr int kSize = 20;
inline float width(std::u16string_view text, int size = kSize, FontStyle style = FontStyle::Normal) {
  return static_cast<float>(sumOfAdvances(*regularFamilyFont(), text, size, style));
}

}  // namespace quarn::rt::test
