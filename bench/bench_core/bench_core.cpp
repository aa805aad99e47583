// One frame over 10,000 components whose three per-frame hooks each add to a counter, against a plain loop of
// virtual calls of the same hooks over the same objects. Components without per-frame hooks are in no frame list:
// a frame over 10,000 of them is printed for information.
//
// Placement: setting the world position of an object whose parent is turned, scaled unevenly and moved, with the
// parent at rest (the common case: many children placed every frame under a still container), against the best
// plain code for it: the parent's world-to-local matrix worked out once by hand, then one affine multiply and a
// local-position write per call. Both alternate between two values, so every call changes the position.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Quaternion.h"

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
// The placement scene lives in its own engine, made after the frame benchmarks are done with theirs.
struct PlacementWorld {
    Engine engine;
    SceneObject* parent = nullptr;
    SceneObject* mover = nullptr;
    Matrix4x4 parentToLocal;  // the hand-made baseline's precomputed inverse
    PlacementWorld() {
        SceneObject* top = SceneObject::create("top");
        top->setLocalPosition({-7.25f, 2.5f, 11.0f});
        top->setLocalRotation(Quaternion::euler({0.0f, 0.0f, 33.0f}));
        parent = SceneObject::create("parent", top);
        parent->setLocalPosition({3.0f, 4.0f, -1.5f});
        parent->setLocalRotation(Quaternion::euler({20.0f, -35.0f, 10.0f}));
        parent->setLocalScale({1.5f, 0.75f, 2.0f});
        mover = SceneObject::create("mover", parent);
        parentToLocal = parent->worldToLocalMatrix();
    }
};

const Vector3 kPlaceA(1.0f, 2.0f, 3.0f), kPlaceB(4.0f, 5.0f, 6.0f);
constexpr int kPlacementCalls = 1000;

void setPositionLoop(PlacementWorld& w) {
    for (int i = 0; i < kPlacementCalls; ++i) w.mover->setPosition((i & 1) ? kPlaceB : kPlaceA);
}

void setLocalFromHandInverseLoop(PlacementWorld& w) {
    for (int i = 0; i < kPlacementCalls; ++i) {
        w.mover->setLocalPosition(w.parentToLocal.multiplyPoint3x4((i & 1) ? kPlaceB : kPlaceA));
    }
}

// Made first in main(), so that it is destroyed last and the frame benchmarks' engine is current above it.
PlacementWorld& placementWorld() {
    static PlacementWorld w;
    return w;
}

void BM_SetPosition(benchmark::State& state) {
    for (auto _ : state) setPositionLoop(placementWorld());
    state.SetItemsProcessed(state.iterations() * kPlacementCalls);
}

void BM_SetLocalPositionHandInverse(benchmark::State& state) {
    for (auto _ : state) setLocalFromHandInverseLoop(placementWorld());
    state.SetItemsProcessed(state.iterations() * kPlacementCalls);
}

void BM_InverseTransformPoint(benchmark::State& state) {
    PlacementWorld& w = placementWorld();
    for (auto _ : state) {
        for (int i = 0; i < kPlacementCalls; ++i) benchmark::DoNotOptimize(w.parent->inverseTransformPoint((i & 1) ? kPlaceB : kPlaceA));
    }
    state.SetItemsProcessed(state.iterations() * kPlacementCalls);
}

// The fastest of alternating rounds of each side, in nanoseconds per call.
void placementGoal() {
    PlacementWorld& w = placementWorld();
    const int rounds = quarn::bench::quickMode() ? 15 : 61;
    constexpr int kLoopsPerRound = 200;
    double ours = 1e300, plain = 1e300;
    auto time = [](auto&& body) {
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kLoopsPerRound; ++k) body();
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(kLoopsPerRound) * kPlacementCalls);
    };
    for (int r = 0; r < rounds; ++r) {
        ours = std::min(ours, time([&] { setPositionLoop(w); }));
        plain = std::min(plain, time([&] { setLocalFromHandInverseLoop(w); }));
    }
    std::uint64_t allocs = quarn::bench::countAllocations([&] { setPositionLoop(w); });
    char figures[200];
    std::snprintf(figures, sizeof figures,
                  "%.2f ns vs %.2f ns per call, parent turned and scaled unevenly under a turned root, fastest of %d "
                  "alternating rounds",
                  ours, plain, rounds);
    quarn::bench::printGoal("set_position_vs_local_with_inverse_by_hand", ours / plain, "<=", 1.5, figures);
    std::snprintf(figures, sizeof figures, "allocations over %d world-position writes", kPlacementCalls);
    quarn::bench::printCountGoal("set_position_heap_allocations", double(allocs), "<=", 0, figures);
}
}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    double minTime = quarn::bench::quickMode() ? 0.1 : 1.0;
    placementWorld();
    benchmark::RegisterBenchmark("engine_frame_10k_components", BM_EngineFrame)->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_virtual_loop_10k", BM_PlainVirtualLoop)->MinTime(minTime);
    benchmark::RegisterBenchmark("set_position_under_parent_1k", BM_SetPosition)->MinTime(minTime);
    benchmark::RegisterBenchmark("set_local_position_inverse_by_hand_1k", BM_SetLocalPositionHandInverse)->MinTime(minTime);
    benchmark::RegisterBenchmark("inverse_transform_point_1k", BM_InverseTransformPoint)->MinTime(minTime);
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
    placementGoal();
    return 0;
}
