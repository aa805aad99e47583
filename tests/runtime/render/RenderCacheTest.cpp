// What the renderer keeps between frames: a resting screen is neither transformed nor batched again, a change at
// the end of the drawing order redoes only what follows it, and every kind of change still shows on the next
// picture.
#include "tests/runtime/render/RenderTestSupport.h"

#include <functional>
#include <ostream>

#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::rt::test {
namespace {

class RenderCache : public RenderTest {
protected:
    const UiRenderer::Stats& draw() {
        frame();
        render().drawOnly();
        return render().lastStats();
    }
};

TEST_F(RenderCache, ARestingScreenKeepsItsVerticesAndBatches) {
    auto icon = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    for (int i = 0; i < 40; ++i) {
        Image& row = image("Row" + std::to_string(i), canvas, {-140.0f + 30.0f * (i % 10), 90.0f - 40.0f * (i / 10)},
                           {28, 36}, Color(0.2f, 0.25f, 0.3f, 1));
        image("Icon", row.sceneObject(), {0, 6}, {16, 16}, Color(1, 1, 1, 1)).setSprite(icon.get());
        TextLabel* label = rect("Label", row.sceneObject(), {0, -10}, {28, 14}).sceneObject()->addComponent<TextLabel>();
        label->setFontSize(9);
        label->setText(std::to_string(i));
    }
    Image& timer = image("Timer", canvas, {0, -100}, {30, 30}, Color(1, 1, 1, 1));
    timer.setImageType(ImageType::Filled);
    timer.setFillAmount(0.25f);

    UiRenderer::Stats first = draw();
    EXPECT_EQ(first.graphicsTransformed, 121);
    EXPECT_EQ(first.canvasesBatched, 1);
    EXPECT_EQ(first.canvasesUploaded, 1);
    const Texture before = render().renderNow();

    UiRenderer::Stats resting = draw();
    EXPECT_EQ(resting.graphics, 121);
    EXPECT_EQ(resting.graphicsTransformed, 0);
    EXPECT_EQ(resting.canvasesBatched, 0);
    EXPECT_EQ(resting.canvasesUploaded, 0);
    EXPECT_EQ(resting.drawCalls, first.drawCalls);
    EXPECT_EQ(resting.triangles, first.triangles);
    const Texture& again = render().renderNow();
    EXPECT_EQ(again.pixels(), before.pixels());

    // The last graphic drawn changes: everything before it keeps its vertices.
    timer.setFillAmount(0.75f);
    UiRenderer::Stats changed = draw();
    EXPECT_EQ(changed.graphicsTransformed, 1);
    EXPECT_EQ(changed.canvasesBatched, 1);
    EXPECT_EQ(changed.canvasesUploaded, 1);
    EXPECT_GT(changed.triangles, first.triangles);
}

TEST_F(RenderCache, AGraphicChangedAtTheEndLandsAboveWhatItNowOverlaps) {
    // The square draws with the backdrop's state; moved onto the picture it must be batched after the picture,
    // though only it was placed again.
    auto picture = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.2f, 0.2f, 0.2f, 1));
    image("Picture", canvas, {0, 0}, {100, 100}, Color(1, 1, 1, 1)).setSprite(picture.get());
    Image& square = image("Square", canvas, {-130, 0}, {30, 30}, Color(1, 0, 0, 1));
    draw();
    for (Vector2 at : {Vector2(0, 0), Vector2(40, 30), Vector2(-130, 0)}) {
        UiRect::of(*square.sceneObject()).setAnchoredPosition(at);
        const UiRenderer::Stats stats = draw();
        EXPECT_EQ(stats.graphicsTransformed, 1);
        const Texture& shot = render().renderNow();
        EXPECT_EQ(shot.pixel(160 + static_cast<int>(at.x), 120 - static_cast<int>(at.y)), Color32(255, 0, 0, 255))
            << at.x << ", " << at.y;
        // Two draws when the square lies apart (it joins the backdrop's), three when it lies on the picture.
        EXPECT_EQ(stats.drawCalls, at.x < -100 ? 2 : 3) << at.x << ", " << at.y;
    }
}

