// Forwarding lifecycle events of script-bound components to the Lua dispatcher: one engine frame over 10,000
// bound components (physics step, update and late update each send one event per component) against a plain C
// loop that calls the same Lua dispatcher with lua_call for the same events.
#include <lua.hpp>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "layer/engine/QuarnBehaviour.h"
#include "layer/engine/QuarnEngine.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaState.h"

using namespace quarn;

namespace {
constexpr int kComponents = 10000;
constexpr int kEventsPerFrame = 3;  // fixed update (one step per frame here), update, late update

// The dispatcher a game would have, minus the game: it looks the object up by id and counts the event.
constexpr const char* kDispatcher = R"(
    objects = {}
    for i = 1, 10000 do objects[i] = { events = 0 } end
    function __quarn_behaviour__event__(code, id)
        local o = objects[id]
        o.events = o.events + 1
    end
)";

struct World {
    rt::Engine engine;
    lua_State* L = nullptr;
    int dispatcherRef = LUA_NOREF;
    std::vector<QuarnBehaviour*> behaviours;

    World() {
        engine.clocks().setFixedDeltaTime(1.0 / 60);
        // The host's state as the start callback leaves it: a raw state wrapped by the binding layer.
        L = luaL_newstate();
        luaL_openlibs(L);
        QuarnEngine::lua = std::make_unique<rt::LuaState>(L);
        if (luaL_dostring(L, kDispatcher) != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_getglobal(L, "__quarn_behaviour__event__");
        dispatcherRef = luaL_ref(L, LUA_REGISTRYINDEX);

        rt::SceneObject* root = rt::SceneObject::create("root");
        for (int i = 1; i <= kComponents; ++i) {
            QuarnBehaviour* b = rt::SceneObject::create("o", root)->addComponent<QuarnBehaviour>();
            b->bindClass("Bench", i);
            behaviours.push_back(b);
        }
        engine.tick(1.0 / 60);  // first frames done
    }
};

World& world() {
    static World w;
    return w;
}

void BM_BoundComponentsFrame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.engine.tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kComponents * kEventsPerFrame);
}

// The same events as one frame sends, by lua_call from a plain loop.
void plainLuaCallFrame(World& w) {
    lua_State* L = w.L;
    for (int code : {5, 3, 4}) {
        for (int id = 1; id <= kComponents; ++id) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, w.dispatcherRef);
            lua_pushinteger(L, code);
            lua_pushinteger(L, id);
            lua_call(L, 2, 0);
        }
    }
}

void BM_PlainLuaCallLoop(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) plainLuaCallFrame(w);
    state.SetItemsProcessed(state.iterations() * kComponents * kEventsPerFrame);
}

// Frames and baseline loops taken in turns, keeping the fastest of each: on a busy machine a load spike then
// hits both sides alike instead of one benchmark run.
struct Interleaved {
    double measuredNs;
    double plainNs;
};
Interleaved measureFramesInterleaved(World& w, int rounds) {
    using Clock = std::chrono::steady_clock;
    double bestFrame = 1e300, bestPlain = 1e300;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        w.engine.tick(1.0 / 60);
        auto t1 = Clock::now();
        plainLuaCallFrame(w);
        auto t2 = Clock::now();
        bestFrame = std::min(bestFrame, std::chrono::duration<double, std::nano>(t1 - t0).count());
        bestPlain = std::min(bestPlain, std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    return {bestFrame, bestPlain};
}

// The update event of all 10,000 components, through the components' update hook as the frame loop calls it,
// against lua_call of the dispatcher with each component's id read from the component (the baseline visits the
// same objects, so both sides pay the same memory traffic); measured in turns over chunks short enough (a few
// tens of microseconds) that a busy machine rarely interrupts one, keeping the fastest time of each chunk.
Interleaved measureUpdateChunks(World& w, int rounds) {
    using Clock = std::chrono::steady_clock;
    constexpr int kChunk = 500;
    lua_State* L = w.L;
    std::vector<rt::Component*> list(w.behaviours.begin(), w.behaviours.end());
    std::vector<double> bestMeasured(kComponents / kChunk, 1e300), bestPlain(kComponents / kChunk, 1e300);
    for (int r = 0; r < rounds; ++r) {
        for (int chunk = 0; chunk < kComponents / kChunk; ++chunk) {
            const int begin = chunk * kChunk;
            auto t0 = Clock::now();
            for (int i = begin; i < begin + kChunk; ++i) list[static_cast<std::size_t>(i)]->onUpdate();
            auto t1 = Clock::now();
            for (int i = begin; i < begin + kChunk; ++i) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, w.dispatcherRef);
                lua_pushinteger(L, 3);
                lua_pushinteger(L, w.behaviours[static_cast<std::size_t>(i)]->luaId());
                lua_call(L, 2, 0);
            }
            auto t2 = Clock::now();
            auto c = static_cast<std::size_t>(chunk);
            bestMeasured[c] = std::min(bestMeasured[c], std::chrono::duration<double, std::nano>(t1 - t0).count());
            bestPlain[c] = std::min(bestPlain[c], std::chrono::duration<double, std::nano>(t2 - t1).count());
        }
    }
    Interleaved total{0, 0};
    for (std::size_t c = 0; c < bestMeasured.size(); ++c) {
        total.measuredNs += bestMeasured[c];
        total.plainNs += bestPlain[c];
    }
    return total;
}

