// The layer's effect and chart widgets as the renderer draws them: a wave of damage popups in mid-flight, a gear
// with its belt after some steps, a radar chart with its handlers, and a screen-space follower holding a bar over
// a unit seen through a perspective camera.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/RadarChart.h"
#include "layer/ui/chart/UiChartModule.h"
#include "layer/ui/tween/DamageTextHelper.h"
#include "layer/ui/tween/GearRotation.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "runtime/core/Resources.h"
#include "runtime/math/Quaternion.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiService.h"
#include "tests/runtime/render/RenderTestSupport.h"

namespace quarn::rt::test {
namespace {

// Each test builds a small scene with the helpers, ticks the engine by fixed steps until the
// widget is in the wanted state, then compares one rendered picture with a stored one. Because
// time moves only through frames(), the state at the moment of drawing follows from the number of
// ticks. Where a widget exposes state, tests check it before the picture, so a timing change shows
// up as a plain value and not just as differing pixels.
class WidgetGolden : public ::testing::Test {
protected:
    // Declared ahead of the sprite: members are built in this order and destroyed in reverse, so
    // the engine exists before the sprite is made and outlives it.
    Engine engine{smallScreen(), resolveModules({&renderModule, &layerUiTweenModule, &layerUiChartModule})};
    std::filesystem::path root;
    std::unique_ptr<Sprite> pattern = std::make_unique<Sprite>(patternTexture());

    void SetUp() override {
        namespace fs = std::filesystem;
        // The process id and the test name together keep test processes running side by side out
        // of each other's folder.
        root = fs::temp_directory_path() / ("quarn_widget_golden_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "internal/ui/res/login");
        fs::create_directories(root / "fonts");
        // Belt frame n: a 32 x 8 strip of dark and light links moved on by n texels, so each frame shows.
        for (int n = 1; n <= 4; ++n) {
            Texture belt(32, 8);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // The pattern repeats every 8 texels and each frame moves it 2 to the left, so
                    // four frames cover one period. Texel 0 is dark in frame 1 (2 / 4 = 0), light
                    // in frames 2 and 3 (4 / 4 and 6 / 4 are 1) and dark again in frame 4 (8 / 4 =
                    // 2).
                    bool link = ((x + 2 * n) / 4) % 2 == 0;
                    belt.setPixel(x, y, link ? Color32(60, 60, 70, 255) : Color32(200, 170, 60, 255));
                }
            }
            belt.writePng((root / ("internal/ui/res/login/geer_bat_" + std::to_string(n) + ".png")).string());
        }
        // Copied, not linked: resources refuse a link that leads outside the resource folder.
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/popup.ttf");
        // From here on, paths such as fonts/popup.ttf are looked up under the temporary folder.
        engine.resources().setRoot(root.string());
        engine.service<UiService>();
    }
    // The engine is a member and is destroyed after this runs, so nothing may need these files
    // while it shuts down.
    void TearDown() override { std::filesystem::remove_all(root); }

    RenderService& render() { return engine.service<RenderService>(); }
    // At the default step six frames are 0.1 s and sixty are one second; the tests count their
    // animation times in these units.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    SceneObject* overlayCanvas() {
        SceneObject* o = SceneObject::create("Canvas");
        o->addComponent<Canvas>();
        return o;
    }
    // A null parent makes a root object, which the popup template uses. The size is given as a
    // size delta, so it is the real size only while both anchors sit at one point.
    UiRect& rect(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::create(name, parent);
        UiRect& r = UiRect::of(*o);
        r.setSizeDelta(size);
        r.setAnchoredPosition(position);
        return r;
    }
    // With no sprite set the image draws as a plain coloured rectangle, which is how the backdrops
    // and the unit are made.
    Image& image(const std::string& name, SceneObject* parent, Vector2 position, Vector2 size, Color colour) {
        Image* img = rect(name, parent, position, size).sceneObject()->addComponent<Image>();
        img->setColor(colour);
        return *img;
    }
    // The rotation is left as created, so callers aim by position alone: the camera goes to a
    // negative z and the things it looks at to a greater one.
    Camera& mainCamera(Vector3 at) {
        SceneObject* o = SceneObject::create("Camera");
        o->setPosition(at);
        Camera* cam = o->addComponent<Camera>();
        cam->setMainCamera(true);
        cam->setFieldOfView(60);
        return *cam;
    }
};

