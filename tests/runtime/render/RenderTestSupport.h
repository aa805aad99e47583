#pragma once
// A small screen, an engine with the render module, UI objects in one line, and the comparison of a picture
// with its golden image: on a mismatch (or a missing golden) the actual picture and a difference picture are
// written next to the golden one (ignored by git), and QUARN_UPDATE_GOLDEN=1 rewrites the golden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Module.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/render/RenderService.h"
#include "runtime/render/script/RenderModule.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt::test {

inline RuntimeSettings smallScreen(int width = 320, int height = 240) {
    RuntimeSettings s;
    s.screenWidth = width;
    s.screenHeight = height;
    return s;
}

class RenderTest : public ::testing::Test {
protected:
    Engine engine{smallScreen(), resolveModules({&renderModule})};

    RenderService& render() { return engine.service<RenderService>(); }
    void frame() { engine.tick(1.0 / 60.0); }

    SceneObject* overlayCanvas(const std::string& name = "Canvas", int order = 0) {
        SceneObject* o = SceneObject::create(name);
        Canvas* c = o->addComponent<Canvas>();
        c->setSortingOrder(order);
        return o;
    }

    UiRect& rect(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::create(name, parent);
        UiRect& r = UiRect::of(*o);
        r.setSizeDelta(size);
        r.setAnchoredPosition(position);
        return r;
    }

    Image& image(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size, Color colour) {
        UiRect& r = rect(name, parent, position, size);
        Image* img = r.sceneObject()->addComponent<Image>();
        img->setColor(colour);
        return *img;
    }
};

// A 64 x 64 texture: a colour gradient with a dark grid, so orientation and filtering show.
inline std::unique_ptr<Texture> patternTexture() {
    auto t = std::make_unique<Texture>(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool grid = x % 16 == 0 || y % 16 == 0;
            auto r = static_cast<std::uint8_t>(x * 4);
            auto g = static_cast<std::uint8_t>(y * 4);
            t->setPixel(x, y, grid ? Color32(20, 20, 20, 255) : Color32(r, g, 200, 255));
        }
    }
    return t;
}

// Compares channel by channel: a pixel fails when a channel differs by more than `tolerance`; up to
// `allowedFailures` of them pass (rasterisers may differ on edge pixels).
inline void expectMatchesGolden(const Texture& actual, const std::string& name, int tolerance = 8,
                                double allowedFraction = 0.002) {
    const char* dir = QUARN_GOLDEN_DIR;
    namespace fs = std::filesystem;
    const fs::path golden = fs::path(dir) / (name + ".png");
    const fs::path actualPath = fs::path(dir) / (name + ".actual.png");
    const fs::path diffPath = fs::path(dir) / (name + ".diff.png");
    const char* update = std::getenv("QUARN_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        actual.writePng(golden.string());
        return;
    }
    if (!fs::exists(golden)) {
        actual.writePng(actualPath.string());
        FAIL() << "no golden image " << golden << "; the picture drawn is in " << actualPath
               << " (look at it, then run with QUARN_UPDATE_GOLDEN=1 to accept it)";
    }
    std::unique_ptr<Texture> expected = Texture::loadPng(golden.string());
    ASSERT_EQ(expected->width(), actual.width());
    ASSERT_EQ(expected->height(), actual.height());
    Texture diff(actual.width(), actual.height(), Color32(0, 0, 0, 255));
    long failures = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            Color32 a = actual.pixel(x, y), e = expected->pixel(x, y);
            int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            worst = std::max(worst, d);
            if (d > tolerance) {
                ++failures;
                diff.setPixel(x, y, Color32(255, 0, 255, 255));
            } else {
                // Matching pixels dimmed, so the failing ones stand out in place.
                diff.setPixel(x, y, Color32(e.r / 4, e.g / 4, e.b / 4, 255));
            }
        }
    }
    const long allowed = static_cast<long>(allowedFraction * actual.width() * actual.height());
    if (failures > allowed) {
        actual.writePng(actualPath.string());
        diff.writePng(diffPath.string());
        ADD_FAILURE() << name << ": " << failures << " pixels differ by more than " << tolerance
                      << " (worst " << worst << ", " << allowed << " allowed); actual picture " << actualPath
                      << ", difference " << diffPath;
    }
}

}  // namespace quarn::rt::test
