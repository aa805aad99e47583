// The UI's layout phase at rest against the same phase when everything changed. A tree of 1,000 UI objects
// (10 panels x 9 rows x 10 cells, every one with a UiRect and an image, all stretched to their parents) under a
// root overlay canvas. "All dirty" resizes the screen, so every rect is laid out again and every mesh rebuilt;
// "at rest" runs the same phase with nothing changed, which should cost only the queue and canvas checks.
//
// A resting screen: whole engine frames (the engine made from the UI module: input, event system, layout) over a
// canvas of image-and-button widgets with nothing moving, no input and the pointer resting over the screen.
// Goals: a frame of 50,000 such buttons against 50,000 plain virtual calls, and the per-widget cost at 50,000
// against 1,000. Both sizes live in one engine, one canvas switched on at a time, timed in alternating rounds.
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Module.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/script/UiModule.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace {

using namespace quarn::rt;

constexpr int kPanels = 10, kRows = 9, kCells = 10;
constexpr int kObjects = kPanels + kPanels * kRows + kPanels * kRows * kCells;  // 1,000

struct Fixture {
    Engine engine;
    UiService& ui = engine.service<UiService>();
    Canvas* canvas = nullptr;
    UiRect* someCell = nullptr;
    bool wide = false;

    static UiRect& add(SceneObject* parent, Vector2 aMin, Vector2 aMax, Vector2 sizeDelta) {
        SceneObject* o = SceneObject::create("node", parent);
        UiRect& r = UiRect::of(*o);
        r.setAnchorMin(aMin);
        r.setAnchorMax(aMax);
        r.setSizeDelta(sizeDelta);
        o->addComponent<Image>();
        return r;
    }

    Fixture() {
        canvas = SceneObject::create("canvas")->addComponent<Canvas>();
        for (int p = 0; p < kPanels; ++p) {
            float x0 = p / float(kPanels), x1 = (p + 1) / float(kPanels);
            UiRect& panel = add(canvas->sceneObject(), {x0, 0}, {x1, 1}, {-4, -4});
            for (int r = 0; r < kRows; ++r) {
                float y0 = r / float(kRows), y1 = (r + 1) / float(kRows);
                UiRect& row = add(panel.sceneObject(), {0, y0}, {1, y1}, {-2, -2});
                for (int c = 0; c < kCells; ++c) {
                    float c0 = c / float(kCells), c1 = (c + 1) / float(kCells);
                    UiRect& cell = add(row.sceneObject(), {c0, 0}, {c1, 1}, {-1, -1});
                    someCell = &cell;
                }
            }
        }
        // Lay out, build every mesh and grow every queue once.
        engine.tick(1.0 / 60.0);
        changeEverything();
        ui.updateLayout();
        changeEverything();
        ui.updateLayout();
    }

    void changeEverything() {
        wide = !wide;
        engine.settings().screenWidth = wide ? 1081 : 1080;
        engine.settings().screenHeight = wide ? 1921 : 1920;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void layoutAtRest(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.ui.updateLayout();
    state.counters["rects"] = f.ui.lastStats().rectsUpdated;
    state.counters["meshes"] = f.ui.lastStats().graphicsRebuilt;
}

void layoutAllDirty(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.changeEverything();
        f.ui.updateLayout();
    }
    state.counters["rects"] = f.ui.lastStats().rectsUpdated;
    state.counters["meshes"] = f.ui.lastStats().graphicsRebuilt;
}

// For scale: one cell resized, its own rect and mesh redone.
void layoutOneCellChanged(benchmark::State& state) {
    Fixture& f = fixture();
    float d = 0;
    for (auto _ : state) {
        d = d == 0 ? 1.0f : 0.0f;
        f.someCell->setSizeDelta({-1 - d, -1});
        f.ui.updateLayout();
    }
}

// --- the resting screen ----------------------------------------------------------------------------------------

constexpr int kFewButtons = 1000, kManyButtons = 50000;

struct RestingScreen {
    Engine engine{RuntimeSettings{}, resolveModules({&uiModule})};
    SceneObject* few = nullptr;
    SceneObject* many = nullptr;

    // A canvas filled by a grid of `count` buttons, each with its image as the target graphic.
    SceneObject* canvasOf(int count) {
        SceneObject* root = SceneObject::create("canvas");
        root->addComponent<Canvas>();
        const int columns = count <= kFewButtons ? 25 : 200;
        const int rows = (count + columns - 1) / columns;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = SceneObject::create("button", root);
            UiRect& r = UiRect::of(*o);
            const float c = float(i % columns), w = float(i / columns);
            r.setAnchorMin({c / columns, w / rows});
            r.setAnchorMax({(c + 1) / columns, (w + 1) / rows});
            r.setSizeDelta({-1, -1});
            o->addComponent<Image>();
            o->addComponent<Button>();
        }
        return root;
    }

    RestingScreen() {
        few = canvasOf(kFewButtons);
        many = canvasOf(kManyButtons);
        engine.service<InputService>().injectMouseMove({540.0f, 960.0f});
        show(few);
    }

    void show(SceneObject* canvas) {
        few->setActive(canvas == few);
        many->setActive(canvas == many);
        for (int i = 0; i < 5; ++i) engine.tick(1.0 / 60);  // first frames, layout, hover settle
    }
};

// The baseline of a frame: one plain virtual call per widget, over objects spread on the heap as widgets are.
struct PlainWidget {
    virtual ~PlainWidget() = default;
    virtual void frame() { ++frames; }
    unsigned frames = 0;
};

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <class Fn>
double nanosPer(int repeats, Fn&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / repeats;
}

void restingScreenGoals(bool quick) {
    RestingScreen screen;
    std::vector<std::unique_ptr<PlainWidget>> plain;
    for (int i = 0; i < kManyButtons; ++i) plain.push_back(std::make_unique<PlainWidget>());
    const int rounds = quick ? 7 : 21;
    constexpr int kFrames = 20;
    std::vector<double> fewFrames, manyFrames, plainCalls;
    for (int r = 0; r < rounds; ++r) {
        screen.show(screen.few);
        fewFrames.push_back(nanosPer(kFrames, [&] { screen.engine.tick(1.0 / 60); }));
        screen.show(screen.many);
        manyFrames.push_back(nanosPer(kFrames, [&] { screen.engine.tick(1.0 / 60); }));
        plainCalls.push_back(nanosPer(kFrames, [&] {
            for (auto& w : plain) w->frame();
            benchmark::ClobberMemory();
        }));
    }
    const double few = median(fewFrames), many = median(manyFrames), calls = median(plainCalls);
    char figures[240];
    std::snprintf(figures, sizeof figures,
                  "%.1f us per frame of %d resting buttons vs %.1f us for as many plain virtual calls; median of %d "
                  "alternating rounds of %d frames",
                  many / 1e3, kManyButtons, calls / 1e3, rounds, kFrames);
    quarn::bench::printGoal("ui_resting_50000_buttons_vs_virtual_calls", many / calls, "<=", 1.0, figures);
    const double perFew = few / kFewButtons, perMany = many / kManyButtons;
    std::snprintf(figures, sizeof figures,
                  "%.2f ns vs %.2f ns per button and frame (%.1f us at %d, %.1f us at %d)", perMany, perFew,
                  many / 1e3, kManyButtons, few / 1e3, kFewButtons);
    quarn::bench::printGoal("ui_resting_per_button_50000_vs_1000", perMany / perFew, "<=", 1.1, figures);
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    Fixture& f = fixture();
    for (auto* b : {benchmark::RegisterBenchmark("ui_layout_at_rest", layoutAtRest),
                    benchmark::RegisterBenchmark("ui_layout_all_dirty", layoutAllDirty),
                    benchmark::RegisterBenchmark("ui_layout_one_cell_changed", layoutOneCellChanged)}) {
        b->Unit(benchmark::kMicrosecond);
        b->MinTime(quick ? 0.2 : 2.0);
    }
    quarn::bench::runAll();

    f.ui.updateLayout();
    std::uint64_t restAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) f.ui.updateLayout();
    });
    std::uint64_t dirtyAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 10; ++i) {
            f.changeEverything();
            f.ui.updateLayout();
        }
    });
    char figures[200];
    std::snprintf(figures, sizeof figures, "heap allocations in 100 layout passes of a %d-object tree at rest",
                  kObjects);
    quarn::bench::printCountGoal("ui_layout_at_rest_allocations", double(restAllocations), "<=", 0, figures);
    std::snprintf(figures, sizeof figures, "heap allocations in 10 passes that re-lay and rebuild all %d objects",
                  kObjects);
    quarn::bench::printCountGoal("ui_layout_all_dirty_allocations", double(dirtyAllocations), "<=", 0, figures);

    double rest = quarn::bench::nanosPerIteration("ui_layout_at_rest");
    double dirty = quarn::bench::nanosPerIteration("ui_layout_all_dirty");
    double one = quarn::bench::nanosPerIteration("ui_layout_one_cell_changed");
    if (rest > 0.0 && dirty > 0.0) {
        // At rest the pass must cost less than laying out 1% of the tree (10 of its 1,000 objects) again.
        std::snprintf(figures, sizeof figures,
                      "ratio %.5f: %.3f us at rest vs %.1f us with all %d rects and meshes redone; one cell: %.3f us",
                      rest / dirty, rest / 1e3, dirty / 1e3, kObjects, one / 1e3);
        quarn::bench::printGoal("ui_layout_at_rest_vs_all_dirty", rest / dirty, "<=", 0.01, figures);
    }
    restingScreenGoals(quick);
    return 0;
}
