// One frame over 10,000 components whose three per-frame hooks each add to a counter, against a plain loop of
// virtual calls of the same hooks over the same objects. Components without per-frame hooks are in no frame list:
// a frame over 10,000 of them is printed for information.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"

using namespace quarn::rt;

namespace {
constexpr int kComponents = 10000;
// A frame calls three per-frame hooks on every component (fixed update once per frame here, update, late update).
constexpr int kHooksPerFrame = 3;

class Ticking : public Component {
    QUARN_OBJECT(Ticking, Component)
public:
    void onFixedUpdate() override { ++calls; }
    void onUpdate() override { ++calls; }
    void onLateUpdate() override { ++calls; }
    unsigned calls = 0;
};

class Empty : public Component {
    QUARN_OBJECT(Empty, Component)
};

template <class C>
struct WorldOf {
    Engine engine;
    std::vector<Component*> components;
    WorldOf() {
        engine.clocks().setFixedDeltaTime(1.0 / 60);
        SceneObject* root = SceneObject::create("root");
        for (int i = 0; i < kComponents; ++i) {
            SceneObject* o = SceneObject::create("o", root);
            components.push_back(o->addComponent<C>());
        }
        engine.tick(1.0 / 60);  // first frames done
    }
};
using World = WorldOf<Ticking>;

World& world() {
    static World w;
    return w;
}

void BM_EngineFrame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.engine.tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kComponents * kHooksPerFrame);
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    World& w = world();
    std::vector<Component*>& list = w.components;
    for (auto _ : state) {
        for (Component* c : list) c->onFixedUpdate();
        for (Component* c : list) c->onUpdate();
        for (Component* c : list) c->onLateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents * kHooksPerFrame);
}
}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    double minTime = quarn::bench::quickMode() ? 0.1 : 1.0;
    benchmark::RegisterBenchmark("engine_frame_10k_components", BM_EngineFrame)->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_virtual_loop_10k", BM_PlainVirtualLoop)->MinTime(minTime);
    quarn::bench::runAll();
    {
        // The engine of the empty world is the current one while it lives; it is made and dropped here.
        WorldOf<Empty> empty;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) empty.engine.tick(1.0 / 60);
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 1000;
        std::printf("information: a frame over %d components without per-frame hooks: %.2f us\n", kComponents,
                    ns / 1000);
    }
    const double benchEngineNs = quarn::bench::nanosPerIteration("engine_frame_10k_components");
    const double benchPlainNs = quarn::bench::nanosPerIteration("plain_virtual_loop_10k");

    World& w = world();
    for (int i = 0; i < 10; ++i) w.engine.tick(1.0 / 60);  // warm
    std::uint64_t allocs = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 100; ++i) w.engine.tick(1.0 / 60);
    });

    // The goal figure: the two sides in alternating rounds, each side's median round, so a busy machine disturbs
    // both alike.
    const int rounds = quarn::bench::quickMode() ? 15 : 61;
    constexpr int kFramesPerRound = 20;
    std::vector<double> engineRounds, plainRounds;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) w.engine.tick(1.0 / 60);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) {
            for (Component* c : w.components) c->onFixedUpdate();
            for (Component* c : w.components) c->onUpdate();
            for (Component* c : w.components) c->onLateUpdate();
            benchmark::ClobberMemory();
        }
        auto t2 = std::chrono::steady_clock::now();
        engineRounds.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kFramesPerRound);
        plainRounds.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kFramesPerRound);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    double perHook = median(engineRounds) / (kComponents * kHooksPerFrame);
    double perPlain = median(plainRounds) / (kComponents * kHooksPerFrame);
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%.2f ns vs %.2f ns per hook call, median of %d alternating rounds of %d frames; benchmark means "
                  "%.2f ns vs %.2f ns",
                  perHook, perPlain, rounds, kFramesPerRound, benchEngineNs / (kComponents * kHooksPerFrame),
                  benchPlainNs / (kComponents * kHooksPerFrame));
    quarn::bench::printGoal("hook_dispatch_vs_virtual", perHook / perPlain, "<=", 1.5, figures);
    std::snprintf(figures, sizeof figures, "allocations per steady-state frame; %llu over 100 frames",
                  static_cast<unsigned long long>(allocs));
    quarn::bench::printCountGoal("frame_heap_allocations", double(allocs) / 100.0, "<=", 0, figures);
    return 0;
}
