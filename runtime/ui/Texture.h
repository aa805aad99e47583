#pragma once
// An RGBA8 image: width x height texels, four bytes each, the top row first (as image files store them).
// Texture coordinate (0, 0) is the bottom-left texel, as UI meshes use them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/math/Color.h"

namespace quarn::rt {

class Texture final : public Object {
    QUARN_OBJECT(Texture, Object)
public:
    Texture() = default;
    // A texture of the given size filled with `fill`. Throws std::invalid_argument for negative sizes.
    Texture(int width, int height, Color32 fill = Color32(255, 255, 255, 255));
    // Takes `rgba` (width x height x 4 bytes); throws std::invalid_argument when the size does not match.
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    // Reads a PNG file; throws std::runtime_error naming the file and the reason when it cannot.
    static std::unique_ptr<Texture> loadPng(const std::string& path);
    static std::unique_ptr<Texture> decodePng(const std::uint8_t* data, std::size_t size);
    // Writes the texture as a PNG file; throws std::runtime_error naming the file when it cannot.
    void writePng(const std::string& path) const;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    const std::vector<std::uint8_t>& pixels() const noexcept { return pixels_; }
    std::vector<std::uint8_t>& pixels() noexcept { return pixels_; }
    // Makes the texture width x height texels (contents undefined until written); marks it changed.
    void reset(int width, int height);
    // Changes whenever the texels change, so a renderer uploads the texture again only then. Code that writes
    // through pixels() calls markChanged() afterwards; setPixel() does it itself.
    std::uint64_t revision() const noexcept { return revision_; }
    void markChanged() noexcept { ++revision_; }
    // x from the left, y from the top row; throws std::out_of_range outside the texture.
    Color32 pixel(int x, int y) const;
    void setPixel(int x, int y, Color32 c);

private:
    std::size_t offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t revision_ = 1;
};

}  // namespace quarn::rt
