// Pictures of a handful of scenes compared with golden images in golden/.
#include "tests/runtime/render/RenderTestSupport.h"

#include "runtime/math/Quaternion.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::rt::test {
namespace {

// Supplies the patterned sprite to the scenes that need a texture. The images get only a bare
// pointer, so the fixture keeps ownership; GoogleTest builds a new fixture, and with it a new
// sprite, for each test.
class RenderGolden : public RenderTest {
protected:
    std::unique_ptr<Sprite> sprite = std::make_unique<Sprite>(patternTexture());
};

TEST_F(RenderGolden, StencilMaskNestedInRectMask) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.15f, 0.15f, 0.2f, 1));
    // With the origin at the canvas centre, this clips to x from -100 to 100 and y from -70 to 70.
    UiRect& clip = rect("Clip", canvas, {0, 0}, {200, 140});
    clip.sceneObject()->addComponent<RectMask>();
    // A diamond-shaped stencil mask that reaches past the rectangle on every side.
    Image& shape = image("Diamond", clip.sceneObject(), {-20, 0}, {150, 150}, Color(0.1f, 0.2f, 0.6f, 1));
    // Half the diagonal is 75 * 1.414, about 106, so around its centre the diamond spans x from
    // -126 to 86 and y from -106 to 106. The rectangle therefore cuts off its left, top and bottom
    // corners.
    shape.sceneObject()->setLocalEulerAngles(Vector3(0, 0, 45));
    shape.sceneObject()->addComponent<Mask>();
    Image& content = image("Content", shape.sceneObject(), {0, 0}, {300, 300}, Color(1, 1, 1, 1));
    content.setSprite(sprite.get());
    // Undoes the parent's turn, so the pattern stands upright inside a tilted mask. At 150 from
    // centre to edge it still covers the whole diamond.
    content.sceneObject()->setLocalEulerAngles(Vector3(0, 0, -45));
    // After the mask's subtree: clipped by the rectangle only.
    image("AfterMask", clip.sceneObject(), {80, 40}, {60, 100}, Color(1, 0.85f, 0.1f, 1));
    // Outside both masks: drawn whole.
    image("Outside", canvas, {130, -90}, {50, 50}, Color(0.2f, 0.9f, 0.3f, 1));
    // The yellow picture spans x from 50 to 110 and y from -10 to 90, so the rectangle must cut it
    // at 100 and 70, while the diamond's stencil must no longer affect it. The green one starts at
    // x = 105, clear of the rectangle.
    frame();
    expectMatchesGolden(render().renderNow(), "masks");
}

TEST_F(RenderGolden, RotatedScaledAndFadedRects) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.9f, 0.9f, 0.9f, 1));
    Image& turned = image("Turned", canvas, {-90, 40}, {80, 50}, Color(0.9f, 0.2f, 0.2f, 1));
    turned.sceneObject()->setLocalEulerAngles(Vector3(0, 0, 30));
    Image& stretched = image("Stretched", canvas, {40, 60}, {50, 50}, Color(0.2f, 0.3f, 0.9f, 1));
    // Uneven scale turns the 50 x 50 square into a 100 x 25 bar.
    stretched.sceneObject()->setLocalScale(Vector3(2.0f, 0.5f, 1));
    // A rotated, scaled parent carries a textured child.
    UiRect& pivot = rect("Pivot", canvas, {-40, -60}, {10, 10});
    pivot.sceneObject()->setLocalEulerAngles(Vector3(0, 0, -20));
    // The child inherits both: its offset of 20 becomes 30 along the turned axis, and its 40 x 30
    // size becomes 60 x 45.
    pivot.sceneObject()->setLocalScale(Vector3(1.5f, 1.5f, 1));
    Image& child = image("Child", pivot.sceneObject(), {20, 0}, {40, 30}, Color(1, 1, 1, 1));
    child.setSprite(sprite.get());
    // A half-faded group over the others.
    UiRect& group = rect("Group", canvas, {90, -50}, {100, 100});
    // The fade comes from the group while the child's own colour stays opaque. The orange square
    // below reaches the same alpha through its colour, so both routes are in the picture.
    group.sceneObject()->addComponent<GroupFader>()->setAlpha(0.5f);
    image("Faded", group.sceneObject(), {0, 0}, {100, 60}, Color(0.1f, 0.6f, 0.1f, 1));
    image("Translucent", canvas, {0, 0}, {60, 60}, Color(1, 0.6f, 0, 0.5f));
    frame();
    expectMatchesGolden(render().renderNow(), "transforms");
}

