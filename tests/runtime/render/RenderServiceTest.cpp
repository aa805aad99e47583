// The render service: batching, texture uploads, canvas order, captures and the cost of a steady frame.
#include "tests/runtime/render/RenderTestSupport.h"

#include <unistd.h>

#include <fstream>

#include "runtime/core/Log.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt::test {
namespace {

// Drives the render service through whole engine frames and checks its statistics, its pixels and
// its files. A test builds canvases and images, calls frame() to tick the engine once, then asks
// for a picture: drawOnly() where only lastStats() matters, renderNow() where pixels are read
// back. The tick has to come between a change to the objects and the look at its effect. Expected
// pixels follow from the 320 by 240 screen, whose centre (160, 120) is the origin of the anchored
// positions used here.
class RenderService_ : public RenderTest {};

// Rows of a frame, an icon and a label, ten by ten side by side: the usual list screen.
void listScreen(SceneObject* canvas, Sprite* icon, int rows, std::vector<TextLabel*>* labels = nullptr) {
    // Ten columns and as many lines as needed. For i = 37 the column is 7 and the line is 3, so x
    // = -144 + 224 = 80 and y = 108 - 72 = 36. A hundred rows just fit: the last line sits at y =
    // -108 and, 22 high, ends at -119 on a screen that ends at -120.
    for (int i = 0; i < rows; ++i) {
        float x = -144.0f + 32.0f * static_cast<float>(i % 10);
        float y = 108.0f - 24.0f * static_cast<float>(i / 10);
        SceneObject* row = SceneObject::create("Row" + std::to_string(i), canvas);
        UiRect& rr = UiRect::of(*row);
        // A 30 by 22 frame in a 32 by 24 cell leaves a gap of two units, so neighbouring rows
        // never overlap. That is what allows graphics of different rows to be drawn together
        // without changing the picture.
        rr.setSizeDelta(Vector2(30, 22));
        rr.setAnchoredPosition(Vector2(x, y));
        row->addComponent<Image>()->setColor(Color(0.2f, 0.25f, 0.3f, 1));
        SceneObject* iconObject = SceneObject::create("Icon", row);
        UiRect& ir = UiRect::of(*iconObject);
        ir.setSizeDelta(Vector2(8, 8));
        // Inside the row the icon spans x from -13 to -5 and the text rect from -2 to 14, so these
        // two do not overlap either.
        ir.setAnchoredPosition(Vector2(-9, 0));
        iconObject->addComponent<Image>()->setSprite(icon);
        SceneObject* text = SceneObject::create("Text", row);
        UiRect& tr = UiRect::of(*text);
        tr.setSizeDelta(Vector2(16, 20));
        tr.setAnchoredPosition(Vector2(6, 0));
        TextLabel* label = text->addComponent<TextLabel>();
        label->setFontSize(9);
        label->setText(std::to_string(i));
        if (labels) labels->push_back(label);
    }
}

// The rows are created frame, icon, label, frame, icon, label, so drawing strictly in that order
// would change state at almost every graphic. Three calls are possible only because graphics are
// regrouped across rows that do not touch.
TEST_F(RenderService_, ThreeHundredWidgetsDrawInAHandfulOfCalls) {
    auto icon = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    listScreen(canvas, icon.get(), 100);  // 300 graphics
    frame();
    render().drawOnly();
    EXPECT_EQ(render().lastStats().graphics, 300);
    // One call for the row frames, one for the icons, one for the labels.
    EXPECT_EQ(render().lastStats().drawCalls, 3);
}

// The counterpart of the list screen: here regrouping would be visible, so three graphics must
// cost three calls.
TEST_F(RenderService_, OverlappingStateChangesKeepTheirOrder) {
    // Red under blue under red again, all overlapping: merging the two reds would put one above the blue.
    auto icon = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    // Horizontal extents on screen: Red1 covers 110 to 210, Pic 120 to 220, Red2 130 to 230. So x
    // = 200 lies under all three, and x = 115 lies in Red1 alone.
    image("Red1", canvas, {0, 0}, {100, 100}, Color(1, 0, 0, 1));
    image("Pic", canvas, {10, 0}, {100, 100}, Color(1, 1, 1, 1)).setSprite(icon.get());
    image("Red2", canvas, {20, 0}, {100, 100}, Color(1, 0, 0, 1));
    frame();
    const Texture& shot = render().renderNow();
    EXPECT_EQ(render().lastStats().drawCalls, 3);
    // Centre of the screen (160, 120) is covered by all three; the last one drawn is the red one.
    Color32 c = shot.pixel(160 + 40, 120);
    EXPECT_EQ(c, Color32(255, 0, 0, 255));
    // Left of the sprite only Red1 shows.
    EXPECT_EQ(shot.pixel(160 - 45, 120), Color32(255, 0, 0, 255));
}

// The upload count belongs to the last draw, not to the whole run, which is why it can fall back
// to 0 on the second draw.
TEST_F(RenderService_, TexturesUploadOnceAndAgainOnlyWhenChanged) {
    auto icon = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    image("Pic", canvas, {0, 0}, {64, 64}, Color(1, 1, 1, 1)).setSprite(icon.get());
    frame();
    render().drawOnly();
    EXPECT_EQ(render().lastStats().textureUploads, 1);
    frame();
    render().drawOnly();
    EXPECT_EQ(render().lastStats().textureUploads, 0);
    // The pattern has a dark grid pixel at (0, 0), so writing white really changes the content.
    // One changed pixel is enough to cause another upload.
    icon->texture()->setPixel(0, 0, Color32(255, 255, 255, 255));
    frame();
    render().drawOnly();
    EXPECT_EQ(render().lastStats().textureUploads, 1);
}

TEST_F(RenderService_, HigherSortingOrderDrawsOnTop) {
    SceneObject* top = overlayCanvas("Top", 5);
    SceneObject* bottom = overlayCanvas("Bottom", -1);  // enabled later, still below
    // Green covers x from 140 to 180 and blue from 110 to 210. The centre therefore tests which
    // canvas wins, while x = 200 shows that the lower canvas was drawn at all.
    image("Green", top, {0, 0}, {40, 40}, Color(0, 1, 0, 1));
    image("Blue", bottom, {0, 0}, {100, 100}, Color(0, 0, 1, 1));
    frame();
    const Texture& shot = render().renderNow();
    EXPECT_EQ(shot.pixel(160, 120), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot.pixel(160 + 40, 120), Color32(0, 0, 255, 255));
}

TEST_F(RenderService_, SteadyFramesAllocateNothing) {
    auto icon = std::make_unique<Sprite>(patternTexture());
    SceneObject* canvas = overlayCanvas();
    std::vector<TextLabel*> labels;
    listScreen(canvas, icon.get(), 100, &labels);
    // The first frames may allocate, for instance while buffers grow to their working size. They
    // run before counting starts, so that only the steady state is measured.
    for (int i = 0; i < 3; ++i) {
        frame();
        render().renderNow();
    }
    // Nothing in the scene changes from here on. The count covers the tick as well as the drawing
    // and the read back, so an allocation in any of them fails the test.
    quarn::test::startCountingAllocations();
    for (int i = 0; i < 10; ++i) {
        frame();
        render().renderNow();
    }
    EXPECT_EQ(quarn::test::stopCountingAllocations(), 0u);
}

TEST_F(RenderService_, CaptureRequestsAreWrittenInTheRenderPhase) {
    namespace fs = std::filesystem;
    SceneObject* canvas = overlayCanvas();
    image("Red", canvas, {0, 0}, {320, 240}, Color(1, 0, 0, 1));
    // The process id keeps test processes that run at the same time from writing to the same file.
    fs::path file = fs::temp_directory_path() / ("quarn_capture_" + std::to_string(::getpid()) + ".png");
    // A file left by an earlier run would satisfy the exists() check below without a capture being
    // made.
    fs::remove(file);
    // The request is made before the tick, and no renderNow() follows: the tick alone has to draw
    // the picture, write the file and empty the queue.
    render().requestCapture(file.string());
    frame();
    // Fatal on failure, since the rest of the test reads this file.
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(render().pendingCaptures(), 0u);
    std::unique_ptr<Texture> back = Texture::loadPng(file.string());
    EXPECT_EQ(back->width(), 320);
    EXPECT_EQ(back->pixel(5, 5), Color32(255, 0, 0, 255));
    fs::remove(file);
}

// Ticks alone must not create a graphics context, even with something visible on a canvas. Calling
// renderNow() or drawOnly() here would defeat the test.
TEST_F(RenderService_, NoPictureAskedMeansNoContext) {
    SceneObject* canvas = overlayCanvas();
    image("Red", canvas, {0, 0}, {320, 240}, Color(1, 0, 0, 1));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(render().hasContext());
}

}  // namespace
}  // namespace quarn::rt::test