// A scene of a grey backdrop, a red square in a group on the left, a hidden blue one in the middle and a green one
// on the right; each case changes one thing after a first picture, and the second picture must show it.
struct Scene {
    SceneObject* group = nullptr;
    Image* red = nullptr;
    Image* blue = nullptr;
    Image* green = nullptr;
    Material* tint = nullptr;
};
struct Probe {
    int x, y;  // texture pixel, rows top first
    Color32 colour;
};
struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
    Probe first, second;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const Color32 kGrey(51, 51, 51, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class RenderCacheChange : public RenderTest, public ::testing::WithParamInterface<Change> {};

TEST_P(RenderCacheChange, ShowsOnTheNextPicture) {
    const Change& c = GetParam();
    Material tint;
    Scene s;
    s.tint = &tint;
    SceneObject* canvas = overlayCanvas();
    image("Backdrop", canvas, {0, 0}, {320, 240}, Color(0.2f, 0.2f, 0.2f, 1));
    UiRect& group = rect("Group", canvas, {-60, 0}, {80, 80});
    group.sceneObject()->addComponent<GroupFader>();
    s.group = group.sceneObject();
    s.red = &image("Red", s.group, {0, 0}, {60, 60}, Color(1, 0, 0, 1));
    s.red->setMaterial(&tint);
    s.blue = &image("Blue", canvas, {0, 80}, {40, 40}, Color(0, 0, 1, 1));
    s.blue->setEnabled(false);
    s.green = &image("Green", canvas, {60, 0}, {60, 60}, Color(0, 1, 0, 1));
    frame();
    render().renderNow();
    c.apply(s);
    frame();
    const Texture& shot = render().renderNow();
    EXPECT_EQ(shot.pixel(c.first.x, c.first.y), c.first.colour);
    EXPECT_EQ(shot.pixel(c.second.x, c.second.y), c.second.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RenderCacheChange,
    ::testing::Values(
        Change{"Moved", [](Scene& s) { UiRect::of(*s.red->sceneObject()).setAnchoredPosition({0, -80}); },
               {100, 120, kGrey}, {100, 200, kRed}},
        Change{"ParentMoved", [](Scene& s) { UiRect::of(*s.group).setAnchoredPosition({-60, -80}); },
               {100, 120, kGrey}, {100, 200, kRed}},
        Change{"Rotated", [](Scene& s) { s.red->sceneObject()->setLocalEulerAngles(Vector3(0, 0, 45)); },
               {100, 120 - 38, kRed}, {100 - 28, 120 - 28, kGrey}},
        Change{"Recoloured", [](Scene& s) { s.red->setColor(Color(0, 0, 1, 1)); }, {100, 120, kBlue},
               {220, 120, kGreen}},
        Change{"MaterialTinted", [](Scene& s) { s.tint->setColor(Color(0.5f, 1, 1, 1)); },
               {100, 120, Color32(128, 0, 0, 255)}, {220, 120, kGreen}},
        Change{"Disabled", [](Scene& s) { s.red->setEnabled(false); }, {100, 120, kGrey}, {220, 120, kGreen}},
        Change{"Deactivated", [](Scene& s) { s.red->sceneObject()->setActive(false); }, {100, 120, kGrey},
               {220, 120, kGreen}},
        Change{"GroupFaded", [](Scene& s) { s.group->getComponent<GroupFader>()->setAlpha(0); }, {100, 120, kGrey},
               {220, 120, kGreen}},
        Change{"GroupClipped",
               [](Scene& s) {
                   UiRect::of(*s.group).setSizeDelta({20, 20});
                   s.group->addComponent<RectMask>();
               },
               {100, 120, kRed}, {100 - 20, 120, kGrey}},
        Change{"BecomesAMask",
               [](Scene& s) {
                   // Red now masks a child wider than itself, then green changes too.
                   s.red->sceneObject()->addComponent<Mask>();
                   SceneObject* child = SceneObject::create("Inside", s.red->sceneObject());
                   UiRect& r = UiRect::of(*child);
                   r.setSizeDelta({120, 20});
                   child->addComponent<Image>()->setColor(Color(0, 0, 1, 1));
                   s.green->setColor(Color(0, 0, 1, 1));
               },
               {100 + 40, 120, kGrey}, {100, 120, kBlue}},
        Change{"LastGone", [](Scene& s) { s.green->setEnabled(false); }, {220, 120, kGrey}, {100, 120, kRed}},
        Change{"NewInTheMiddle", [](Scene& s) { s.blue->setEnabled(true); }, {160, 40, kBlue}, {220, 120, kGreen}},
        Change{"NowOnTop",
               [](Scene& s) {
                   // Blue moves over red and is drawn after it.
                   s.blue->setEnabled(true);
                   UiRect::of(*s.blue->sceneObject()).setAnchoredPosition({-60, 0});
               },
               {100, 120, kBlue}, {100 - 25, 120, kRed}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarn::rt::test