void BM_UpdateHookOnly(benchmark::State& state) {
    World& w = world();
    std::vector<rt::Component*> list(w.behaviours.begin(), w.behaviours.end());
    for (auto _ : state) {
        for (rt::Component* c : list) c->onUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_PlainLuaCallUpdateOnly(benchmark::State& state) {
    World& w = world();
    lua_State* L = w.L;
    for (auto _ : state) {
        for (int id = 1; id <= kComponents; ++id) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, w.dispatcherRef);
            lua_pushinteger(L, 3);
            lua_pushinteger(L, id);
            lua_call(L, 2, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}

}  // namespace

// Both sides run on one core: moved between cores on a busy machine, each side would pay cold caches at
// different moments and the ratio would measure the scheduler.
void stayOnThisCore() {
    int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    stayOnThisCore();
    double minTime = quarn::bench::quickMode() ? 0.2 : 1.0;
    benchmark::RegisterBenchmark("bound_components_frame_10k", BM_BoundComponentsFrame)->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_lua_call_loop_10k", BM_PlainLuaCallLoop)->MinTime(minTime);
    benchmark::RegisterBenchmark("update_hook_only_10k", BM_UpdateHookOnly)->MinTime(minTime);
    benchmark::RegisterBenchmark("plain_lua_call_update_only_10k", BM_PlainLuaCallUpdateOnly)->MinTime(minTime);
    quarn::bench::runAll();

    World& w = world();
    for (int i = 0; i < 10; ++i) w.engine.tick(1.0 / 60);
    std::uint64_t allocs = quarn::bench::countAllocations([&] {
        for (int i = 0; i < 20; ++i) w.engine.tick(1.0 / 60);
    });

    const bool quick = quarn::bench::quickMode();
    Interleaved update = measureUpdateChunks(w, quick ? 150 : 600);
    Interleaved frames = measureFramesInterleaved(w, quick ? 150 : 600);
    double updateNs = update.measuredNs / kComponents;
    double plainUpdateNs = update.plainNs / kComponents;
    double frameNs = frames.measuredNs / (kComponents * kEventsPerFrame);
    double plainFrameNs = frames.plainNs / (kComponents * kEventsPerFrame);

    char figures[320];
    std::snprintf(figures, sizeof figures,
                  "%.1f ns vs %.1f ns per update event; whole frames (3 events per component): %.1f ns vs %.1f ns "
                  "= %.2fx; Google Benchmark runs: update %.1f vs %.1f ns",
                  updateNs, plainUpdateNs, frameNs, plainFrameNs, frameNs / plainFrameNs,
                  quarn::bench::nanosPerIteration("update_hook_only_10k") / kComponents,
                  quarn::bench::nanosPerIteration("plain_lua_call_update_only_10k") / kComponents);
    quarn::bench::printGoal("behaviour_update_dispatch_vs_lua_call", updateNs / plainUpdateNs, "<=", 1.1, figures);
    std::snprintf(figures, sizeof figures, "heap allocations per steady-state frame; %llu over 20 frames",
                  static_cast<unsigned long long>(allocs));
    quarn::bench::printCountGoal("behaviour_frame_heap_allocations", double(allocs) / 20.0, "<=", 0, figures);

    // The host's state goes first, so the engine's teardown at exit sends its events nowhere; then the raw state.
    QuarnEngine::lua.reset();
    QuarnBehaviour::forgetDispatcher();
    lua_close(w.L);
    return 0;
}
