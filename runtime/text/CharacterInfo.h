#pragma once
// The glyph information for one UTF-16 code unit as the text widgets read it from a font.

#include "runtime/math/Vector2.h"
#include "runtime/text/FontStyle.h"

namespace quarn::rt {

struct CharacterInfo {
  int index = 0;  // the code unit asked for
  int size = 0;
  FontStyle style = FontStyle::Normal;
  int advance = 0;  // whole units; the widgets add these up to measure a text
  int minX = 0;     // ink box relative to the pen on the baseline, y up
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  // Texture coordinates of the ink box's corners in the font's glyph texture (see Font::atlasPixels).
  Vector2 uvBottomLeft;
  Vector2 uvBottomRight;
  Vector2 uvTopRight;
  Vector2 uvTopLeft;

  int glyphWidth() const { return maxX - minX; }
  int glyphHeight() const { return maxY - minY; }
};

}  // namespace quarn::rt
