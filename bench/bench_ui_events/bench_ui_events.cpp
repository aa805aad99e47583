// The UI raycast over a screen of 2,000 graphics (a grid of images in rows and panels, some panels faded, one
// masked), and over the same screen filled by 20,000 smaller ones, against the best plain brute-force loop for the
// same hit test: every graphic's plane and rect worked out beforehand in one flat array, each tested at the point
// (the ray meets the plane, the point lies in the rect). The raycast does everything the event system needs: the
// rect test, masks and faders, the graphic's own hit test for hits and the ordering of the results. The goal's
// figure also pays the once-per-frame structure check of the cached lists on every raycast, as a frame with one
// pointer does; the warm figure is a further raycast in the frame. The old baseline (each rect's own
// screen-point test, which inverts its matrix every time) is kept as an information line.
#include <cmath>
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

// One graphic as the plain loop sees it: its rect and its plane, worked out beforehand.
struct PlainTarget {
    Rect rect;
    Vector3 origin, normal, uDual, vDual;
};

// A canvas of ten panels side by side in two columns of five, each of rows x cells images.
struct Grid {
    SceneObject* canvas = nullptr;
    std::vector<UiRect*> rects;  // every graphic's rect, for the brute-force tests
    std::vector<PlainTarget> plain;
    int graphics = 0;

    Grid(int rows, int cellsPerRow) {
        canvas = &SceneObject::create("canvas")->addComponent<Canvas>()->owner();
        const float panelW = 540, panelH = 384, cellW = panelW / float(cellsPerRow), cellH = panelH / float(rows);
        for (int p = 0; p < kPanels; ++p) {
            UiRect& panel = box(*canvas, "panel", float(p % 2) * panelW, float(p / 2) * panelH, panelW, panelH);
            if (p % 3 == 1) panel.owner().addComponent<GroupFader>()->setAlpha(0.5f);
            if (p == 4) panel.owner().addComponent<RectMask>();
            for (int r = 0; r < rows; ++r) {
                UiRect& row = box(panel.owner(), "row", 0, float(r) * cellH, panelW, cellH);
                for (int c = 0; c < cellsPerRow; ++c) {
                    UiRect& cell = box(row.owner(), "cell", float(c) * cellW, 0, cellW - 2, cellH - 2);
                    cell.owner().addComponent<Image>();
                    rects.push_back(&cell);
                }
            }
        }
        graphics = int(rects.size());
    }

    void preparePlain() {
        plain.clear();
        for (UiRect* r : rects) {
            const Matrix4x4& m = r->owner().localToWorldMatrix();
            const Vector3 x(m.m[0], m.m[1], m.m[2]), y(m.m[4], m.m[5], m.m[6]);
            const Vector3 n = Vector3::cross(x, y).normalized();
            const Vector3 a = Vector3::cross(y, n), b = Vector3::cross(n, x);
            plain.push_back(PlainTarget{r->rect(), Vector3(m.m[12], m.m[13], m.m[14]), n, a / Vector3::dot(x, a),
                                        b / Vector3::dot(y, b)});
        }
    }
};

struct Screen {
    Engine engine;
    Grid few{10, 20};   // 2,000 graphics, 54 x 38 pixel cells
    Grid many{40, 50};  // 20,000 graphics, 10.8 x 9.6 pixel cells
    std::vector<Vector2> points;
    std::vector<RaycastResult> out;

    Screen() {
        engine.service<UiService>();
        engine.service<EventSystem>();
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(Vector2(float((i * 397) % 1080), float((i * 863) % 1920)));
        }
        show(many);
        many.preparePlain();
        show(few);
        few.preparePlain();
    }

    // One grid on the screen at a time; the cached lists are built for it outside the timings.
    void show(Grid& g) {
        few.canvas->setActive(&g == &few);
        many.canvas->setActive(&g == &many);
        engine.tick(1.0 / 60);
        engine.service<EventSystem>().raycastAll(points[0], out);
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

Grid& gridOf(benchmark::State& state) { return state.range(0) == 0 ? screen().few : screen().many; }

void uiRaycastWithStructureCheck(benchmark::State& state) {
    Screen& s = screen();
    s.show(gridOf(state));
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
    s.show(gridOf(state));
    EventSystem& events = s.engine.service<EventSystem>();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        events.raycastAll(s.points[i++ % kPoints], s.out);
        hits += s.out.size();
    }
    benchmark::DoNotOptimize(hits);
}

