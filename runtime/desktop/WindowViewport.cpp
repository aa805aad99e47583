/*
 * The constructor settles scale, size and offset once; toScreen then inverts that rectangle.
 * fitWindow is separate and needs no viewport, so it can choose a window size first.
 */
#include "runtime/desktop/WindowViewport.h"

#include <algorithm>
#include <cmath>

namespace quarn::rt {

WindowViewport::WindowViewport(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
    : screenWidth_(std::max(1, screenWidth)), screenHeight_(std::max(1, screenHeight)) {
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    scale_ = std::min(double(windowWidth) / screenWidth_, double(windowHeight) / screenHeight_);
    // The side that fills the window takes the window's size exactly, so no bar of one pixel appears there.
    width_ = std::clamp(int(std::lround(screenWidth_ * scale_)), 1, windowWidth);
    height_ = std::clamp(int(std::lround(screenHeight_ * scale_)), 1, windowHeight);
    x_ = (windowWidth - width_) / 2;
    y_ = (windowHeight - height_) / 2;
}

Vector2 WindowViewport::toScreen(double windowX, double windowY) const noexcept {
    // Dividing by the rounded width_ and height_, not by scale_, maps the picture's edges exactly
    // onto the screen's. A 100x50 screen in a 200x200 window has y_ = 50, so window point (100,
    // 50) gives (50, 50), the top edge.
    const double sx = (windowX - x_) * screenWidth_ / width_;
    const double fromTop = (windowY - y_) * screenHeight_ / height_;
    return Vector2(static_cast<float>(sx), static_cast<float>(screenHeight_ - fromTop));
}

void WindowViewport::fitWindow(int screenWidth, int screenHeight, int maxWidth, int maxHeight, int& width,
                               int& height) {
    screenWidth = std::max(1, screenWidth);
    screenHeight = std::max(1, screenHeight);
    const double scale =
        std::min({1.0, double(std::max(1, maxWidth)) / screenWidth, double(std::max(1, maxHeight)) / screenHeight});
    // The 1e-9 keeps a product just short of a whole number from losing a pixel.
    width = std::max(1, int(std::floor(screenWidth * scale + 1e-9)));
    height = std::max(1, int(std::floor(screenHeight * scale + 1e-9)));
}

}  // namespace quarn::rt
