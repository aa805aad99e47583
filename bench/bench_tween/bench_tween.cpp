// The tween service's per-frame cost against a hand-written easing loop, the heap it keeps per running tween, its
// allocations in the steady state and with a warm pool, the short-lived tweens of damage popups (made, run and
// completed in bulk), and the cost of making and starting a burst of UI tweens against pushing plain records.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/KeyframeCurve.h"
#include "runtime/tween/SceneTweens.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/UiRect.h"

using namespace quarn::rt;

namespace {
constexpr int kTweens = 100000;
constexpr double kFrame = 1.0 / 60;
constexpr int kPopups = kTweens / 4;  // four tweens per popup

// --- 100,000 running float tweens --------------------------------------------------------------------------

struct RunningWorld {
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    RunningWorld() {
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[static_cast<std::size_t>(i)];
            *v = static_cast<float>(i % 100);
            // Long enough never to end during the run.
            tweens.to([v] { return *v; }, [v](float x) { *v = x; }, 1000.0f + static_cast<float>(i % 7), 1.0e6f)
                .setEase(Ease::InOutQuad);
        }
        engine.tick(kFrame);  // they start
        engine.tick(kFrame);
    }
};

RunningWorld& runningWorld() {
    static RunningWorld w;
    return w;
}

void BM_TweenUpdate(benchmark::State& state) {
    RunningWorld& w = runningWorld();
    for (auto _ : state) w.engine.tick(kFrame);
    benchmark::DoNotOptimize(w.values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// The same eased values computed by hand over a contiguous array: advance the time, take the fraction, ease it
// with InOutQuad, blend and store.
struct PlainItem {
    float start, end, elapsed, duration;
};

struct PlainWorld {
    std::vector<PlainItem> items;
    std::vector<float> out = std::vector<float>(kTweens, 0.0f);
    PlainWorld() {
        items.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            items.push_back({static_cast<float>(i % 100), 1000.0f + static_cast<float>(i % 7), 0.0f, 1.0e6f});
        }
    }
};

PlainWorld& plainWorld() {
    static PlainWorld w;
    return w;
}

inline float inOutQuad(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

void plainFrame(PlainWorld& w) {
    const float dt = static_cast<float>(kFrame);
    PlainItem* items = w.items.data();
    float* out = w.out.data();
    for (int i = 0; i < kTweens; ++i) {
        PlainItem& it = items[i];
        it.elapsed += dt;
        float t = it.elapsed / it.duration;
        if (t > 1.0f) t = 1.0f;
        out[i] = it.start + (it.end - it.start) * inOutQuad(t);
    }
    benchmark::ClobberMemory();
}

void BM_PlainLoop(benchmark::State& state) {
    PlainWorld& w = plainWorld();
    for (auto _ : state) plainFrame(w);
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// Rounds of frames of each kind in turn, so both see the same load from the rest of the machine; the best round
// of each is the figure (other processes sharing the cache make single runs swing widely on a busy machine).
struct Interleaved {
    double tweenNs;
    double plainNs;
};

Interleaved interleavedBest(int rounds, int framesPerRound) {
    RunningWorld& running = runningWorld();
    PlainWorld& plain = plainWorld();
    double bestTween = 1e30, bestPlain = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerRound; ++f) running.engine.tick(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        for (int f = 0; f < framesPerRound; ++f) plainFrame(plain);
        auto t2 = std::chrono::steady_clock::now();
        bestTween = std::min(bestTween, std::chrono::duration<double, std::nano>(t1 - t0).count());
        bestPlain = std::min(bestPlain, std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double perValue = double(framesPerRound) * kTweens;
    return {bestTween / perValue, bestPlain / perValue};
}

// --- damage popups: many short tweens made, run and completed ------------------------------------------------

struct PopupWorld {
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    std::vector<SceneObject*> popups;
    KeyframeCurve rise = KeyframeCurve{{0, 0, 0, 2.5f}, {0.6f, 1.1f, 0, 0}, {1, 1, -0.5f, 0}};
    PopupWorld() {
        SceneObject* root = SceneObject::create("root");
        popups.reserve(kPopups);
        for (int i = 0; i < kPopups; ++i) popups.push_back(SceneObject::create("popup", root));
    }
    // One wave: every popup gets its four tweens (sideways, up, tilt, size), each with a delay and the curve, as a
    // damage popup does; then frames run until every tween has completed.
    void wave() {
        for (int i = 0; i < kPopups; ++i) {
            SceneObject& p = *popups[static_cast<std::size_t>(i)];
            p.setLocalPosition({0, 0, 0});
            float side = (i & 1) ? 40.0f : -40.0f;
            SceneTweens::moveLocalX(p, side, 0.25f).setDelay(0.02f).setEase(rise);
            SceneTweens::moveLocalY(p, 120.0f, 0.3f).setEase(rise);
            SceneTweens::rotate(p, {0, 0, side * 0.25f}, 0.2f).setDelay(0.05f).setEase(rise);
            SceneTweens::scale(p, 1.4f, 0.15f).setEase(Ease::OutBack);
        }
        int guard = 0;
        do {
            engine.tick(kFrame);
        } while (tweens.activeCount() > 0 && ++guard < 1000);
    }
};

PopupWorld& popupWorld() {
    static PopupWorld w;
    return w;
}

void BM_PopupWaves(benchmark::State& state) {
    PopupWorld& w = popupWorld();
    for (auto _ : state) w.wave();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// Frames a popup wave takes, for the figures line.
int popupFramesPerWave(PopupWorld& w) {
    int frames = 0;
    for (int i = 0; i < kPopups; ++i) SceneTweens::scale(*w.popups[static_cast<std::size_t>(i)], 1.0f, 0.3f);
    do {
        w.engine.tick(kFrame);
        ++frames;
    } while (w.tweens.activeCount() > 0);
    return frames;
}

// --- a burst of tweens made and started ----------------------------------------------------------------------

constexpr int kBurst = 10000;

// 10,000 UI rects, each given an anchored-position tween (a list of items animating in), then the update that
// starts them: reads each start value and writes the first value. The baseline is the plain code for the same
// job: one record per rect {target, from, to, duration, elapsed, curve} pushed into a vector reserved up front,
// reading the start value, then one pass writing each first value through the same setter.
struct BurstWorld {
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    std::vector<UiRect*> rects;
    struct PlainTween {
        UiRect* target;
        Vector2 from, to;
        float duration, elapsed;
        std::uint8_t curve;
    };
    std::vector<PlainTween> plain;
    BurstWorld() {
        SceneObject* root = SceneObject::create("list");
        rects.reserve(kBurst);
        for (int i = 0; i < kBurst; ++i) rects.push_back(SceneObject::create("item", root)->addComponent<UiRect>());
        plain.reserve(kBurst);
        engine.tick(kFrame);
        for (int i = 0; i < 3; ++i) tweenBurst(0.0);  // warms the pool as a game's first bursts would
    }
    static Vector2 destination(int i, double shift) {
        return {static_cast<float>(i % 37) * 3.0f + static_cast<float>(shift), 40.0f + static_cast<float>(i % 11)};
    }
    // Nanoseconds to make the burst and to run the update that starts it; the tweens are then killed and
    // recycled, untimed.
    std::pair<double, double> tweenBurst(double shift) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBurst; ++i) {
            UiTweens::anchoredPosition(*rects[static_cast<std::size_t>(i)], destination(i, shift), 0.4f);
        }
        auto t1 = std::chrono::steady_clock::now();
        tweens.update(kFrame, kFrame);
        auto t2 = std::chrono::steady_clock::now();
        tweens.killAll();
        tweens.update(0, 0);
        return {std::chrono::duration<double, std::nano>(t1 - t0).count(),
                std::chrono::duration<double, std::nano>(t2 - t1).count()};
    }
    std::pair<double, double> plainBurst(double shift) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBurst; ++i) {
            UiRect* r = rects[static_cast<std::size_t>(i)];
            plain.push_back({r, r->anchoredPosition(), destination(i, shift), 0.4f, 0.0f, 1});
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        for (PlainTween& p : plain) {
            const float t = p.elapsed / p.duration;  // 0: the first value is the start value
            p.target->setAnchoredPosition(p.from + (p.to - p.from) * (t * (2.0f - t)));
        }
        auto t2 = std::chrono::steady_clock::now();
        plain.clear();
        return {std::chrono::duration<double, std::nano>(t1 - t0).count(),
                std::chrono::duration<double, std::nano>(t2 - t1).count()};
    }
};

struct BurstFigures {
    double tweenMake, tweenStart, plainMake, plainStart;  // ns per tween, the best round of each part
};

BurstFigures burstBest(int rounds) {
    BurstWorld w;
    BurstFigures best{1e30, 1e30, 1e30, 1e30};
    for (int r = 0; r < rounds; ++r) {
        // Each round moves the destinations a little, so no setter sees the value it already has.
        const auto [tm, ts] = w.tweenBurst(r);
        const auto [pm, ps] = w.plainBurst(r);
        best.tweenMake = std::min(best.tweenMake, tm / kBurst);
        best.tweenStart = std::min(best.tweenStart, ts / kBurst);
        best.plainMake = std::min(best.plainMake, pm / kBurst);
        best.plainStart = std::min(best.plainStart, ps / kBurst);
    }
    return best;
}
}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const double minTime = quarn::bench::quickMode() ? 0.2 : 2.0;
    benchmark::RegisterBenchmark("tween_update_100k", BM_TweenUpdate)->MinTime(minTime)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plain_eased_loop_100k", BM_PlainLoop)->MinTime(minTime)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("popup_waves_100k_tweens", BM_PopupWaves)
        ->MinTime(minTime)
        ->Unit(benchmark::kMillisecond);
    quarn::bench::runAll();

    const int rounds = quarn::bench::quickMode() ? 7 : 25;
    const Interleaved best = interleavedBest(rounds, 20);

    // Steady state: frames of 100,000 running tweens.
    RunningWorld& running = runningWorld();
    std::uint64_t frameAllocs = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) running.engine.tick(kFrame);
    });

    // A warm pool: the second batch of 100,000 tweens made after the first has completed and been recycled.
    std::uint64_t createAllocs = 0;
    {
        Engine engine;
        TweenService& tweens = engine.service<TweenService>();
        std::vector<float> values(kTweens, 0.0f);
        auto batch = [&] {
            for (float& v : values) {
                float* p = &v;
                tweens.to([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.05f).setEase(Ease::InOutQuad);
            }
        };
        batch();
        for (int i = 0; i < 6; ++i) engine.tick(kFrame);
        createAllocs = quarn::bench::countAllocations(batch);
        for (int i = 0; i < 6; ++i) engine.tick(kFrame);
    }

    // Heap bytes per running float tween: what making 100,000 of them and running them two frames keeps, in a
    // fresh engine whose first frame has already run (so the engine's own first-use allocations are not counted).
    std::int64_t runningBytes = 0;
    {
        Engine engine;
        TweenService& tweens = engine.service<TweenService>();
        std::vector<float> values(kTweens, 0.0f);
        engine.tick(kFrame);
        runningBytes = quarn::bench::countHeapBytesKept([&] {
            for (float& v : values) {
                float* p = &v;
                tweens.to([p] { return *p; }, [p](float x) { *p = x; }, 1000.0f, 1.0e6f).setEase(Ease::InOutQuad);
            }
            engine.tick(kFrame);
            engine.tick(kFrame);
        });
    }

    // Popups after a warm-up wave (when the benchmark was filtered out, nothing has warmed the pool yet).
    PopupWorld& popups = popupWorld();
    popups.wave();
    std::uint64_t popupAllocs = quarn::bench::countAllocations([&] { popups.wave(); });
    const int waveFrames = popupFramesPerWave(popups);

    const BurstFigures burst = burstBest(quarn::bench::quickMode() ? 10 : 40);

    const double tweenNs = quarn::bench::nanosPerIteration("tween_update_100k") / kTweens;
    const double plainNs = quarn::bench::nanosPerIteration("plain_eased_loop_100k") / kTweens;
    const double popupNs = quarn::bench::nanosPerIteration("popup_waves_100k_tweens") / kTweens;
    char figures[400];
    std::snprintf(figures, sizeof figures,
                  "%.2f ns vs %.2f ns per value per frame, 100000 InOutQuad float tweens, best of %d interleaved "
                  "rounds of 20 frames; benchmark means %.2f ns vs %.2f ns",
                  best.tweenNs, best.plainNs, rounds, tweenNs, plainNs);
    quarn::bench::printGoal("tween_update_100k_vs_plain_loop", best.tweenNs / best.plainNs, "<=", 2, figures);
    std::snprintf(figures, sizeof figures,
                  "heap bytes kept per running InOutQuad float tween, pointer-capturing getter and setter; %lld bytes "
                  "for 100000 tweens",
                  static_cast<long long>(runningBytes));
    quarn::bench::printCountGoal("tween_bytes_per_running_float_tween", double(runningBytes) / kTweens, "<=", 160,
                                 figures);
    std::snprintf(figures, sizeof figures, "allocations per frame of 100000 running tweens; %llu over 100 frames",
                  static_cast<unsigned long long>(frameAllocs));
    quarn::bench::printCountGoal("tween_steady_state_allocations", double(frameAllocs) / 100.0, "<=", 0, figures);
    std::snprintf(figures, sizeof figures, "allocations per tween made from a warm pool; %llu for 100000 tweens",
                  static_cast<unsigned long long>(createAllocs));
    quarn::bench::printCountGoal("tween_create_allocations_warm_pool", double(createAllocs) / kTweens, "<=", 0,
                                 figures);
    std::snprintf(figures, sizeof figures,
                  "%.0f ns per tween made, run and completed (4 per popup, delays and curve easing, about %d frames "
                  "a wave); %llu allocations for 100000 tweens",
                  popupNs, waveFrames, static_cast<unsigned long long>(popupAllocs));
    quarn::bench::printCountGoal("tween_popup_pattern_allocations", double(popupAllocs) / kTweens, "<=", 0, figures);
    std::snprintf(figures, sizeof figures,
                  "%.1f ns vs %.1f ns per tween: %d UiTweens::anchoredPosition calls on distinct UI rects vs pushing "
                  "plain records {target, from read from the rect, to, duration, elapsed, curve} into a reserved "
                  "vector; best of the rounds",
                  burst.tweenMake, burst.plainMake, kBurst);
    quarn::bench::printGoal("tween_create_vs_plain_records", burst.tweenMake / burst.plainMake, "<=", 2, figures);
    std::snprintf(figures, sizeof figures,
                  "%.1f ns vs %.1f ns per tween: the same burst made and then started by the next update (make %.1f "
                  "+ start %.1f ns: target checked, start value read, first value written) vs the plain push and a "
                  "pass writing each first value (%.1f + %.1f ns)",
                  burst.tweenMake + burst.tweenStart, burst.plainMake + burst.plainStart, burst.tweenMake,
                  burst.tweenStart, burst.plainMake, burst.plainStart);
    quarn::bench::printGoal("tween_create_and_start_vs_plain_records",
                            (burst.tweenMake + burst.tweenStart) / (burst.plainMake + burst.plainStart), "<=", 4,
                            figures);
    return 0;
}
