#pragma once
// Everything a text label hands the text generator besides the text itself.

#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/text/FontStyle.h"

#include <cstdint>
#include <memory>

namespace quarn::rt {

class Font;

// Where the block of lines sits inside the generation rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

struct TextSettings {
  std::shared_ptr<Font> font;  // empty: Font::defaultFont()
  int fontSize = 14;           // units; clamped to 1..Font::kMaxSize
  FontStyle fontStyle = FontStyle::Normal;
  Color color = Color::white();
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;       // multiplies every line's height
  Vector2 generationExtents;      // the size of the label's rect, units
  Vector2 pivot{0.5f, 0.5f};      // the rect's origin, as a fraction of its size from its lower-left corner
  float scaleFactor = 1.0f;       // canvas pixels per unit: glyphs are drawn at fontSize x scaleFactor pixels
  bool alignByGeometry = false;   // align lines by their ink instead of their advances
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
};

}  // namespace quarn::rt