// The best plain loop: one pass over the flat array, the same ray-plane and rect test as the raycast's.
void bruteForcePlanes(benchmark::State& state) {
    const Grid& g = gridOf(state);
    const Screen& s = screen();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector2 p = s.points[i++ % kPoints];
        const Vector3 origin(p.x, p.y, 0.0f), dir = Vector3::forward();
        for (const PlainTarget& t : g.plain) {
            const float denom = Vector3::dot(dir, t.normal);
            if (std::fabs(denom) < 1e-6f) continue;
            const float dist = Vector3::dot(t.origin - origin, t.normal) / denom;
            const Vector3 rel = origin + dir * dist - t.origin;
            hits += t.rect.contains(Vector2(Vector3::dot(rel, t.uDual), Vector3::dot(rel, t.vDual))) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}

void bruteForceRects(benchmark::State& state) {
    Screen& s = screen();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector2 p = s.points[i++ % kPoints];
        for (UiRect* r : s.few.rects) hits += RectUtility::rectangleContainsScreenPoint(*r, p, nullptr) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const bool quick = quarn::bench::quickMode();
    for (int n : {0, 1}) {
        const char* size = n == 0 ? "2000" : "20000";
        for (auto* b : {benchmark::RegisterBenchmark((std::string("ui_raycast_") + size + "_graphics").c_str(),
                                                     uiRaycastWithStructureCheck),
                        benchmark::RegisterBenchmark((std::string("ui_raycast_") + size + "_graphics_warm").c_str(),
                                                     uiRaycastWarm),
                        benchmark::RegisterBenchmark((std::string("brute_force_plane_test_") + size + "_graphics").c_str(),
                                                     bruteForcePlanes)}) {
            b->Arg(n)->Unit(benchmark::kMicrosecond);
            if (!quick) b->MinTime(1.0);
        }
    }
    benchmark::RegisterBenchmark("brute_force_rect_test_2000_graphics", bruteForceRects)->Unit(benchmark::kMicrosecond);
    screen();
    quarn::bench::runAll();

    Screen& s = screen();
    s.show(s.few);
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

    auto nanos = [](const char* name) { return quarn::bench::nanosPerIteration(name); };
    auto nanosMany = nanos;
    const double raycast = nanos("ui_raycast_2000_graphics"), warm = nanos("ui_raycast_2000_graphics_warm");
    const double brute = nanos("brute_force_plane_test_2000_graphics");
    const double raycastMany = nanosMany("ui_raycast_20000_graphics");
    const double warmMany = nanosMany("ui_raycast_20000_graphics_warm");
    const double bruteMany = nanosMany("brute_force_plane_test_20000_graphics");
    const double rects = quarn::bench::nanosPerIteration("brute_force_rect_test_2000_graphics");
    if (raycast <= 0.0 || brute <= 0.0 || raycastMany <= 0.0 || bruteMany <= 0.0) {
        std::printf("a benchmark did not run (filtered out?): no goal figures\n");
        return 0;
    }
    std::snprintf(figures, sizeof figures,
                  "%.0f ns with the frame's structure check, %.0f ns warm, vs %.0f ns for the plain loop, %d graphics",
                  raycast, warm, brute, s.few.graphics);
    quarn::bench::printGoal("ui_raycast_2000_vs_brute_force", raycast / brute, "<=", 0.1, figures);
    std::snprintf(figures, sizeof figures,
                  "%.0f ns with the frame's structure check, %.0f ns warm, vs %.0f ns for the plain loop, %d graphics",
                  raycastMany, warmMany, bruteMany, s.many.graphics);
    quarn::bench::printGoal("ui_raycast_20000_vs_brute_force", raycastMany / bruteMany, "<=", 0.1, figures);
    std::snprintf(figures, sizeof figures, "%.0f ns at %d graphics vs %.0f ns at %d", raycastMany, s.many.graphics,
                  raycast, s.few.graphics);
    quarn::bench::printGoal("ui_raycast_20000_vs_2000", raycastMany / raycast, "<=", 1.25, figures);
    if (rects > 0.0) {
        std::printf("info ui_raycast_2000_vs_rect_screen_point_tests: %.3fx  (%.0f ns vs %.0f ns for every rect's own "
                    "screen-point test)\n",
                    raycast / rects, raycast, rects);
    }
    return 0;
}
