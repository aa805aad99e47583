// Drawing a 300-widget screen at the phone's 1080 x 1920 pixels: 100 list rows (frame, icon, label) and one
// radial timer that changes every frame. The baseline is the same engine frame without drawing; "submit" is
// the renderer's own work (walking canvases, batching, uploading vertices, issuing the calls), "drawn" adds
// waiting for the software rasteriser to finish the pixels.
#include "bench/support/BenchSupport.h"

#include <cstdio>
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
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiRect.h"

namespace {

using namespace quarn::rt;

constexpr int kRows = 100;

UiRect& add(const char* name, SceneObject* parent, Vector2 position, Vector2 size) {
    SceneObject* o = SceneObject::create(name, parent);
    UiRect& r = UiRect::of(*o);
    r.setSizeDelta(size);
    r.setAnchoredPosition(position);
    return r;
}

struct Fixture {
    Engine engine{RuntimeSettings{}, resolveModules({&renderModule})};
    RenderService& render = engine.service<RenderService>();
    std::unique_ptr<Sprite> icon;
    Image* timer = nullptr;
    float t = 0;

    Fixture() {
        auto texture = std::make_unique<Texture>(64, 64, Color32(200, 220, 255, 255));
        icon = std::make_unique<Sprite>(std::move(texture));
        SceneObject* canvas = SceneObject::create("Canvas");
        canvas->addComponent<Canvas>();
        for (int i = 0; i < kRows; ++i) {
            float x = -440.0f + 98.0f * static_cast<float>(i % 10);
            float y = 800.0f - 150.0f * static_cast<float>(i / 10);
            UiRect& row = add("Row", canvas, {x, y}, {92, 140});
            row.sceneObject()->addComponent<Image>()->setColor(Color(0.2f, 0.25f, 0.3f, 1));
            add("Icon", row.sceneObject(), {0, 25}, {64, 64}).sceneObject()->addComponent<Image>()->setSprite(icon.get());
            TextLabel* label = add("Label", row.sceneObject(), {0, -45}, {90, 40}).sceneObject()->addComponent<TextLabel>();
            label->setFontSize(24);
            label->setText("Item " + std::to_string(i));
        }
        // The 301st graphic, on top of the list: the one thing that changes every frame.
        timer = add("Timer", canvas, {0, -800}, {200, 200}).sceneObject()->addComponent<Image>();
        timer->setImageType(ImageType::Filled);
        timer->setFillAmount(0.5f);
        for (int i = 0; i < 3; ++i) frameWithRendering();
    }

    void frame() {
        t += 0.01f;
        if (t > 1) t = 0;
        timer->setFillAmount(t);
        engine.tick(1.0 / 60.0);
    }
    void frameWithRendering() {
        frame();
        render.drawOnly();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void framePlain(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.frame();
}

void frameSubmitted(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.frameWithRendering();
    f.render.waitForDrawing();
    state.counters["draw_calls"] = f.render.lastStats().drawCalls;
}

void frameDrawn(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.frameWithRendering();
        f.render.waitForDrawing();
    }
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    Fixture& f = fixture();
    for (auto* b : {benchmark::RegisterBenchmark("render_frame_plain", framePlain),
                    benchmark::RegisterBenchmark("render_frame_submitted", frameSubmitted),
                    benchmark::RegisterBenchmark("render_frame_drawn", frameDrawn)}) {
        b->Unit(benchmark::kMicrosecond);
        b->MinTime(quick ? 0.3 : 2.0);
    }
    quarn::bench::runAll();

    f.frameWithRendering();
    f.render.waitForDrawing();
    const UiRenderer::Stats stats = f.render.lastStats();
    std::uint64_t allocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) {
            f.frameWithRendering();
            f.render.waitForDrawing();
        }
    });

    char figures[240];
    std::snprintf(figures, sizeof figures, "%d graphics, %d triangles in %d draw calls at 1080x1920", stats.graphics,
                  stats.triangles, stats.drawCalls);
    quarn::bench::printCountGoal("render_300_widget_draw_calls", stats.drawCalls, "<=", 20, figures);
    std::snprintf(figures, sizeof figures, "heap allocations in 100 frames drawn of the %d-graphic screen", stats.graphics);
    quarn::bench::printCountGoal("render_steady_frame_allocations", double(allocations), "<=", 0, figures);

    double plain = quarn::bench::nanosPerIteration("render_frame_plain");
    double submitted = quarn::bench::nanosPerIteration("render_frame_submitted");
    double drawn = quarn::bench::nanosPerIteration("render_frame_drawn");
    double prepare = 0;
    constexpr int kSamples = 50;
    for (int i = 0; i < kSamples; ++i) {
        f.render.waitForDrawing();  // the rasteriser's threads idle, so they do not compete for the CPU
        f.frameWithRendering();
        prepare += f.render.lastStats().prepareNanos;
    }
    f.render.waitForDrawing();
    prepare /= kSamples;
    if (plain > 0 && submitted > 0 && drawn > 0) {
        // The renderer's own CPU work (walk, transform, batch) for the screen against the whole frame without it.
        std::snprintf(figures, sizeof figures,
                      "%.1f us of the renderer's own work per frame vs %.1f us for the frame without drawing",
                      prepare / 1e3, plain / 1e3);
        quarn::bench::printGoal("render_own_work_vs_plain_frame", prepare / plain, "<=", 10.0, figures);
        // Everything, the software rasteriser's 2 million pixels included: it must fit a 60 fps frame (16.7 ms),
        // which is the target expressed against this run's frame without drawing.
        const double budget = 1e9 / 60.0;
        std::snprintf(figures, sizeof figures,
                      "%.0f us per frame drawn to the last pixel (%.0f us submitted without waiting) vs %.1f us "
                      "without drawing; target: a 60 fps frame",
                      drawn / 1e3, submitted / 1e3, plain / 1e3);
        quarn::bench::printGoal("render_drawn_frame_vs_plain_frame", drawn / plain, "<=", budget / plain, figures);
    }
    return 0;
}
