// The UI's layout phase at rest against the same phase when everything changed. A tree of 1,000 UI objects
// (10 panels x 9 rows x 10 cells, every one with a UiRect and an image, all stretched to their parents) under a
// root overlay canvas. "All dirty" resizes the screen, so every rect is laid out again and every mesh rebuilt;
// "at rest" runs the same phase with nothing changed, which should cost only the queue and canvas checks.
//
// Screen-space followers: 200 bars, each a FilledBarFollowHelper following one of 200 3D targets seen by a turned,
// swaying perspective camera, on an overlay, a camera and a world-space canvas. One frame's follower work (the 200
// update hooks, called as the engine calls them) is set against the best plain code for the same 200 rect updates: a
// loop over raw pointers that projects each target and places its bar, with the canvas's inverse placement and plane
// worked out once per frame. Both move the camera first, so that every bar moves. The follower scene sits under an
// inactive root while the layout benchmarks run, so they see only their own tree. A radar chart's frames (its mesh
// is rebuilt every frame) are counted for allocations only.
//
// Layout groups: a second tree of 1,001 rects in nested layout groups (a column of 10 rows of 9 columns of 10 leaves) is
// measured at rest against one leaf's preferred height changing, which lays out the groups above it again.
//
// A resting screen: whole engine frames (the engine made from the UI module: input, event system, layout) over a
// canvas of image-and-button widgets with nothing moving, no input and the pointer resting over the screen.
// Goals: a frame of 50,000 such buttons against 50,000 plain virtual calls, and the per-widget cost at 50,000
// against 1,000. Both sizes live in one engine, one canvas switched on at a time, timed in alternating rounds.
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Module.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/script/UiModule.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "layer/ui/chart/FilledBarFollowHelper.h"
#include "layer/ui/chart/RadarChart.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/HorizontalLayoutGroup.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/VerticalLayoutGroup.h"

namespace {

using namespace quarn::rt;
using quarn::FilledBarFollowHelper;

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

constexpr int kGroupRows = 10, kGroupColumns = 9, kGroupLeaves = 10;
constexpr int kGroupObjects = 1 + kGroupRows + kGroupRows * kGroupColumns + kGroupRows * kGroupColumns * kGroupLeaves;

// In the first fixture's engine (one engine is current at a time), under a root rect of its own that the
// screen does not size, so the first tree's figures stay as they were.
struct GroupFixture {
    Engine& engine = fixture().engine;
    UiService& ui = engine.service<UiService>();
    LayoutElement* leaf = nullptr;
    bool tall = false;

    GroupFixture() {
        SceneObject* root = SceneObject::create("column");
        UiRect::of(*root).setSizeDelta({1080, 1920});
        root->addComponent<VerticalLayoutGroup>()->setSpacing(2);
        for (int r = 0; r < kGroupRows; ++r) {
            SceneObject* row = SceneObject::create("row", root);
            UiRect::of(*row);
            row->addComponent<HorizontalLayoutGroup>()->setPaddingLeft(4);
            for (int c = 0; c < kGroupColumns; ++c) {
                SceneObject* column = SceneObject::create("column", row);
                UiRect::of(*column);
                auto* g = column->addComponent<VerticalLayoutGroup>();
                g->setChildForceExpandHeight(false);
                g->setSpacing(1);
                for (int l = 0; l < kGroupLeaves; ++l) {
                    SceneObject* o = SceneObject::create("leaf", column);
                    UiRect::of(*o);
                    leaf = o->addComponent<LayoutElement>();
                    leaf->setPreferredHeight(12);
                    leaf->setMinWidth(8);
                }
            }
        }
        // Lay out and grow every queue once, then change a leaf both ways.
        engine.tick(1.0 / 60.0);
        for (int i = 0; i < 4; ++i) changeOneLeaf();
    }

