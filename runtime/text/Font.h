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

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

namespace text_internal {
// The prepared glyphs of one size and style for the code units 0..0xFFFF. Metrics sit in pages of 256 that never
// move once made (pages nothing was prepared in share one empty page); the advances also sit in one flat table
// indexed by the code unit, which is what measuring reads per character and what says whether a unit is
// prepared. Lookups are inlined into the callers and write nothing, so a loop of them keeps the table in registers.
// A glyph's quad as the text generator writes it: the ink box in floats and its texture coordinates for the glyph
// texture's current size (the font computes them again when the texture grows). The same values the generator
// would compute from the metrics, ready made.
struct GlyphQuad {
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  float u0 = 0.0f, u1 = 0.0f, vTop = 0.0f, vBottom = 0.0f;
};
struct GlyphEntry {
  GlyphMetrics metrics;
  GlyphQuad quad;
};
struct GlyphPage {
  GlyphEntry entries[256];
};
struct SizeGlyphs {
  // 0 (no table) for a size no table can have, so that no size aliases another size's style bits.
  static constexpr std::uint32_t keyOf(int size, FontStyle style) {
    return size >= 1 && size <= 0xFFFF ? static_cast<std::uint32_t>(size) | (static_cast<std::uint32_t>(style) << 16)
                                       : 0;
  }
  // The advance of every prepared code unit XOR kPrepared, so that 0 marks one not prepared (the font never
  // reports an advance of INT32_MIN).
  static constexpr std::int32_t kPrepared = INT32_MIN;
  std::uint32_t key = 0;             // keyOf(size, style); 0 matches no valid size
  std::int32_t* advances = nullptr;  // 0x10000 entries
  std::array<const GlyphPage*, 256> pages{};
  // 1 for every prepared code unit, for checking a whole text with one load per unit (0x10000 entries).
  // Surrogates stay 0, so a request sends them down the path that pairs them.
  std::uint8_t* requested = nullptr;
  // The last text requested in full at this size and style: widgets request the same text again and again, and
  // one comparison of it is far cheaper than looking at every unit (glyphs are never dropped, so it stays ready).
  std::u16string lastRequest;
};
}  // namespace text_internal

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
  bool getCharacterInfo(char16_t ch, CharacterInfo& out, int size, FontStyle style = FontStyle::Normal) const {
    const text_internal::SizeGlyphs* table = findSize(size, style);
    if (!table) return false;
    const std::int32_t packed = table->advances[ch];
    if (packed == 0) [[unlikely]]
      return notPrepared();
    const GlyphMetrics& m = table->pages[ch >> 8]->entries[ch & 0xFF].metrics;
    out.index = ch;
    out.size = size;
    out.style = style;
    out.advance = packed ^ text_internal::SizeGlyphs::kPrepared;
    out.minX = m.minX;
    out.maxX = m.maxX;
    out.minY = m.minY;
    out.maxY = m.maxY;
    const float u0 = static_cast<float>(m.atlasX) * invAtlasWidth_;
    const float u1 = static_cast<float>(m.atlasX + m.width()) * invAtlasWidth_;
    const float vTop = static_cast<float>(m.atlasY) * invAtlasHeight_;  // the bitmap's top row is stored first
    const float vBottom = static_cast<float>(m.atlasY + m.height()) * invAtlasHeight_;
    out.uvBottomLeft = {u0, vBottom};
    out.uvBottomRight = {u1, vBottom};
    out.uvTopRight = {u1, vTop};
    out.uvTopLeft = {u0, vTop};
    return true;
  }

  // The generator's entry: metrics of one character (a code point, or a lone surrogate code unit), prepared on
  // first use. The reference stays valid as long as the font. `size` must be 1..kMaxSize.
  const GlyphMetrics& glyph(char32_t codePoint, int size, FontStyle style) {
    return glyphEntry(codePoint, size, style).metrics;
  }
  // The same with the glyph's ready-made quad, for the text generator.
  const text_internal::GlyphEntry& glyphEntry(char32_t codePoint, int size, FontStyle style) {
    if (codePoint < 0x10000) {
      if (const text_internal::GlyphEntry* e = prepared(static_cast<char16_t>(codePoint), size, style)) return *e;
    }
    return prepare(codePoint, size, style);
  }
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

  // The table of a size and style, or null if nothing was prepared at it; the last one prepared at is tried first.
  const text_internal::SizeGlyphs* findSize(int size, FontStyle style) const {
    const std::uint32_t key = text_internal::SizeGlyphs::keyOf(size, style);
    if (lastSize_->key == key) [[likely]]
      return lastSize_;
    return findOtherSize(key);
  }
  // Always false. Out of line, so that the miss in getCharacterInfo stays a branch the processor predicts rather
  // than a select that a caller's running sum must wait for.
  [[gnu::cold, gnu::noinline, gnu::const]] static bool notPrepared() noexcept;
  // Writes nothing, so loops of lookups keep what they read in registers across it.
  [[gnu::pure]] const text_internal::SizeGlyphs* findOtherSize(std::uint32_t key) const;
  // The prepared glyph of a code unit, or null.
  const text_internal::GlyphEntry* prepared(char16_t ch, int size, FontStyle style) const {
    const text_internal::SizeGlyphs* table = findSize(size, style);
    if (!table || table->advances[ch] == 0) return nullptr;
    return &table->pages[ch >> 8]->entries[ch & 0xFF];
  }
  const text_internal::GlyphEntry& prepare(char32_t codePoint, int size, FontStyle style);
  // Sets the quad of an entry from its metrics and the glyph texture's size.
  void fillQuad(text_internal::GlyphEntry& entry) const;

  std::unique_ptr<Impl> impl_;
  std::vector<const text_internal::SizeGlyphs*> sizes_;
  const text_internal::SizeGlyphs* lastSize_;
  float invAtlasWidth_ = 0.0f;
  float invAtlasHeight_ = 0.0f;
};

}  // namespace quarn::rt
