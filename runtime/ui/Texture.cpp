/*
 * Stores an image as one tightly packed RGBA byte buffer and converts it to and from PNG through
 * libpng's simplified API. Both PNG readers open their source, then share one helper that decodes
 * into a buffer and hands it to the constructor that checks its size. Texel access goes through a
 * single bounds-checked index calculation, which relies on the buffer holding width x height x 4
 * bytes.
 */
#include "runtime/ui/Texture.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace quarn::rt {

Texture::Texture(int width, int height, Color32 fill) {
    // Tested before the casts below, since a negative int would turn into a huge size_t. Zero is
    // accepted and gives an empty buffer.
    if (width < 0 || height < 0) {
        throw std::invalid_argument("a texture cannot be " + std::to_string(width) + " x " + std::to_string(height));
    }
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) {
    // The sign tests come first so that the size product is only formed from non-negative values;
    // 2 x 3 texels need exactly 24 bytes.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        throw std::invalid_argument("texture data of " + std::to_string(rgba.size()) + " bytes does not fit " +
                                    std::to_string(width) + " x " + std::to_string(height) + " RGBA texels");
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
}

namespace {
// Expects an image whose begin-read call succeeded, so width and height are already filled in from
// the header.
std::unique_ptr<Texture> finishRead(png_image& image, const std::string& what) {
    // Must be set before PNG_IMAGE_SIZE, which derives the byte count from the format; libpng
    // converts other PNG layouts to it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot decode PNG " + what + ": " + reason);
    }
    return std::make_unique<Texture>(static_cast<int>(image.width), static_cast<int>(image.height),
                                     std::move(buffer));
}
}  // namespace

std::unique_ptr<Texture> Texture::loadPng(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read PNG file '" + path + "': " + reason);
    }
    return finishRead(image, "file '" + path + "'");
}

std::unique_ptr<Texture> Texture::decodePng(const std::uint8_t* data, std::size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // libpng reads from `data` without copying it, but decoding finishes before this function
    // returns, so the caller need not keep the bytes afterwards.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read PNG data: " + reason);
    }
    return finishRead(image, "data");
}

void Texture::writePng(const std::string& path) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, matching the buffer.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot write PNG file '" + path + "': " + reason);
    }
}

std::size_t Texture::offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("texel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    }
    // Rows are stored one after another: at width 4, texel (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
}

Color32 Texture::pixel(int x, int y) const {
    std::size_t o = offset(x, y);
    return {pixels_[o], pixels_[o + 1], pixels_[o + 2], pixels_[o + 3]};
}

void Texture::reset(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("a texture cannot have a negative size");
    width_ = width;
    height_ = height;
    // Old bytes are not rearranged for a new width, and a reallocation invalidates pointers taken
    // from pixels().
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    markChanged();
}

void Texture::setPixel(int x, int y, Color32 c) {
    // The revision rises on every call, even when the colour stays the same.
    markChanged();
    std::size_t o = offset(x, y);
    pixels_[o] = c.r;
    pixels_[o + 1] = c.g;
    pixels_[o + 2] = c.b;
    pixels_[o + 3] = c.a;
}

}  // namespace quarn::rt
