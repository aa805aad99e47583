#pragma once
// What the font knows about one prepared glyph at one pixel size and style. Boxes are in whole pixels relative
// to the pen position on the baseline, y up; the atlas rectangle is in texels, rows counted from the first row.

#include <cstdint>

namespace quarn::rt {

struct GlyphMetrics {
  int advance = 0;  // horizontal pen advance, whole units
  int minX = 0;     // ink box; all zero for glyphs without ink (spaces, controls)
  int minY = 0;
  int maxX = 0;
  int maxY = 0;
  int atlasX = 0;
  int atlasY = 0;

  constexpr int width() const { return maxX - minX; }
  constexpr int height() const { return maxY - minY; }
  constexpr bool hasInk() const { return maxX > minX && maxY > minY; }
};

}  // namespace quarn::rt
