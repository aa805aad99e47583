#pragma once
// The glyph texture of one font: coverage bitmaps packed on shelves (rows of similar height), growing by doubling
// its smaller side up to kMaxSide. Texels already placed keep their position when it grows.

#include <cstdint>
#include <vector>

namespace quarn::rt::text_internal {

class GlyphAtlas {
public:
  static constexpr int kInitialSide = 256;
  static constexpr int kMaxSide = 4096;
  static constexpr int kPadding = 1;

  GlyphAtlas();

  // Copies a bitmap (rows of `pitch` bytes, top row first; a negative pitch means bottom row first) and returns
  // where it went. Throws FontError when the texture is at its largest and full.
  void add(const std::uint8_t* bitmap, int width, int height, int pitch, int& outX, int& outY);

  const std::uint8_t* pixels() const { return pixels_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t layoutVersion() const { return layoutVersion_; }
  std::uint64_t revision() const { return revision_; }

private:
  struct Shelf {
    int y;
    int height;
    int nextX;
  };
  bool place(int w, int h, int& x, int& y);
  void grow();

  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int width_ = 0;
  int height_ = 0;
  int nextShelfY_ = 0;
  std::uint64_t layoutVersion_ = 1;
  std::uint64_t revision_ = 1;
};

}  // namespace quarn::rt::text_internal
