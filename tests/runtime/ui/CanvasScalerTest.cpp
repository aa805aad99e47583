// The canvas scaler and the safe area through real frames: the scale factor at several screen sizes for each
// mode, a safe area of zero and of a notch, and UI anchored inside it following a changed screen.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "UiTestSupport.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasScaler.h"
#include "runtime/ui/HorizontalLayoutGroup.h"
#include "runtime/ui/SafeAreaRect.h"

namespace quarn::rt::test {
namespace {

class CanvasScalerTest : public UiTest {
protected:
    void screen(int w, int h, int left = 0, int top = 0, int right = 0, int bottom = 0) {
        RuntimeSettings& s = engine.settings();
        s.screenWidth = w;
        s.screenHeight = h;
        s.safeAreaLeft = left;
        s.safeAreaTop = top;
        s.safeAreaRight = right;
        s.safeAreaBottom = bottom;
    }
};

TEST_F(CanvasScalerTest, ScaleFactorAtThreeScreenSizesForEachMode) {
    SceneObject* o = SceneObject::create("canvas");
    auto* canvas = o->addComponent<Canvas>();
    auto* scaler = o->addComponent<CanvasScaler>();
    scaler->setReferenceResolution({720, 1280});
    struct Case {
        CanvasScaleMode mode;
        float match;
        int width, height;
        double factor;
    };
    // The blend is geometric: 1080x1920 against 720x1280 is 1.5 on both axes; 1440x1280 is 2 wide and 1 high.
    const Case cases[] = {
        {CanvasScaleMode::ScaleWithScreenSize, 0, 1080, 1920, 1.5},
        {CanvasScaleMode::ScaleWithScreenSize, 0, 1440, 1280, 2.0},
        {CanvasScaleMode::ScaleWithScreenSize, 0, 750, 1334, 750.0 / 720},
        {CanvasScaleMode::ScaleWithScreenSize, 1, 1080, 1920, 1.5},
        {CanvasScaleMode::ScaleWithScreenSize, 1, 1440, 1280, 1.0},
        {CanvasScaleMode::ScaleWithScreenSize, 1, 750, 1334, 1334.0 / 1280},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1080, 1920, 1.5},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1440, 1280, std::sqrt(2.0)},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 750, 1334, std::sqrt(750.0 / 720 * 1334.0 / 1280)},
        {CanvasScaleMode::ConstantPixelSize, 0, 1080, 1920, 2.5},
        {CanvasScaleMode::ConstantPixelSize, 0, 1440, 1280, 2.5},
        {CanvasScaleMode::ConstantPixelSize, 0, 750, 1334, 2.5},
    };
    scaler->setScaleFactor(2.5f);
    for (const Case& c : cases) {
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                           std::to_string(c.match);
        scaler->setScaleMode(c.mode);
        scaler->setMatchWidthOrHeight(c.match);
        screen(c.width, c.height);
        frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5) << what;
        // The canvas's rect is the screen in canvas units.
        Rect r = canvas->uiRect().rect();
        EXPECT_NEAR(r.width, c.width / c.factor, 1e-2) << what;
        EXPECT_NEAR(r.height, c.height / c.factor, 1e-2) << what;
    }
    // At rest nothing is laid out again.
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 0);
}

TEST_F(CanvasScalerTest, BadScalerSettingsAreRefused) {
    auto* scaler = SceneObject::create("canvas")->addComponent<CanvasScaler>();
    EXPECT_THROW(scaler->setScaleFactor(0), std::invalid_argument);
    EXPECT_THROW(scaler->setReferenceResolution({0, 100}), std::invalid_argument);
    EXPECT_THROW(scaler->setMatchWidthOrHeight(1.5f), std::invalid_argument);
    EXPECT_THROW(scaler->setMatchWidthOrHeight(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(scaler->setScaleMode(static_cast<CanvasScaleMode>(2)), std::invalid_argument);
    EXPECT_EQ(scaler->scaleFactor(), 1.0f);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 0.0f);
}

TEST_F(CanvasScalerTest, SafeAreaOfZeroAndOfANotch) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
        Rect expected;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0, Rect(0, 0, 1080, 1920)},
        {"notch and home bar", 0, 132, 0, 102, Rect(0, 102, 1080, 1686)},
        {"landscape notch", 132, 0, 0, 63, Rect(132, 63, 948, 1857)},
        {"insets past the screen", 800, 0, 800, 0, Rect(540, 0, 0, 1920)},
        {"negative insets count as none", -20, 0, 0, 0, Rect(0, 0, 1080, 1920)},
    };
    for (const Case& c : cases) {
        screen(1080, 1920, c.left, c.top, c.right, c.bottom);
        SCOPED_TRACE(c.name);
        expectNear(Canvas::safeArea(), c.expected);
    }
}

TEST_F(CanvasScalerTest, SafeAreaRectFollowsTheScreenAndCarriesALayoutInside) {
    SceneObject* root = SceneObject::create("canvas");
    auto* canvas = root->addComponent<Canvas>();
    canvas->setScaleFactor(2);
    SceneObject* safe = SceneObject::create("safe", root);
    UiRect& safeRect = UiRect::of(*safe);
    safe->addComponent<SafeAreaRect>();
    // A bar along the top of the safe area, its two buttons laid out by a group.
    UiRect& bar = makeRect("bar", safe, {0, 100}, {0, 1}, {1, 1}, {0.5f, 1});
    bar.sceneObject()->addComponent<HorizontalLayoutGroup>();
    UiRect& a = makeRect("a", bar.sceneObject(), {10, 10});
    UiRect& b = makeRect("b", bar.sceneObject(), {10, 10});

    screen(1080, 1920);
    frame();
    expectNear(safeRect.rect(), Rect(-270, -480, 540, 960));  // the whole canvas: 1080x1920 at scale 2
    expectNear(a.rect(), Rect(-135, -50, 270, 100));

    // A notch of 132 pixels on top and a home bar of 102: the safe area is 843 units high, 66 down from the top.
    screen(1080, 1920, 0, 132, 0, 102);
    frame();
    Vector3 corners[4];
    safeRect.getWorldCorners(corners);
    expectNear(corners[0], Vector3(0, 102, 0));
    expectNear(corners[2], Vector3(1080, 1920 - 132, 0));
    bar.getWorldCorners(corners);
    EXPECT_NEAR(corners[2].y, 1920 - 132, 1e-3f);  // the bar's top edge stays clear of the notch
    b.getWorldCorners(corners);
    expectNear(corners[0], Vector3(540, 1920 - 132 - 200, 0));
    frame();
    EXPECT_EQ(ui().lastStats().layoutsApplied, 0);

    // Back to no insets at another screen size.
    screen(720, 1280);
    frame();
    safeRect.getWorldCorners(corners);
    expectNear(corners[2], Vector3(720, 1280, 0));
}

}  // namespace
}  // namespace quarn::rt::test
