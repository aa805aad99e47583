#pragma once
// Lays a text out for a label: measures glyphs with the label's font, breaks lines (at spaces and between CJK
// characters when wrapping; inside a word only when the word alone is wider than the line), applies rich-text
// tags, drops lines that do not fit vertically, aligns the rest, and builds one quad per visible glyph (glyphs
// with ink only: spaces, line breaks, controls and tags get none).
//
// Coordinates are in units, local to the label's rect with the origin at the rect's pivot, y up. Character
// indices are UTF-16 code units of the source text, rich-text tags included. Buffers are kept between calls, so
// once they have grown and the glyphs are cached a populate() allocates nothing.
//
// characterCountVisible() is the number of source code units that belong to the visible lines: the whole length
// when every line is shown, otherwise the index where the first dropped line starts (tags before it included).
// So text.substr(0, characterCountVisible()) keeps exactly what is shown, which is what cutting a text short and
// ending it with "..." needs. Horizontal overflow never hides characters; only dropped lines do.
//
// A line's height is the font's line height (ascent + descent + line gap) of the largest size on it, times the
// line spacing; the baseline sits one ascent below the line's top, so extra spacing opens below each line.
//
// Rich text (when the settings ask for it): <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>
// and their closing tags take no room and are not drawn. <b>/<i> add to the label's own style, a colour tag's
// colour replaces the label's colour for its glyphs, a size tag's size is in units like fontSize (best fit does
// not change it). Unknown and malformed tags, and closing tags that close nothing, are drawn as text; tags left
// open run to the end of the text.

#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/text/TextSettings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

class Font;

// One corner of a glyph quad. Each glyph has four: top-left, top-right, bottom-right, bottom-left (triangles
// 0-1-2 and 2-3-0). Texture coordinates address Font::atlasPixels().
struct GlyphVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

struct TextLineInfo {
  int startCharIdx = 0;  // first code unit of the line
  float height = 0.0f;   // line height x line spacing
  float topY = 0.0f;     // the line's top edge
  float width = 0.0f;    // advance width, trailing spaces included
};

struct TextCharInfo {
  Vector2 cursorPos;       // pen position: x where the character starts, y the top of its line
  float charWidth = 0.0f;  // advance; 0 for tags, line breaks and the second half of a surrogate pair
};

class TextGenerator {
public:
  TextGenerator();
  ~TextGenerator();
  TextGenerator(const TextGenerator&) = delete;
  TextGenerator& operator=(const TextGenerator&) = delete;

  void populate(std::u16string_view text, const TextSettings& settings);
  // UTF-8 input; indices are still UTF-16 code units of the converted text.
  void populate(std::string_view utf8, const TextSettings& settings);

  // Width of the text laid out without wrapping (the widest line, trailing spaces included).
  float getPreferredWidth(std::u16string_view text, const TextSettings& settings);
  float getPreferredWidth(std::string_view utf8, const TextSettings& settings);
  // Height of the text wrapped at the settings' width (if they wrap) with nothing dropped.
  float getPreferredHeight(std::u16string_view text, const TextSettings& settings);
  float getPreferredHeight(std::string_view utf8, const TextSettings& settings);
  // The two queries reuse this generator's work buffers but leave the results of the last populate() alone.

  int characterCount() const { return characterCount_; }
  int characterCountVisible() const { return characterCountVisible_; }
  int lineCount() const { return static_cast<int>(lineInfos_.size()); }
  std::span<const TextLineInfo> lines() const { return lineInfos_; }
  // Worked out on first use after a populate (drawing a label never needs them).
  std::span<const TextCharInfo> characters() const {
    if (charsPending_) writeCharacters();
    return charInfos_;
  }
  std::span<const GlyphVertex> vertices() const { return vertices_; }
  int quadCount() const { return static_cast<int>(vertices_.size() / 4); }
  // The size best fit chose (the settings' size when best fit is off).
  int fontSizeUsedForBestFit() const { return fontSizeUsed_; }
  // Bounds of all quads; empty at the origin when there are none.
  Rect rectExtents() const { return extents_; }
  // The font of the last populate, for the glyph texture.
  const std::shared_ptr<Font>& font() const { return font_; }

private:
  enum class Mode { Full, PreferredWidth, PreferredHeight };
  struct Slot;
  struct Run;
  struct Line;

  float run(std::u16string_view text, const TextSettings& settings, Mode mode);
  void layout(std::u16string_view text, const TextSettings& settings, int sizeUnits, bool wrap);
  // A finished line's height, widths, ink bounds and quad count, from its slots.
  void measureLine(Line& line) const;
  bool fits(const TextSettings& settings) const;
  void emit(const TextSettings& settings);
  template <bool Unscaled>
  GlyphVertex* emitLine(const Line& line, float lineX, float baseline, float inv, GlyphVertex* out) const;
  void writeCharacters() const;

  std::shared_ptr<Font> font_;
  Font* activeFont_ = nullptr;
  std::u16string utf16_;
  std::vector<Slot> slots_;
  std::vector<Run> runs_;
  std::vector<Line> lines_;
  std::vector<int> sizeStack_;
  std::vector<Color> colorStack_;
  std::vector<TextLineInfo> lineInfos_;
  mutable std::vector<TextCharInfo> charInfos_;
  mutable bool charsPending_ = false;  // the last populate's per-character info is still to be written
  std::vector<float> lineXs_;          // pen x of each visible line's start, units
  float charScale_ = 1.0f;
  std::vector<GlyphVertex> vertices_;
  float scale_ = 1.0f;
  float endLineHeight_ = 0.0f;  // metrics for a trailing line with no characters
  float endAscent_ = 0.0f;
  int characterCount_ = 0;
  int characterCountVisible_ = 0;
  int fontSizeUsed_ = 0;
  Rect extents_;
};

}  // namespace quarn::rt
