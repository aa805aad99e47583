#pragma once
// Where the screen's picture sits in a window: scaled to fit with its aspect kept and centred (bars fill the
// rest), and the way back from a window point to screen pixels (origin bottom-left, y up), so that a click in
// the window lands on the screen pixel drawn under it.

#include "runtime/math/Vector2.h"

namespace quarn::rt {

class WindowViewport {
public:
    // A screen of screenWidth x screenHeight pixels shown in a window of windowWidth x windowHeight (all >= 1).
    WindowViewport(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

    // The picture's rectangle in window pixels, from the window's top-left corner.
    int x() const noexcept { return x_; }
    int y() const noexcept { return y_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Window pixels per screen pixel.
    double scale() const noexcept { return scale_; }

    // The screen point under a window point (window coordinates from the top-left, y down, continuous: the
    // centre of window pixel (i, j) is (i + 0.5, j + 0.5)). Points on the bars map outside the screen.
    Vector2 toScreen(double windowX, double windowY) const noexcept;

    // The largest window of the screen's aspect that fits in maxWidth x maxHeight, never larger than the screen
    // itself (one window pixel per screen pixel at most: no blurred enlargement).
    static void fitWindow(int screenWidth, int screenHeight, int maxWidth, int maxHeight, int& width, int& height);

private:
    int screenWidth_, screenHeight_;
    int x_ = 0, y_ = 0, width_ = 1, height_ = 1;
    double scale_ = 1;
};

}  // namespace quarn::rt