    void changeOneLeaf() {
        tall = !tall;
        leaf->setPreferredHeight(tall ? 13.5f : 12.0f);
        ui.updateLayout();
    }
};

GroupFixture& groupFixture() {
    static GroupFixture f;
    return f;
}

void groupsAtRest(benchmark::State& state) {
    GroupFixture& f = groupFixture();
    for (auto _ : state) f.ui.updateLayout();
    state.counters["layouts"] = f.ui.lastStats().layoutsApplied;
}

void groupsOneChildChanged(benchmark::State& state) {
    GroupFixture& f = groupFixture();
    for (auto _ : state) f.changeOneLeaf();
    state.counters["layouts"] = f.ui.lastStats().layoutsApplied;
    state.counters["rects"] = f.ui.lastStats().rectsUpdated;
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

// --- rect setters, one call at a time ---------------------------------------------------------------------------

// In the first fixture's engine under a root rect of its own: a rect nobody listens to (no graphic, no children, no
// layout group above) and one with an image, each resized and moved with the value changing on every call, as a
// script moving many objects does. Printed for information; the layout phase that follows is not timed.
struct SetterScene {
    UiRect* bare = nullptr;
    UiRect* imaged = nullptr;
    SetterScene() {
        fixture();
        SceneObject* root = SceneObject::create("setters");
        UiRect::of(*root).setSizeDelta({400, 300});
        bare = &UiRect::of(*SceneObject::create("bare", root));
        bare->setSizeDelta({40, 30});
        imaged = &Fixture::add(root, {0, 0}, {1, 1}, {-10, -10});
        fixture().engine.tick(1.0 / 60.0);
    }
};

SetterScene& setterScene() {
    static SetterScene s;
    return s;
}

constexpr int kSetterCalls = 1000;

void rectSetSizeDelta(benchmark::State& state, bool imaged) {
    UiRect& r = imaged ? *setterScene().imaged : *setterScene().bare;
    for (auto _ : state) {
        for (int i = 0; i < kSetterCalls; ++i) r.setSizeDelta((i & 1) ? Vector2(30, 40) : Vector2(50, 20));
    }
    state.SetItemsProcessed(state.iterations() * kSetterCalls);
}

void rectSetAnchoredPosition(benchmark::State& state, bool imaged) {
    UiRect& r = imaged ? *setterScene().imaged : *setterScene().bare;
    for (auto _ : state) {
        for (int i = 0; i < kSetterCalls; ++i) r.setAnchoredPosition((i & 1) ? Vector2(3, 4) : Vector2(-5, 2));
    }
    state.SetItemsProcessed(state.iterations() * kSetterCalls);
}

// --- screen-space followers -------------------------------------------------------------------------------------

constexpr int kFollowers = 200;
constexpr int kModes = 3;
const char* const kModeNames[kModes] = {"overlay", "camera", "world"};

struct FollowerScene {
    struct Mode {
        Canvas* canvas = nullptr;
        std::vector<FilledBarFollowHelper*> followers;
        std::vector<SceneObject*> bars;
    };

    SceneObject* root = nullptr;
    Camera* camera = nullptr;
    std::vector<SceneObject*> targets;
    Mode modes[kModes];
    Vector2 offset{0.0f, 40.0f};
    float step = 0.01f;

    FollowerScene() {
        root = SceneObject::create("followers");
        root->setActive(false);
        SceneObject* eye = SceneObject::create("camera", root);
        eye->setPosition({0.0f, 1.5f, -20.0f});
        eye->setEulerAngles({4.0f, 8.0f, 0.0f});
        camera = eye->addComponent<Camera>();
        camera->setMainCamera(true);
        for (int i = 0; i < kFollowers; ++i) {
            SceneObject* t = SceneObject::create("unit", root);
            t->setPosition({-8.0f + 16.0f * float(i % 20) / 19.0f, -12.0f + 24.0f * float(i / 20) / 9.0f,
                            30.0f + float(i % 7) * 5.0f});
            targets.push_back(t);
        }
        const CanvasRenderMode kinds[kModes] = {CanvasRenderMode::ScreenSpaceOverlay,
                                                CanvasRenderMode::ScreenSpaceCamera, CanvasRenderMode::WorldSpace};
        for (int m = 0; m < kModes; ++m) {
            SceneObject* c = SceneObject::create(kModeNames[m], root);
            Mode& mode = modes[m];
            mode.canvas = c->addComponent<Canvas>();
            mode.canvas->setWorldCamera(camera);
            mode.canvas->setPlaneDistance(10.0f);
            mode.canvas->setRenderMode(kinds[m]);
            if (kinds[m] == CanvasRenderMode::WorldSpace) {
                c->setPosition({0.0f, 0.0f, 40.0f});
                c->setEulerAngles({0.0f, 15.0f, 0.0f});
                c->setLocalScale({0.02f, 0.02f, 0.02f});
            }
            UiRect::of(*c);
            for (int i = 0; i < kFollowers; ++i) {
                SceneObject* bar = SceneObject::create("bar", c);
                UiRect::of(*bar).setSizeDelta({80.0f, 12.0f});
                bar->addComponent<Image>();
                auto* f = bar->addComponent<FilledBarFollowHelper>();
                f->rect = bar->getComponent<UiRect>();
                f->target = targets[static_cast<std::size_t>(i)];
                f->targetCamera = camera;
                f->canvas = mode.canvas;
                f->offset = offset;
                mode.followers.push_back(f);
                mode.bars.push_back(bar);
            }
        }
    }

    void setActive(bool active) { root->setActive(active); }

    // The camera sways a little each frame, so every bar really moves (and the camera canvas with the camera).
    void moveCamera() {
        step = -step;
        SceneObject& eye = camera->owner();
        eye.setPosition(eye.position() + Vector3(step, 0.5f * step, 0.0f));
    }

    void followersFrame(int m) {
        for (FilledBarFollowHelper* f : modes[m].followers) f->onUpdate();
    }

    // The plain code: raw pointers, the canvas's inverse placement and plane hoisted out of the loop.
    void plainFrame(int m) {
        Mode& mode = modes[m];
        SceneObject& co = mode.canvas->owner();
        if (m == 0) {
            const Matrix4x4 toCanvas = co.worldToLocalMatrix();
            for (int i = 0; i < kFollowers; ++i) {
                const Vector3 s = camera->worldToScreenPoint(targets[std::size_t(i)]->position());
                mode.bars[std::size_t(i)]->setLocalPosition(
                    toCanvas.multiplyPoint3x4(Vector3(s.x + offset.x, s.y + offset.y, 0.0f)));
            }
            return;
        }
        mode.canvas->refreshPlacement();  // a camera canvas follows its camera
        const Matrix4x4 toCanvas = co.worldToLocalMatrix();
        const Vector3 normal = co.rotation() * Vector3::back();
        const Vector3 origin = co.position();
        for (int i = 0; i < kFollowers; ++i) {
            const Vector3 s = camera->worldToScreenPoint(targets[std::size_t(i)]->position());
            const Ray ray = camera->screenPointToRay(Vector2(s.x, s.y));
            Vector2 local;
            const float denom = Vector3::dot(ray.direction, normal);
            if (std::fabs(denom) >= 1e-6f) {
                const float t = Vector3::dot(origin - ray.origin, normal) / denom;
                if (t >= 0.0f) local = toCanvas.multiplyPoint3x4(ray.getPoint(t)).toVector2();
            }
            mode.bars[std::size_t(i)]->setLocalPosition(Vector3(local.x + offset.x, local.y + offset.y, 0.0f));
        }
    }
};

// A six-axis radar chart on its own overlay canvas; it rebuilds its mesh every frame.
struct ChartScene {
    SceneObject* root = nullptr;
    quarn::RadarChart* chart = nullptr;

    ChartScene() {
        root = SceneObject::create("chart");
        root->setActive(false);
        SceneObject* c = SceneObject::create("canvas", root);
        c->addComponent<Canvas>();
        SceneObject* o = SceneObject::create("stats", c);
        chart = o->addComponent<quarn::RadarChart>();
        chart->pointCount = 6;
        chart->initPoint();
        chart->setRadarData(1.0f, 0.5f, 0.25f, 1.0f, 0.125f, 0.75f);
    }
};

FollowerScene& followerScene() {
    fixture();  // the one engine, made first
    static FollowerScene s;
    return s;
}

void followersFrame(benchmark::State& state, int m) {
    FollowerScene& s = followerScene();
    s.setActive(true);
    for (auto _ : state) {
        s.moveCamera();
        s.followersFrame(m);
    }
    s.setActive(false);
}

void plainFrame(benchmark::State& state, int m) {
    FollowerScene& s = followerScene();
    s.setActive(true);
    for (auto _ : state) {
        s.moveCamera();
        s.plainFrame(m);
    }
    s.setActive(false);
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
                  "%.0f ns per frame of %d resting buttons vs %.1f us for as many plain virtual calls; median of %d "
                  "alternating rounds of %d frames",
                  many, kManyButtons, calls / 1e3, rounds, kFrames);
    quarn::bench::printGoal("ui_resting_50000_buttons_vs_virtual_calls", many / calls, "<=", 1.0, figures);
    const double perFew = few / kFewButtons, perMany = many / kManyButtons;
    std::snprintf(figures, sizeof figures,
                  "%.4f ns vs %.4f ns per button and frame (%.0f ns at %d, %.0f ns at %d)", perMany, perFew, many,
                  kManyButtons, few, kFewButtons);
    quarn::bench::printGoal("ui_resting_per_button_50000_vs_1000", perMany / perFew, "<=", 1.1, figures);
    screen.show(screen.many);
    const std::uint64_t allocations = quarn::bench::countAllocations([&] {
        for (int f = 0; f < 100; ++f) screen.engine.tick(1.0 / 60);
    });
    std::snprintf(figures, sizeof figures, "heap allocations in 100 frames of %d resting buttons", kManyButtons);
    quarn::bench::printCountGoal("ui_resting_frame_allocations", double(allocations), "<=", 0, figures);
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    Fixture& f = fixture();
    FollowerScene& followers = followerScene();
    GroupFixture& g = groupFixture();
    std::vector<benchmark::internal::Benchmark*> all = {
        benchmark::RegisterBenchmark("ui_layout_at_rest", layoutAtRest),
        benchmark::RegisterBenchmark("ui_layout_all_dirty", layoutAllDirty),
        benchmark::RegisterBenchmark("ui_layout_one_cell_changed", layoutOneCellChanged),
        benchmark::RegisterBenchmark("ui_layout_groups_at_rest", groupsAtRest),
        benchmark::RegisterBenchmark("ui_layout_groups_one_child_changed", groupsOneChildChanged)};
    for (int m = 0; m < kModes; ++m) {
        all.push_back(benchmark::RegisterBenchmark((std::string("followers_") + kModeNames[m]).c_str(), followersFrame, m));
        all.push_back(benchmark::RegisterBenchmark((std::string("plain_rects_") + kModeNames[m]).c_str(), plainFrame, m));
    }
    for (auto* b : all) {
        b->Unit(benchmark::kMicrosecond);
        b->MinTime(quick ? 0.2 : 2.0);
    }
    setterScene();
    for (bool imaged : {false, true}) {
        const std::string kind = imaged ? "_image_1k" : "_bare_1k";
        benchmark::RegisterBenchmark(("rect_set_size_delta" + kind).c_str(), rectSetSizeDelta, imaged)
            ->MinTime(quick ? 0.1 : 0.5);
        benchmark::RegisterBenchmark(("rect_set_anchored_position" + kind).c_str(), rectSetAnchoredPosition, imaged)
            ->MinTime(quick ? 0.1 : 0.5);
    }
    quarn::bench::runAll();
    f.ui.updateLayout();  // what the setters left queued
    for (const char* name : {"rect_set_size_delta_bare_1k", "rect_set_anchored_position_bare_1k",
                             "rect_set_size_delta_image_1k", "rect_set_anchored_position_image_1k"}) {
        std::printf("information: %s: %.2f ns per call\n", name, quarn::bench::nanosPerIteration(name) / kSetterCalls);
    }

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

    // Whole frames with all 600 followers running and the camera moving: the steady state allocates nothing.
    followers.setActive(true);
    for (int i = 0; i < 3; ++i) {
        followers.moveCamera();
        f.engine.tick(1.0 / 60.0);
    }
    std::uint64_t followAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) {
            followers.moveCamera();
            f.engine.tick(1.0 / 60.0);
        }
    });
    followers.setActive(false);
    std::snprintf(figures, sizeof figures,
                  "heap allocations in 100 frames with %d followers in each of the 3 canvas modes", kFollowers);
    quarn::bench::printCountGoal("followers_frame_allocations", double(followAllocations), "<=", 0, figures);

    ChartScene chart;
    chart.root->setActive(true);
    for (int i = 0; i < 3; ++i) f.engine.tick(1.0 / 60.0);
    const std::uint64_t rebuildsBefore = chart.chart->rebuildCount();
    std::uint64_t chartAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) f.engine.tick(1.0 / 60.0);
    });
    std::snprintf(figures, sizeof figures, "heap allocations in 100 frames of a six-axis radar chart (%llu rebuilds)",
                  static_cast<unsigned long long>(chart.chart->rebuildCount() - rebuildsBefore));
    quarn::bench::printCountGoal("radar_chart_frame_allocations", double(chartAllocations), "<=", 0, figures);
    chart.root->setActive(false);
    for (int m = 0; m < kModes; ++m) {
        const double follow = quarn::bench::nanosPerIteration(std::string("followers_") + kModeNames[m]);
        const double plain = quarn::bench::nanosPerIteration(std::string("plain_rects_") + kModeNames[m]);
        if (follow <= 0.0 || plain <= 0.0) continue;
        std::snprintf(figures, sizeof figures, "%.2f us for %d followers vs %.2f us for %d plain rect updates",
                      follow / 1e3, kFollowers, plain / 1e3, kFollowers);
        quarn::bench::printGoal(std::string("followers_") + kModeNames[m] + "_vs_plain_rects", follow / plain, "<=",
                                2.0, figures);
    }
    g.ui.updateLayout();
    std::uint64_t groupRestAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) g.ui.updateLayout();
    });
    std::uint64_t groupChangeAllocations = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) g.changeOneLeaf();
    });
    std::snprintf(figures, sizeof figures, "heap allocations in 100 layout passes of %d rects in layout groups at rest",
                  kGroupObjects);
    quarn::bench::printCountGoal("ui_layout_groups_at_rest_allocations", double(groupRestAllocations), "<=", 0,
                                 figures);
    std::snprintf(figures, sizeof figures,
                  "heap allocations in 100 passes, each after one of %d rects in layout groups changed", kGroupObjects);
    quarn::bench::printCountGoal("ui_layout_groups_one_child_changed_allocations", double(groupChangeAllocations),
                                 "<=", 0, figures);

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
    double groupRest = quarn::bench::nanosPerIteration("ui_layout_groups_at_rest");
    double groupChange = quarn::bench::nanosPerIteration("ui_layout_groups_one_child_changed");
    if (groupRest > 0.0 && groupChange > 0.0) {
        std::snprintf(figures, sizeof figures,
                      "%.3f us at rest vs %.1f us after one of %d rects in nested layout groups changed",
                      groupRest / 1e3, groupChange / 1e3, kGroupObjects);
        quarn::bench::printGoal("ui_layout_groups_at_rest_vs_one_child_changed", groupRest / groupChange, "<=", 0.01,
                                figures);
    }
    restingScreenGoals(quick);
    return 0;
}
