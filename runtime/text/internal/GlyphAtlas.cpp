/*
 * Packs glyph bitmaps into one single-channel texture. add() asks place() for a spot on a shelf
 * and calls grow() until there is one, then copies the rows in. The two counters let users notice
 * changes: layoutVersion_ moves when the texture's size does, revision_ when a bitmap has been
 * added.
 */
#include "runtime/text/internal/GlyphAtlas.h"

#include "runtime/text/FontError.h"

#include <cstring>
#include <string>

namespace quarn::rt::text_internal {

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<std::size_t>(kInitialSide) * kInitialSide, 0),
                           width_(kInitialSide), height_(kInitialSide) {
  // Room for the shelves of a whole atlas page, so that a glyph first met mid-game (a new size) opens its shelf
  // without the heap.
  shelves_.reserve(64);
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  // A shelf taller than the glyph by more than a third would waste too much, so such glyphs open a new shelf.
  for (Shelf& shelf : shelves_) {
    // The height test has one texel of slack: a shelf 20 high takes glyphs from 14 to 20. Padding
    // is not counted against the right edge, so a glyph may end flush with it.
    if (h <= shelf.height && h * 4 >= shelf.height * 3 - 4 && shelf.nextX + w <= width_) {
      x = shelf.nextX;
      y = shelf.y;
      shelf.nextX += w + kPadding;
      return true;
    }
  }
  if (nextShelfY_ + h <= height_ && w <= width_) {
    shelves_.push_back({nextShelfY_, h, w + kPadding});
    x = 0;
    y = nextShelfY_;
    nextShelfY_ += h + kPadding;
    return true;
  }
  return false;
}

void GlyphAtlas::grow() {
  int newWidth = width_;
  int newHeight = height_;
  // Width doubles first when the sides are equal: 256 x 256, 512 x 256, 512 x 512. Existing
  // shelves gain the new width at once, since place() tests against width_.
  if (width_ <= height_ && width_ < kMaxSide) {
    newWidth *= 2;
  } else if (height_ < kMaxSide) {
    newHeight *= 2;
  } else {
    throw FontError("the glyph texture is full at " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
                    " texels: too many different sizes and styles are in use with one font; use fewer font sizes");
  }
  std::vector<std::uint8_t> bigger(static_cast<std::size_t>(newWidth) * newHeight, 0);
  // Copied row by row because a wider texture changes where each row starts in the buffer.
  for (int row = 0; row < height_; ++row) {
    std::memcpy(&bigger[static_cast<std::size_t>(row) * newWidth], &pixels_[static_cast<std::size_t>(row) * width_],
                static_cast<std::size_t>(width_));
  }
  pixels_.swap(bigger);
  width_ = newWidth;
  height_ = newHeight;
  ++layoutVersion_;
}

void GlyphAtlas::add(const std::uint8_t* bitmap, int width, int height, int pitch, int& outX, int& outY) {
  if (width > kMaxSide || height > kMaxSide) {
    throw FontError("a glyph of " + std::to_string(width) + " x " + std::to_string(height) +
                    " texels does not fit the glyph texture; use a smaller font size");
  }
  int x = 0;
  int y = 0;
  while (!place(width, height, x, y)) grow();
  for (int row = 0; row < height; ++row) {
    // With height 3 and pitch -8, row 0 is read from offset 16, the last row in memory.
    const std::uint8_t* src = pitch >= 0 ? bitmap + static_cast<std::ptrdiff_t>(row) * pitch
                                         : bitmap + static_cast<std::ptrdiff_t>(height - 1 - row) * -pitch;
    std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * width_ + x], src, static_cast<std::size_t>(width));
  }
  outX = x;
  outY = y;
  ++revision_;
}

}  // namespace quarn::rt::text_internal
