#include <gtest/gtest.h>

#include "runtime/desktop/WindowViewport.h"

namespace quarn::rt {
namespace {

TEST(WindowViewport, ThePictureFitsWithItsAspectAndBarsCentreIt) {
    struct Case {
        int screenW, screenH, windowW, windowH;
        int x, y, w, h;
    };
    const Case cases[] = {
        {1080, 1920, 540, 960, 0, 0, 540, 960},     // the same aspect: no bars
        {1080, 1920, 800, 960, 130, 0, 540, 960},   // a wider window: bars left and right
        {1080, 1920, 540, 1200, 0, 120, 540, 960},  // a taller window: bars above and below
        {1080, 1920, 432, 768, 0, 0, 432, 768},     // scale 0.4
        {360, 640, 1280, 1024, 352, 0, 576, 1024},  // enlarged when the window is made larger by hand
        {1000, 1000, 333, 500, 0, 83, 333, 333},    // an odd size rounds, the bar takes the rest
    };
    for (const Case& c : cases) {
        WindowViewport v(c.screenW, c.screenH, c.windowW, c.windowH);
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " in " << c.windowW << "x" << c.windowH);
        EXPECT_EQ(v.x(), c.x);
        EXPECT_EQ(v.y(), c.y);
        EXPECT_EQ(v.width(), c.w);
        EXPECT_EQ(v.height(), c.h);
    }
}

TEST(WindowViewport, WindowPointsMapToScreenPixelsFromTheBottomLeft) {
    struct Case {
        int windowW, windowH;
        double wx, wy;
        float sx, sy;
    };
    // A 1080x1920 screen.
    const Case cases[] = {
        {1080, 1920, 0.5, 0.5, 0.5f, 1919.5f},        // the top-left pixel's centre
        {1080, 1920, 1079.5, 1919.5, 1079.5f, 0.5f},  // the bottom-right one
        {432, 768, 10.5, 20.5, 26.25f, 1868.75f},     // scale 0.4: 2.5 screen pixels per window pixel
        {800, 960, 130, 960, 0, 0},                   // the picture's bottom-left corner, past the bar
        {800, 960, 10, 480, -240, 960},               // on the bar: left of the screen, kept as it is
    };
    for (const Case& c : cases) {
        WindowViewport v(1080, 1920, c.windowW, c.windowH);
        Vector2 s = v.toScreen(c.wx, c.wy);
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.wx << "," << c.wy);
        EXPECT_FLOAT_EQ(s.x, c.sx);
        EXPECT_FLOAT_EQ(s.y, c.sy);
    }
}

TEST(WindowViewport, AWindowFitsTheDesktopAndNeverEnlargesTheScreen) {
    struct Case {
        int screenW, screenH, maxW, maxH, w, h;
    };
    const Case cases[] = {
        {1080, 1920, 1920, 1080, 607, 1080},  // a phone screen on a landscape desktop
        {1080, 1920, 1280, 1024, 576, 1024},
        {360, 640, 1280, 1024, 360, 640},     // fits as it is: one window pixel per screen pixel
        {1920, 1080, 1000, 2000, 1000, 562},  // limited by the width
        {100, 100, 0, 0, 1, 1},               // no usable area reported: still a window
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        WindowViewport::fitWindow(c.screenW, c.screenH, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.w) << c.screenW << "x" << c.screenH << " in " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.h) << c.screenW << "x" << c.screenH << " in " << c.maxW << "x" << c.maxH;
    }
}

}  // namespace
}  // namespace quarn::rt
