// The scroll lists per frame.
//
// Curve list: a CurveScrollRect of 200 rows (each with an image, a button and a text label) at rest against the
// same list while it scrolls (the content moves every frame, so the curve is laid out again: 200 rows placed
// and scaled, 200 label colours set). The goal compares the list's own frame step (its update hook), where the
// layout pass is skipped at rest and only the settle step remains; the whole engine frame (which also rebuilds
// the 200 label meshes while scrolling, and runs every row button's per-frame work either way) is measured and
// printed beside it.
//
// Recycling list: an EndlessScrollView-driven grid (3 columns, a pool of cells recycled as in the example game)
// scrolled 7 units a frame for 600 frames, with 1,000 and with 1,000,000 entries. Nothing per frame depends on
// the number of entries, so the two must cost the same per frame. The goal is measured on one list whose entry
// count is switched between the rounds, 1,000 and 1,000,000 alternating, so both see the same objects.
//
// Variable-height recycled list: see RecycledListBench.cpp.
//
// Picker wheel: a UIControlScrollFlow of 30 number items at rest against the same wheel turning (a long glide
// of 5 units a frame: every item moved, placed, scaled and coloured, the ring wrapped and renumbered each
// frame). The goal compares the wheel's own frame work (its update and late-update hooks); at rest nothing it
// reads changes, so the renumbering is skipped after one comparison. The whole engine frame (which also rebuilds
// the 30 label meshes while turning) is printed beside it, and so is the resting wheel whose Items a script holds
// (its in-place changes are looked for in every step, one table read per item).
#include "bench/support/BenchSupport.h"
#include "bench/bench_scroll/RecycledListBench.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "layer/ui/scroll/CurveScrollRect.h"
#include "layer/ui/scroll/EndlessScrollView.h"
#include "layer/ui/scroll/ItemBase.h"
#include "layer/ui/scroll/UIControlScrollFlow.h"
#include "layer/ui/scroll/UIControlScrollFlowItem.h"
#include "layer/ui/scroll/UiScrollModule.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/controls/ScrollView.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"
#include "tests/layer/ui_scroll/RecyclingDriver.h"

namespace {

using namespace quarn;
using rt::Vector2;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRows = 200;
constexpr int kScrollFrames = 600;

rt::UiRect& box(rt::SceneObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                Vector2 size, Vector2 at) {
    rt::SceneObject* o = rt::SceneObject::create(name, &parent);
    rt::UiRect& r = rt::UiRect::of(*o);
    r.setAnchorMin(anchorMin);
    r.setAnchorMax(anchorMax);
    r.setPivot(pivot);
    r.setSizeDelta(size);
    r.setAnchoredPosition(at);
    return r;
}

// --- curve list -------------------------------------------------------------------------------------------------

struct CurveFixture {
    rt::Engine engine;
    CurveScrollRect* list = nullptr;
    rt::UiRect* content = nullptr;
    int step = 0;

