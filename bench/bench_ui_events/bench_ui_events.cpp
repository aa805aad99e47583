// The UI raycast over a screen of 2,000 graphics (a grid of images in rows and panels, some panels faded, one
// masked), against the plain brute-force test of every graphic's rectangle at the same point. The raycast does
// everything the event system needs: the rect test, masks and faders, the graphic's own hit test for hits and
// the ordering of the results. The goal's figure also pays the once-per-frame structure check of the cached
// lists on every raycast, as a frame with one pointer does; the warm figure is a further raycast in the frame.
#include <cstdio>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/UiRaycaster.h"

using namespace quarn::rt;

namespace {

constexpr int kPanels = 10;
constexpr int kRowsPerPanel = 10;
constexpr int kCellsPerRow = 20;
constexpr int kGraphics = kPanels * kRowsPerPanel * kCellsPerRow;  // 2,000
constexpr int kPoints = 64;

UiRect& box(SceneObject& parent, const char* name, float x, float y, float w, float h) {
    SceneObject* o = SceneObject::create(name, &parent);
    UiRect& r = UiRect::of(*o);
    r.setAnchorMin({0, 0});
    r.setAnchorMax({0, 0});
    r.setPivot({0, 0});
    r.setSizeDelta({w, h});
    r.setAnchoredPosition({x, y});
    return r;
}

struct Screen {
    Engine engine;
    std::vector<UiRect*> rects;  // every graphic's rect, for the brute-force test
    std::vector<Vector2> points;
    std::vector<RaycastResult> out;

    Screen() {
        engine.service<UiService>();
        EventSystem& events = engine.service<EventSystem>();
        Canvas* canvas = SceneObject::create("canvas")->addComponent<Canvas>();
        // Ten panels side by side in two columns of five, each ten rows of twenty cells: 54 x 38 pixel cells.
        const float panelW = 540, panelH = 384, cellW = panelW / kCellsPerRow, cellH = panelH / kRowsPerPanel;
        for (int p = 0; p < kPanels; ++p) {
            UiRect& panel = box(canvas->owner(), "panel", float(p % 2) * panelW, float(p / 2) * panelH, panelW, panelH);
            if (p % 3 == 1) panel.owner().addComponent<GroupFader>()->setAlpha(0.5f);
            if (p == 4) panel.owner().addComponent<RectMask>();
            for (int r = 0; r < kRowsPerPanel; ++r) {
                UiRect& row = box(panel.owner(), "row", 0, float(r) * cellH, panelW, cellH);
                for (int c = 0; c < kCellsPerRow; ++c) {
                    UiRect& cell = box(row.owner(), "cell", float(c) * cellW, 0, cellW - 2, cellH - 2);
                    cell.owner().addComponent<Image>();
                    rects.push_back(&cell);
                }
            }
        }
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(Vector2(float((i * 397) % 1080), float((i * 863) % 1920)));
        }
        engine.tick(1.0 / 60);
        events.raycastAll(points[0], out);  // builds the cached lists
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

void uiRaycastWithStructureCheck(benchmark::State& state) {
    Screen& s = screen();
    EventSystem& events = s.engine.service<EventSystem>();
    UiRaycaster& raycaster = events.raycaster();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        raycaster.refresh();
        events.raycastAll(s.points[i++ % kPoints], s.out);
        hits += s.out.size();
    }
    benchmark::DoNotOptimize(hits);
}

void uiRaycastWarm(benchmark::State& state) {
    Screen& s = screen();
    EventSystem& events = s.engine.service<EventSystem>();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        events.raycastAll(s.points[i++ % kPoints], s.out);
        hits += s.out.size();
    }
    benchmark::DoNotOptimize(hits);
}

void bruteForceRects(benchmark::State& state) {
    Screen& s = screen();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector2 p = s.points[i++ % kPoints];
        for (UiRect* r : s.rects) hits += RectUtility::rectangleContainsScreenPoint(*r, p, nullptr) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    for (auto* b : {benchmark::RegisterBenchmark("ui_raycast_2000_graphics", uiRaycastWithStructureCheck),
                    benchmark::RegisterBenchmark("ui_raycast_2000_graphics_warm", uiRaycastWarm),
                    benchmark::RegisterBenchmark("brute_force_rect_test_2000_graphics", bruteForceRects)}) {
        b->Unit(benchmark::kMicrosecond);
        if (!quick) b->MinTime(2.0);
    }
    screen();
    quarn::bench::runAll();

    Screen& s = screen();
    EventSystem& events = s.engine.service<EventSystem>();
    std::uint64_t allocations = quarn::bench::countAllocations([&] {
        for (const Vector2& p : s.points) events.raycastAll(p, s.out);
    });
    char figures[200];
    std::snprintf(figures, sizeof figures, "heap allocations of %d warm raycasts over %d graphics", kPoints,
                  int(events.raycaster().targetCount()));
    quarn::bench::printCountGoal("ui_raycast_steady_allocations", double(allocations), "<=", 0, figures);

    // Whole frames of pointer work: a held mouse button dragged across the grid, entering and leaving a cell
    // (and its row and panel) every few frames, then released and pressed again.
    InputService& input = s.engine.service<InputService>();
    auto gesture = [&](int frames) {
        input.injectMouseDown(0, {5, 5});
        s.engine.tick(1.0 / 60);
        for (int f = 0; f < frames; ++f) {
            input.injectMouseMove({5.0f + float(f * 17 % 1080), 5.0f + float(f * 29 % 1920)});
            s.engine.tick(1.0 / 60);
        }
        input.injectMouseUp(0, {5, 5});
        s.engine.tick(1.0 / 60);
    };
    gesture(120);  // warm
    allocations = quarn::bench::countAllocations([&] { gesture(120); });
    std::snprintf(figures, sizeof figures, "heap allocations of 122 engine frames of pointer press, drag and hover");
    quarn::bench::printCountGoal("ui_pointer_frames_steady_allocations", double(allocations), "<=", 0, figures);

    const double raycast = quarn::bench::nanosPerIteration("ui_raycast_2000_graphics");
    const double warm = quarn::bench::nanosPerIteration("ui_raycast_2000_graphics_warm");
    const double brute = quarn::bench::nanosPerIteration("brute_force_rect_test_2000_graphics");
    if (raycast <= 0.0 || brute <= 0.0) {
        std::printf("a benchmark did not run (filtered out?): no goal figures\n");
        return 0;
    }
    std::snprintf(figures, sizeof figures,
                  "%.0f ns with the frame's structure check, %.0f ns warm, vs %.0f ns brute force, %d graphics",
                  raycast, warm, brute, kGraphics);
    quarn::bench::printGoal("ui_raycast_2000_vs_brute_force", raycast / brute, "<=", 1.5, figures);
    return 0;
}