// Only these three fields are set; whatever else the parameter holds keeps its default.
TweenParam tween(float value, float duration, float delay = 0) {
    TweenParam p;
    p.value = value;
    p.duration = duration;
    p.delay = delay;
    return p;
}

TEST_F(WidgetGolden, DamagePopupWaveInMidFlight) {
    // The popups are added at world positions, so a main camera is set up before the helper is
    // given any.
    mainCamera({0, 0, -10});
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.12f, 0.14f, 0.2f, 1));

    SceneObject* popup = rect("Popup", nullptr, {0, 0}, {120, 40}).sceneObject();
    popup->addComponent<TextLabel>()->setAlignment(TextAnchor::MiddleCenter);
    for (const char* name : {"miss", "crit", "kill", "tactics"}) rect(name, popup, {0, 0}, {10, 10});
    rect("tactics_img", popup->find("tactics"), {0, 0}, {10, 10}).sceneObject()->addComponent<Image>();
    // The template is switched off so that it does not count as a popup itself.
    popup->setActive(false);

    auto* helper = SceneObject::create("Helper")->addComponent<DamageTextHelper>();
    helper->damageTextTemplate = popup;
    const Color colours[4] = {{0.3f, 1, 0.4f, 1}, {1, 1, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 0.35f, 0.1f, 1}};
    FontAsset* font = engine.resources().load<FontAsset>("fonts/popup.ttf");
    // The parameter list and the font list are filled in step, so index e means the same entry in
    // both. Sizes start at 18, 20, 22 and 24 with tween values 10 higher, and only the last entry
    // has a rotation, of 12, so the entries can be told apart in the picture.
    for (int e = 0; e < 4; ++e) {
        DamageTextParam p;
        p.duration = 2;
        p.color = colours[e];
        p.size = 18.0f + 2.0f * e;
        p.tweenX = tween(30, 0.5f);
        p.tweenY = tween(50, 0.5f);
        p.tweenRotateZ = tween(e == 3 ? 12.0f : 0.0f, 0.5f);
        p.tweenSize = tween(p.size + 10.0f, 0.5f);
        helper->damageTextParamList.push_back(p);
        helper->font.emplace_back(font);
    }
    helper->setRoot(canvas);
    // A wave left to right, one popup of each kind, the later ones started later so the wave is staggered.
    const int types[] = {0, 1, 2, 3, 4};
    const char* texts[] = {"+25", "120", "MISS", "999", "KILL"};
    for (int i = 0; i < 5; ++i) {
        // World x runs -6, -3, 0, 3, 6 while y alternates between -3 and -1.5 and the direction
        // argument between 1 and -1, so neighbours sit at different heights.
        helper->add(types[i], Vector3(-6.0f + 3.0f * i, i % 2 == 0 ? -3.0f : -1.5f, 0), texts[i], i % 2 == 0 ? 1 : -1, nullptr);
        frames(6);
    }
    // The first popup has had 30 frames, about 0.5 s and the full length of its tweens, and the
    // last only 6. With a duration of 2 none may have gone yet.
    ASSERT_EQ(helper->shown().size(), 5u);
    expectMatchesGolden(render().renderNow(), "damage_popups");
}