    CurveFixture() {
        engine.service<rt::UiService>();
        engine.service<rt::EventSystem>();
        rt::SceneObject& canvas = *rt::SceneObject::create("canvas");
        canvas.addComponent<rt::Canvas>();
        rt::UiRect& view = box(canvas, "list", {0, 0}, {0, 0}, {0, 0}, {400, 700}, {100, 100});
        view.owner().addComponent<rt::Image>();
        content = &box(view.owner(), "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        list = view.owner().addComponent<CurveScrollRect>();
        list->setContent(content);
        list->setHorizontal(false);
        for (int i = 0; i < kRows; ++i) {
            rt::UiRect& row = box(content->owner(), "row", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {400, 100}, {0, 0});
            row.owner().addComponent<rt::Image>();
            row.owner().addComponent<rt::Button>();
            rt::UiRect& label = box(row.owner(), "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            auto* text = label.owner().addComponent<rt::TextLabel>();
            text->setText("row " + std::to_string(i + 1));
            text->setRaycastTarget(false);
            box(row.owner(), "line", {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 0});
        }
        list->initItemList(kRows);
        for (int i = 0; i < 5; ++i) engine.tick(kFrame);
        // Warm up the scrolling path once, so that glyph textures and mesh buffers have grown.
        startScrolling();
        for (int i = 0; i < 60; ++i) scrollFrame();
        rest();
    }

    // A press that may begin a drag: the list neither glides nor settles while the content is moved.
    void startScrolling() {
        rt::PointerEvent e;
        list->onInitializePotentialDrag(e);
    }
    void scrollFrame() {
        step = (step + 1) % 400;
        content->setAnchoredPosition({0, 100.0f + 2.5f * float(step < 200 ? step : 400 - step)});
        engine.tick(kFrame);
    }
    // Ends the drag and lets the list settle on a row.
    void rest() {
        rt::PointerEvent e;
        list->onEndDrag(e);
        for (int i = 0; i < 200; ++i) engine.tick(kFrame);
    }
};

void curveAtRest(benchmark::State& state) {
    CurveFixture f;
    const auto passes = f.list->layoutPassCount();
    for (auto _ : state) f.engine.tick(kFrame);
    if (f.list->layoutPassCount() != passes) state.SkipWithError("the resting list was laid out again");
}

void curveScrolling(benchmark::State& state) {
    CurveFixture f;
    f.startScrolling();
    const auto passes = f.list->layoutPassCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        f.scrollFrame();
        ++frames;
    }
    if (f.list->layoutPassCount() - passes != std::uint64_t(frames)) state.SkipWithError("a frame skipped the layout");
}

// The widget's own frame step, without the rest of the engine frame.
void curveStepAtRest(benchmark::State& state) {
    CurveFixture f;
    for (auto _ : state) f.list->onUpdate();
}

void curveStepScrolling(benchmark::State& state) {
    CurveFixture f;
    f.startScrolling();
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 400;
        f.content->setAnchoredPosition({0, 100.0f + 2.5f * float(step < 200 ? step : 400 - step)});
        f.list->onUpdate();
    }
}

// --- recycling list ---------------------------------------------------------------------------------------------

struct EndlessFixture {
    rt::Engine engine;
    rt::UiRect* content = nullptr;
    rt::ScrollView* scroll = nullptr;
    EndlessScrollView* view = nullptr;
    std::unique_ptr<test::RecyclingDriver> driver;
    float y = 0;
    float direction = 1;

    explicit EndlessFixture(int entries) {
        engine.service<rt::UiService>();
        engine.service<rt::EventSystem>();
        rt::SceneObject& canvas = *rt::SceneObject::create("canvas");
        canvas.addComponent<rt::Canvas>();
        rt::UiRect& viewport = box(canvas, "list", {0, 0}, {0, 0}, {0, 0}, {300, 660}, {100, 100});
        viewport.owner().addComponent<rt::Image>();
        content = &box(viewport.owner(), "content", {0, 1}, {0, 1}, {0, 1}, {300, 0}, {0, 0});
        scroll = viewport.owner().addComponent<rt::ScrollView>();
        scroll->setContent(content);
        scroll->setHorizontal(false);
        view = content->owner().addComponent<EndlessScrollView>();
        view->cellSize = {90, 100};
        view->spacingSize = {10, 10};
        view->columnCount = 3;
        view->viewportScroll = scroll;

        rt::UiRect& cell = box(canvas, "cell", {0, 1}, {0, 1}, {0, 0}, {90, 100}, {0, 0});
        cell.owner().addComponent<rt::Image>();
        cell.owner().addComponent<ItemBase>();
        rt::UiRect& label = box(cell.owner(), "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label.owner().addComponent<rt::TextLabel>()->setRaycastTarget(false);
        cell.owner().setActive(false);
        view->itemPrefab = &cell.owner();
        driver = std::make_unique<test::RecyclingDriver>(*view, cell.owner(), entries);
        engine.tick(kFrame);
        // One run each way first, so that every glyph and buffer the runs need exists.
        run();
        run();
    }

    void setEntries(int entries) {
        content->setAnchoredPosition({0, 0});
        y = 0;
        direction = 1;
        driver->setEntryCount(entries);
        engine.tick(kFrame);
    }

    // 600 frames at 7 units a frame, down the list and, the next time, back up.
    void run() {
        for (int i = 0; i < kScrollFrames; ++i) {
            y += 7.0f * direction;
            content->setAnchoredPosition({0, y});
            engine.tick(kFrame);
            driver->update();
        }
        direction = -direction;
    }
};

void endlessRun(benchmark::State& state, int entries) {
    EndlessFixture f(entries);
    for (auto _ : state) f.run();
    state.counters["pool"] = f.view->maxCount;
}

// --- picker wheel -----------------------------------------------------------------------------------------------

constexpr int kWheelItems = 30;

struct WheelFixture {
    rt::Engine engine;
    UIControlScrollFlow* wheel = nullptr;
    lua_State* L = nullptr;
    std::unique_ptr<rt::LuaState> lua;