TEST_F(RenderGolden, RichTextColours) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.1f, 0.1f, 0.12f, 1));
    UiRect& r = rect("Label", canvas, {0, 20}, {300, 120});
    TextLabel* label = r.sceneObject()->addComponent<TextLabel>();
    label->setFontSize(30);
    label->setColor(Color(1, 1, 1, 1));
    // Mixes six-digit colours, an eight-digit one that carries alpha, a bold run and a line break.
    // The bold word stands outside the colour tags and so shows the label's own white.
    label->setText("<color=#ff4040>Red</color> <color=#40ff60>Green</color>\n<b>Bold</b> <color=#60a0ffff>Blue</color>");
    UiRect& small = rect("Small", canvas, {0, -80}, {300, 40});
    TextLabel* plain = small.sceneObject()->addComponent<TextLabel>();
    plain->setFontSize(16);
    plain->setColor(Color(0.9f, 0.8f, 0.3f, 1));
    plain->setText("Score 12,345  Lv. 7");
    frame();
    expectMatchesGolden(render().renderNow(), "richtext");
}

TEST_F(RenderGolden, RadialFills) {
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.2f, 0.2f, 0.2f, 1));
    // The amounts are shares of a full turn: 108, 216 and 306 degrees. The middle picture differs
    // in origin and direction too.
    const float amounts[] = {0.3f, 0.6f, 0.85f};
    const bool clockwise[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        Image& fill = image("Fill" + std::to_string(i), canvas, {-100.0f + 100.0f * i, 0}, {90, 90}, Color(1, 1, 1, 1));
        fill.setSprite(sprite.get());
        fill.setImageType(ImageType::Filled);
        fill.setFillMethod(FillMethod::Radial360);
        // The origin is passed as an int because each radial method has its own enum of starting
        // points, so the enum must match the method set above.
        fill.setFillOrigin(static_cast<int>(i == 1 ? Origin360::Right : Origin360::Top));
        fill.setFillClockwise(clockwise[i]);
        fill.setFillAmount(amounts[i]);
    }
    frame();
    expectMatchesGolden(render().renderNow(), "radial");
}

TEST_F(RenderGolden, WorldCanvasThroughPerspectiveCamera) {
    SceneObject* camObject = SceneObject::create("Camera");
    Camera* cam = camObject->addComponent<Camera>();
    cam->setMainCamera(true);
    cam->setFieldOfView(60);
    // The camera keeps its default rotation and looks along +z at the canvas 300 units away.
    camObject->setPosition(Vector3(0, 0, -300));
    SceneObject* world = SceneObject::create("World");
    Canvas* c = world->addComponent<Canvas>();
    c->setRenderMode(CanvasRenderMode::WorldSpace);
    UiRect& wr = UiRect::of(*world);
    wr.setSizeDelta(Vector2(240, 160));
    world->setPosition(Vector3(0, 0, 0));
    // The edges lie 120 from the axis, so they move by 120 * sin 40, about 77, in depth: the right
    // one ends up about 223 from the camera and the left one about 377. That difference makes the
    // perspective visible.
    world->setRotation(Quaternion::euler(0, 40, 0));  // the right edge turns towards the camera
    image("Panel", world, {0, 0}, {240, 160}, Color(0.2f, 0.4f, 0.8f, 1));
    Image& pic = image("Picture", world, {-50, 0}, {100, 100}, Color(1, 1, 1, 1));
    pic.setSprite(sprite.get());
    // Flat, opaque and drawn last; at x from 45 to 95 it also clears the picture, which ends at 0.
    // The colour at its centre is therefore known in advance.
    Image& marker = image("Marker", world, {70, 40}, {50, 30}, Color(1, 0.9f, 0.2f, 1));
    frame();
    const Texture& shot = render().renderNow();
    // The drawing agrees with the camera's own projection (screen y up, texture rows top first).
    Vector3 centre = cam->worldToScreenPoint(marker.sceneObject()->position());
    // Flipping y uses 239 because the 240 rows count from 0: a screen y of 160.5 falls in row 79.
    // The expected colour is the marker's scaled by 255, with 0.9 giving 229.5, rounded to 230.
    EXPECT_EQ(shot.pixel(static_cast<int>(centre.x), 239 - static_cast<int>(centre.y)), Color32(255, 230, 51, 255));
    expectMatchesGolden(shot, "world_canvas");
}