TEST_F(WidgetGolden, GearTurnedThreeStepsWithItsBeltOnFrameFour) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.85f, 0.85f, 0.8f, 1));
    Image& gear = image("Gear", canvas, {-40, 20}, {120, 120}, Color(1, 1, 1, 1));
    gear.setSprite(pattern.get());
    Image& belt = image("Belt", canvas, {40, -75}, {200, 40}, Color(1, 1, 1, 1));
    auto* rotation = SceneObject::create("Gears")->addComponent<GearRotation>();
    // The gear is handed over as an object, whose rotation is read back below, and the belt as an
    // image.
    rotation->gear = gear.sceneObject();
    rotation->gearBelt = &belt;
    frames(1);
    // A step every 0.3 s: three steps (30 degrees) in the first second, the belt moved on to frame 4.
    frames(59);
    // Steps fall at 0.3, 0.6 and 0.9 s, so 60 frames leave a margin of about 0.1 s on either side
    // and rounding in the summed time cannot change the count.
    ASSERT_EQ(rotation->beltFrame(), 4);
    ASSERT_NEAR(gear.sceneObject()->localEulerAngles().z, 30.0f, 1e-3f);
    expectMatchesGolden(render().renderNow(), "gear_belt");
}

TEST_F(WidgetGolden, RadarChartWithHandlers) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.1f, 0.1f, 0.12f, 1));
    SceneObject* o = rect("Chart", canvas, {0, 0}, {220, 220}).sceneObject();
    auto* chart = o->addComponent<RadarChart>();
    chart->setColor(Color(0.2f, 0.7f, 1.0f, 0.8f));
    chart->pointColor = Color(1, 0.85f, 0.2f, 1);
    // Point size and count are set before initPoint, which takes no arguments and so can only go
    // by what the chart already holds.
    chart->pointSize = {12, 12};
    chart->pointCount = 6;
    chart->initPoint();
    // Six values, one for each of the six points, all different so that a swapped or mirrored axis
    // changes the picture.
    chart->setRadarData(1.0f, 0.55f, 0.8f, 0.35f, 0.9f, 0.7f);
    frames(2);
    expectMatchesGolden(render().renderNow(), "radar_chart");
}

TEST_F(WidgetGolden, FollowerHoldsItsBarOverAUnitSeenInPerspective) {
    Camera& cam = mainCamera({0, 2, -20});
    // The unit: a world-space canvas whose panel stands where the target is.
    SceneObject* world = SceneObject::create("World");
    world->addComponent<Canvas>()->setRenderMode(CanvasRenderMode::WorldSpace);
    UiRect::of(*world).setSizeDelta({4, 4});
    world->setPosition({3, 0, 5});
    // Turning about the vertical axis through the panel's centre leaves the middle of its top edge
    // where it was, so the target's position below needs no rotation worked in.
    world->setRotation(Quaternion::euler(0, 25, 0));
    image("Unit", world, {0, 0}, {4, 4}, Color(0.8f, 0.25f, 0.25f, 1));
    SceneObject* target = SceneObject::create("Target");
    target->setPosition({3, 2, 5});  // the top edge of the unit's panel

    SceneObject* canvas = overlayCanvas();
    UiRect& bar = rect("Bar", canvas, {0, 0}, {60, 10});
    Image& fill = *bar.sceneObject()->addComponent<Image>();
    // Written as bytes over 255 so that the drawn pixel can be compared exactly with 51, 230, 77.
    fill.setColor(Color(51 / 255.0f, 230 / 255.0f, 77 / 255.0f, 1));
    auto* follower = bar.sceneObject()->addComponent<FilledBarFollowHelper>();
    follower->rect = &bar;
    follower->target = target;
    follower->targetCamera = &cam;
    follower->offset = {0, 12};
    // Tracing starts once the rect, target, camera and offset are all in place.
    follower->startTrace();
    frames(2);
    const Texture& shot = render().renderNow();
    // The bar's centre is 12 pixels above the target's screen point (texture rows top first).
    Vector3 p = cam.worldToScreenPoint(target->position());
    // The target is level with the camera at y = 2, so it lands at mid-height, about 120; the
    // bar's centre is then near 132, which is texture row 107. The bar is 10 pixels high, so
    // cutting off the fraction still hits it.
    EXPECT_EQ(shot.pixel(static_cast<int>(p.x), 239 - static_cast<int>(p.y + 12)), Color32(51, 230, 77, 255));
    expectMatchesGolden(shot, "follower");
}

}  // namespace
}  // namespace quarn::rt::test