    WheelFixture() {
        engine.service<rt::UiService>();
        engine.service<rt::EventSystem>();
        rt::SceneObject& canvas = *rt::SceneObject::create("canvas");
        canvas.addComponent<rt::Canvas>();
        rt::UiRect& w = box(canvas, "select_ones_place", {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 900}, {540, 960});
        w.owner().addComponent<rt::Image>();
        wheel = w.owner().addComponent<UIControlScrollFlow>();
        rt::UiRect& t = box(canvas, "digit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
        t.owner().addComponent<UIControlScrollFlowItem>();
        auto* label = t.owner().addComponent<rt::TextLabel>();
        label->setRaycastTarget(false);
        label->setFontSize(48);
        t.owner().setActive(false);
        wheel->itemParent = &w;
        wheel->itemTemplate = &t.owner();
        wheel->itemCount = kWheelItems;
        wheel->startValue = -15;
        wheel->width = 900.0f;
        wheel->positionCurve = rt::KeyframeCurve::linear(-0.2f, -0.65f, 1.2f, 0.75f);
        wheel->init(472);
        for (int i = 0; i < 5; ++i) engine.tick(kFrame);
        // Warm up the turning path once, so that glyph textures and mesh buffers have grown.
        startTurning();
        for (int i = 0; i < 600; ++i) engine.tick(kFrame);
        rest();
    }
    ~WheelFixture() {
        lua.reset();
        if (L) lua_close(L);
    }

    // A glide long enough never to end here: 1/60 × 15 × 20 = 5 units a frame.
    void startTurning() {
        wheel->glideSpeed = 15;
        wheel->animToEnd(1000000000);
    }
    void rest() {
        wheel->gliding = false;
        for (int i = 0; i < 5; ++i) engine.tick(kFrame);
    }
    void frameSteps() {
        wheel->onUpdate();
        wheel->onLateUpdate();
    }
    // A script that has read the wheel's Items and keeps the table.
    void holdItemsInScript() {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(rt::registryFor({&layerUiScrollModule}));
        lua->pushObject(wheel);
        lua_setglobal(L, "wheel");
        lua->runChunk("held = wheel.Items", "=bench");
    }
};

void wheelStepAtRest(benchmark::State& state) {
    WheelFixture f;
    const auto passes = f.wheel->renumberCount();
    for (auto _ : state) f.frameSteps();
    if (f.wheel->renumberCount() != passes) state.SkipWithError("the resting wheel was renumbered again");
}

void wheelStepTurning(benchmark::State& state) {
    WheelFixture f;
    f.startTurning();
    const int moves = f.wheel->stepCount;
    std::int64_t frames = 0;
    for (auto _ : state) {
        f.frameSteps();
        ++frames;
    }
    if (f.wheel->stepCount - moves != frames) state.SkipWithError("a frame did not turn the wheel");
}

void wheelStepAtRestHeldByScript(benchmark::State& state) {
    WheelFixture f;
    f.holdItemsInScript();
    for (auto _ : state) f.frameSteps();
}

void wheelFrameAtRest(benchmark::State& state) {
    WheelFixture f;
    for (auto _ : state) f.engine.tick(kFrame);
}

void wheelFrameTurning(benchmark::State& state) {
    WheelFixture f;
    f.startTurning();
    for (auto _ : state) f.engine.tick(kFrame);
}

struct Figures {
    double perFrame1k = 0, perFrame1m = 0;
};

// Alternating rounds on one list; the median per-frame time of each entry count.
Figures endlessRounds(int rounds) {
    EndlessFixture f(1000);
    std::vector<double> small, large;
    for (int r = 0; r < rounds; ++r) {
        for (int entries : {1000, 1000000}) {
            f.setEntries(entries);
            f.run();  // down and back up, so both counts cover the same ground
            const auto t0 = std::chrono::steady_clock::now();
            f.run();
            f.run();
            const auto t1 = std::chrono::steady_clock::now();
            const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (2.0 * kScrollFrames);
            (entries == 1000 ? small : large).push_back(ns);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(small), median(large)};
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    const double minTime = quick ? 0.2 : 1.0;
    for (auto* b : {benchmark::RegisterBenchmark("curve_frame_at_rest", curveAtRest),
                    benchmark::RegisterBenchmark("curve_frame_scrolling", curveScrolling),
                    benchmark::RegisterBenchmark("curve_step_at_rest", curveStepAtRest),
                    benchmark::RegisterBenchmark("curve_step_scrolling", curveStepScrolling)}) {
        b->Unit(benchmark::kMicrosecond)->MinTime(minTime);
    }
    for (auto* b : {benchmark::RegisterBenchmark("wheel_step_at_rest", wheelStepAtRest),
                    benchmark::RegisterBenchmark("wheel_step_turning", wheelStepTurning),
                    benchmark::RegisterBenchmark("wheel_step_at_rest_items_held_by_script", wheelStepAtRestHeldByScript),
                    benchmark::RegisterBenchmark("wheel_frame_at_rest", wheelFrameAtRest),
                    benchmark::RegisterBenchmark("wheel_frame_turning", wheelFrameTurning)}) {
        b->Unit(benchmark::kMicrosecond)->MinTime(minTime);
    }
    for (auto* b : {benchmark::RegisterBenchmark("endless_1k_600_frames", endlessRun, 1000),
                    benchmark::RegisterBenchmark("endless_1m_600_frames", endlessRun, 1000000)}) {
        b->Unit(benchmark::kMillisecond)->MinTime(minTime);
    }
    quarn::bench::runAll();

    char figures[400];
    // Heap allocations of the steady state.
    {
        CurveFixture f;
        const std::uint64_t rest = quarn::bench::countAllocations([&] {
            for (int i = 0; i < 100; ++i) f.engine.tick(kFrame);
        });
        f.startScrolling();
        for (int i = 0; i < 400; ++i) f.scrollFrame();
        const std::uint64_t scrolling = quarn::bench::countAllocations([&] {
            for (int i = 0; i < 100; ++i) f.scrollFrame();
        });
        std::snprintf(figures, sizeof figures, "heap allocations in 100 frames of a resting %d-row curve list", kRows);
        quarn::bench::printCountGoal("curve_scroll_at_rest_allocations", double(rest), "<=", 0, figures);
        std::snprintf(figures, sizeof figures, "heap allocations in 100 frames of the %d-row curve list scrolling",
                      kRows);
        quarn::bench::printCountGoal("curve_scroll_scrolling_allocations", double(scrolling), "<=", 0, figures);
    }
    {
        WheelFixture f;
        f.startTurning();
        for (int i = 0; i < 400; ++i) f.engine.tick(kFrame);
        const std::uint64_t turning = quarn::bench::countAllocations([&] {
            for (int i = 0; i < 100; ++i) f.engine.tick(kFrame);
        });
        f.rest();
        const std::uint64_t rest = quarn::bench::countAllocations([&] {
            for (int i = 0; i < 100; ++i) f.engine.tick(kFrame);
        });
        std::snprintf(figures, sizeof figures,
                      "heap allocations in 100 frames of a %d-item wheel turning 5 units a frame (%llu at rest)",
                      kWheelItems, static_cast<unsigned long long>(rest));
        quarn::bench::printCountGoal("wheel_turning_allocations", double(turning), "<=", 0, figures);
    }
    {
        EndlessFixture f(1000000);
        const std::uint64_t n = quarn::bench::countAllocations([&] { f.run(); });
        std::snprintf(figures, sizeof figures,
                      "heap allocations in %d frames of a 1,000,000-entry recycling list scrolling 7 units a frame",
                      kScrollFrames);
        quarn::bench::printCountGoal("endless_scroll_allocations", double(n), "<=", 0, figures);
    }

    const double rest = quarn::bench::nanosPerIteration("curve_frame_at_rest");
    const double scrolling = quarn::bench::nanosPerIteration("curve_frame_scrolling");
    const double stepRest = quarn::bench::nanosPerIteration("curve_step_at_rest");
    const double stepScrolling = quarn::bench::nanosPerIteration("curve_step_scrolling");
    if (stepRest > 0 && stepScrolling > 0) {
        // The goal is on the list's own frame step; the whole engine frame is shown beside it (most of it is the
        // engine's per-frame work for the 200 rows' buttons, which the list does not control).
        std::snprintf(figures, sizeof figures,
                      "the list's frame step %.3f us at rest vs %.2f us scrolling, %d rows; whole engine frame %.1f us "
                      "vs %.1f us (%.2fx)",
                      stepRest / 1e3, stepScrolling / 1e3, kRows, rest / 1e3, scrolling / 1e3, rest / scrolling);
        quarn::bench::printGoal("curve_scroll_at_rest_vs_scrolling", stepRest / stepScrolling, "<=", 0.05, figures);
    }

    const double wheelRest = quarn::bench::nanosPerIteration("wheel_step_at_rest");
    const double wheelTurning = quarn::bench::nanosPerIteration("wheel_step_turning");
    const double wheelHeld = quarn::bench::nanosPerIteration("wheel_step_at_rest_items_held_by_script");
    const double wheelFrameRest = quarn::bench::nanosPerIteration("wheel_frame_at_rest");
    const double wheelFrameTurning = quarn::bench::nanosPerIteration("wheel_frame_turning");
    if (wheelRest > 0 && wheelTurning > 0) {
        std::snprintf(figures, sizeof figures,
                      "the wheel's frame steps %.3f us at rest vs %.2f us turning, %d items; at rest with Items held "
                      "by a script %.3f us; whole engine frame %.1f us vs %.1f us (%.2fx)",
                      wheelRest / 1e3, wheelTurning / 1e3, kWheelItems, wheelHeld / 1e3, wheelFrameRest / 1e3,
                      wheelFrameTurning / 1e3, wheelFrameRest / wheelFrameTurning);
        quarn::bench::printGoal("wheel_at_rest_vs_turning", wheelRest / wheelTurning, "<=", 0.05, figures);
    }

    const Figures e = endlessRounds(quick ? 5 : 15);
    const double gb1k = quarn::bench::nanosPerIteration("endless_1k_600_frames");
    const double gb1m = quarn::bench::nanosPerIteration("endless_1m_600_frames");
    std::snprintf(figures, sizeof figures,
                  "%.2f us vs %.2f us per frame (median of alternating rounds, 600 frames each); whole runs "
                  "%.2f ms vs %.2f ms",
                  e.perFrame1m / 1e3, e.perFrame1k / 1e3, gb1m / 1e6, gb1k / 1e6);
    quarn::bench::printGoal("endless_scroll_1m_vs_1k_per_frame", e.perFrame1m / e.perFrame1k, "<=", 1.2, figures);
    quarn::bench::recycledListGoals(quick);
    return 0;
}