// A 32 x 32 frame: 8-texel border in four corner colours around a light middle, so stretched corners show.
std::unique_ptr<Texture> frameTexture() {
    auto t = std::make_unique<Texture>(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Both limits leave 8 texels, 0 to 7 and 24 to 31, which must agree with the border
            // set on the sprite that uses this texture.
            bool left = x < 8, right = x >= 24, top = y < 8, bottom = y >= 24;
            Color32 c(230, 230, 210, 255);
            // Corners also satisfy the plain edge test below, so they have to be tested first.
            // Texel (3, 30) is left and bottom and becomes blue.
            if ((left || right) && (top || bottom))
                c = top ? (left ? Color32(220, 40, 40, 255) : Color32(40, 180, 60, 255))
                        : (left ? Color32(40, 80, 220, 255) : Color32(230, 200, 30, 255));
            else if (left || right || top || bottom)
                c = Color32(60, 60, 70, 255);
            t->setPixel(x, y, c);
        }
    }
    return t;
}

TEST_F(RenderGolden, SlicedTiledAndRadialNinetyAndHalfFills) {
    // Images receive only a bare pointer to this sprite, so it has to live until the picture is
    // drawn.
    auto frame9 = std::make_unique<Sprite>(frameTexture());
    frame9->setBorder(Vector4(8, 8, 8, 8));
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.15f, 0.15f, 0.18f, 1));
    Image& wide = image("Wide", canvas, {-60, 70}, {180, 70}, Color(1, 1, 1, 1));
    wide.setSprite(frame9.get());
    // The corners keep their 8 x 8 size and only the parts between stretch: the 16 x 16 middle
    // grows to 164 x 54.
    wide.setImageType(ImageType::Sliced);
    // Narrower than its two borders: they shrink to half each.
    Image& small = image("Small", canvas, {70, 70}, {8, 40}, Color(1, 1, 1, 1));
    // The borders want 8 + 8 = 16 units but the width is 8, so each side gets 4 and no middle
    // column remains.
    small.setSprite(frame9.get());
    small.setImageType(ImageType::Sliced);
    // Two and a bit tiles across, one and a half up: the last column and row are cut, not squeezed.
    Image& tiled = image("Tiled", canvas, {120, 70}, {70, 48}, Color(1, 1, 1, 1));
    tiled.setSprite(frame9.get());
    tiled.setImageType(ImageType::Tiled);
    struct Fill {
        FillMethod method;
        // Holds a value of the origin enum that belongs to method, so the two must be chosen
        // together.
        int origin;
        bool clockwise;
        float amount;
    };
    // The amount is a share of the method's own sweep, 90 or 180 degrees, so the rows cover 27,
    // 63, 72 and 144 degrees. They also alternate the direction.
    const Fill fills[] = {{FillMethod::Radial90, static_cast<int>(Origin90::BottomLeft), true, 0.3f},
                          {FillMethod::Radial90, static_cast<int>(Origin90::TopRight), false, 0.7f},
                          {FillMethod::Radial180, static_cast<int>(Origin180::Bottom), true, 0.4f},
                          {FillMethod::Radial180, static_cast<int>(Origin180::Left), false, 0.8f}};
    for (int i = 0; i < 4; ++i) {
        // A spacing of 78 leaves gaps of 12 between the 66-wide pictures, and the last one ends at
        // x = 147, inside the canvas edge at 160.
        Image& f = image("Fill" + std::to_string(i), canvas, {-120.0f + 78.0f * i, -60}, {66, 66}, Color(1, 1, 1, 1));
        f.setSprite(sprite.get());
        f.setImageType(ImageType::Filled);
        f.setFillMethod(fills[i].method);
        f.setFillOrigin(fills[i].origin);
        f.setFillClockwise(fills[i].clockwise);
        f.setFillAmount(fills[i].amount);
    }
    frame();
    expectMatchesGolden(render().renderNow(), "sliced_tiled_radial");
}

}  // namespace
}  // namespace quarn::rt::test