namespace quarn::rt::test {
namespace {

TEST_F(RenderService_, AMissingPictureInASceneFileDrawsAsAPlaceholderWithOneWarning) {
    // Set up before the scene is loaded, so that a warning given during loading is counted as well
    // as one given while drawing.
    LogCapture log;
    SceneLoader loader(*registryFor({&renderModule}));
    const char* scene = R"({ "objects": [ { "name": "Canvas", "components": [ { "class": "UiRect" }, { "class": "Canvas" } ],
        "children": [
          { "name": "A", "components": [ { "class": "UiRect", "fields": { "sizeDelta": [200, 200] } },
                                         { "class": "Image", "fields": { "sprite": { "resource": "ui/lost.png" } } } ] },
          { "name": "B", "components": [ { "class": "UiRect", "fields": { "sizeDelta": [10, 10] } },
                                         { "class": "Image", "fields": { "sprite": { "resource": "ui/lost.png" } } } ] } ] } ] })";
    loader.loadSceneText(scene, "placeholder.json");
    frame();
    const Texture& shot = render().renderNow();
    // Two images name the same lost file, so a warning for each use would give 2 here.
    std::size_t warnings = 0;
    for (const auto& e : log.entries()) {
        if (e.level == LogLevel::Warning && e.message.find("ui/lost.png") != std::string::npos) {
            ++warnings;
            EXPECT_NE(e.message.find("missing"), std::string::npos) << "the warning says why: " << e.message;
        }
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    // The checker's magenta shows inside the image's rect.
    bool magenta = false;
    // Image A is 200 by 200 around the centre, which gives exactly these bounds: x from 60 to 260
    // and y from 20 to 220. One pixel of pure magenta is enough.
    for (int y = 20; y < 220; ++y)
        for (int x = 60; x < 260; ++x) magenta = magenta || shot.pixel(x, y) == Color32(255, 0, 255, 255);
    EXPECT_TRUE(magenta);
}

}  // namespace
}  // namespace quarn::rt::test
