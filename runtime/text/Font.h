#pragma once
// A scalable font (TTF/OTF) read with FreeType: prepares glyphs at pixel sizes and styles into one glyph texture
// and answers per-character metrics from a cache, so measuring and laying out text that was seen before never
// goes back to FreeType and allocates nothing.
//
// Styles come from the family's own files where there are any; a missing bold face is made by thickening the
// outlines, a missing italic face by slanting them. Sizes are pixel em sizes from 1 to kMaxSize.
//
// UTF-16 code units: getCharacterInfo answers per code unit, as the widgets measure. A surrogate cannot name a
// character on its own, so a high surrogate reports the font's missing-character box and a low surrogate reports
// zero advance and no ink. Summing a pair's two units thus gives the width of one box, which is exactly what the
// text generator draws for any supplementary character the font lacks (emoji in DejaVu Sans, for one); for the
// few supplementary characters the font does have, the generator draws the real glyph.

#include "runtime/text/CharacterInfo.h"
#include "runtime/text/FontStyle.h"
#include "runtime/text/GlyphMetrics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quarn::rt {

// The files of a font family. Only `regular` is required; an empty path makes that style synthesised.
struct FontFiles {
  std::string regular;
  std::string bold;
  std::string italic;
  std::string boldItalic;
};

// Vertical metrics at one size, in units (fractional): the line height includes the font's line gap.
struct FontLineMetrics {
  float ascent = 0.0f;   // above the baseline, positive
  float descent = 0.0f;  // below the baseline, negative
  float lineHeight = 0.0f;
};

class Font {
public:
  static constexpr int kMaxSize = 1024;

  // One file; bold and italic are synthesised. Throws FontError naming the path when it cannot be used.
  static std::shared_ptr<Font> load(const std::string& path);
  // A family of up to four files (see FontFiles).
  static std::shared_ptr<Font> loadFamily(const FontFiles& files);

  // The font labels use when they name none: DejaVu Sans from the system's fonts unless set otherwise. Loaded on
  // first use; throws FontError if its files are missing.
  static std::shared_ptr<Font> defaultFont();
  // Makes `path` (one file, synthesised styles) the default from now on; the next defaultFont() loads it.
  static void setDefaultFontPath(const std::string& path);
  static void setDefaultFontFamily(const FontFiles& files);
  // The files the default font is (or will be) loaded from: DejaVu Sans and those of its style files that exist.
  static FontFiles defaultFontFamily();

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  // The family name FreeType reports for the regular face, e.g. "DejaVu Sans".
  const std::string& familyName() const;
  const FontFiles& files() const;
  // True when the style is made from another face instead of being read from its own file.
  bool isSynthesised(FontStyle style) const;

  // Prepares the glyphs of every code unit of `text` (and of every surrogate pair as one character). Sizes outside
  // 1..kMaxSize prepare nothing.
  void requestCharactersInTexture(std::u16string_view text, int size, FontStyle style = FontStyle::Normal);
  void requestCharactersInTexture(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);
  // False (and `out` untouched) if the code unit was not prepared at that size and style.
  bool getCharacterInfo(char16_t ch, CharacterInfo& out, int size, FontStyle style = FontStyle::Normal) const;

  // The generator's entry: metrics of one character (a code point, or a lone surrogate code unit), prepared on
  // first use. The reference is valid until the next call that prepares a glyph. `size` must be 1..kMaxSize.
  const GlyphMetrics& glyph(char32_t codePoint, int size, FontStyle style);
  FontLineMetrics lineMetrics(int size, FontStyle style = FontStyle::Normal) const;

  // The glyph texture: one byte of coverage per texel, atlasWidth() bytes per row, the first row first. Texture
  // coordinate (0, 0) is the first texel of the first row. atlasLayoutVersion() changes when the texture grows,
  // which moves every texture coordinate (meshes built before must be rebuilt); atlasRevision() changes whenever
  // texels are added.
  const std::uint8_t* atlasPixels() const;
  int atlasWidth() const;
  int atlasHeight() const;
  std::uint64_t atlasLayoutVersion() const;
  std::uint64_t atlasRevision() const;
  // Number of (character, size, style) entries prepared so far.
  std::size_t preparedGlyphCount() const;

private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quarn::rt
