// The script binding against hand-written baselines in the same run: a Lua -> C++ method call and a property
// read and write on a component, against the best hand-written checked binding: `__index` is the methods table
// itself (a method call is one table lookup and one C call), properties are one C `__index` / `__newindex` call,
// every C function checks its userdata by comparing the metatable with the one it holds as an upvalue, and it
// resolves the object's id, so that a destroyed object is an error as it is through the binding. For
// information: the same without that liveness check (a raw pointer), and the older baseline (one C `__index`
// for methods and properties alike, luaL_checkudata).
// Also pushing an already-pushed object back to Lua keeping its identity (against a
// weak-table cache lookup). Also the wall time of binding every registered class into a fresh state.
// Also the members with FFI fast paths, each through its FFI path (a state bound with the JIT on) against its C
// API path (a state bound with the JIT off, then run with it on), both from compiled loops.
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/UiRect.h"

using namespace quarn::rt;

namespace {

constexpr int kCallsPerIteration = 1000;

class BenchComponent : public Component {
    QUARN_OBJECT(BenchComponent, Component)
public:
    int total = 0;
    float speed = 1.0f;
    int add(int n) {
        total += n;
        return total;
    }
};

void registerBenchClasses(ClassRegistry& reg) {
    reg.add<BenchComponent>("BenchComponent")
        .base<Component>()
        .method("Add", &BenchComponent::add, "adds n", {"n"})
        .field("speed", &BenchComponent::speed, "a float field");
}

// --- the raw baseline: a userdata holding the component's pointer, checked with luaL_checkudata -------------------

constexpr const char* kRawMeta = "RawBenchComponent";

BenchComponent* rawSelf(lua_State* L) { return *static_cast<BenchComponent**>(luaL_checkudata(L, 1, kRawMeta)); }

int rawAdd(lua_State* L) {
    BenchComponent* c = rawSelf(L);
    int n = static_cast<int>(luaL_checknumber(L, 2));
    lua_pushnumber(L, c->add(n));
    return 1;
}

// __index: the property by name, else the methods table (upvalue 1).
int rawIndex(lua_State* L) {
    BenchComponent* c = rawSelf(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "speed") == 0) {
        lua_pushnumber(L, c->speed);
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

int rawNewIndex(lua_State* L) {
    BenchComponent* c = rawSelf(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "speed") == 0) {
        c->speed = static_cast<float>(luaL_checknumber(L, 3));
        return 0;
    }
    return luaL_error(L, "no field %s", key);
}

void pushRaw(lua_State* L, BenchComponent* c) {
    *static_cast<BenchComponent**>(lua_newuserdata(L, sizeof(BenchComponent*))) = c;
    if (luaL_newmetatable(L, kRawMeta)) {
        lua_newtable(L);
        lua_pushcfunction(L, &rawAdd);
        lua_setfield(L, -2, "Add");
        lua_pushcclosure(L, &rawIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &rawNewIndex);
        lua_setfield(L, -2, "__newindex");
    }
    lua_setmetatable(L, -2);
}

// --- the fair baseline ---------------------------------------------------------------------------------------------
// Upvalue 1 of every function is the class's metatable; a userdata with any other metatable is an argument error.
// The live kind holds the object's id and resolves it on every call, as any binding must that lets scripts keep
// objects the game may destroy (a destroyed one is then an error, not a freed pointer); the unchecked kind holds
// the pointer itself and is kept for information.
enum class Liveness { Checked, Unchecked };

struct FairBox {
    ObjectId id;
    BenchComponent* pointer;
};

template <Liveness Kind>
BenchComponent* fairSelf(lua_State* L) {
    void* p = lua_touserdata(L, 1);
    if (p == nullptr || !lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1))) {
        luaL_typerror(L, 1, "FairBenchComponent");
    }
    lua_pop(L, 1);
    const auto* box = static_cast<const FairBox*>(p);
    if constexpr (Kind == Liveness::Unchecked) {
        return box->pointer;
    } else {
        Object* o = ObjectTable::resolve(box->id);
        if (o == nullptr) luaL_error(L, "the FairBenchComponent was destroyed");
        return static_cast<BenchComponent*>(o);  // the metatable says what it is
    }
}

template <Liveness Kind>
int fairAdd(lua_State* L) {
    BenchComponent* c = fairSelf<Kind>(L);
    int n = static_cast<int>(luaL_checknumber(L, 2));
    lua_pushnumber(L, c->add(n));
    return 1;
}

template <Liveness Kind>
int fairIndex(lua_State* L) {
    BenchComponent* c = fairSelf<Kind>(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "speed") == 0) {
        lua_pushnumber(L, c->speed);
        return 1;
    }
    return luaL_error(L, "no field %s", key);
}

template <Liveness Kind>
int fairNewIndex(lua_State* L) {
    BenchComponent* c = fairSelf<Kind>(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "speed") == 0) {
        c->speed = static_cast<float>(luaL_checknumber(L, 3));
        return 0;
    }
    return luaL_error(L, "no field %s", key);
}

// One metatable for methods (`__index` = the methods table) and one for properties (`__index` = a C function): a
// hand-written binding cannot route a methods table's fallback back to the object, so each side gets the layout
// that is fastest for it.
template <Liveness Kind>
void pushFair(lua_State* L, BenchComponent* c, bool properties) {
    *static_cast<FairBox*>(lua_newuserdata(L, sizeof(FairBox))) = FairBox{c->id(), c};
    const bool checked = Kind == Liveness::Checked;
    const char* name = properties ? (checked ? "FairProperties" : "FairPropertiesUnchecked")
                                  : (checked ? "FairMethods" : "FairMethodsUnchecked");
    if (luaL_newmetatable(L, name)) {
        const int mt = lua_gettop(L);
        if (properties) {
            lua_pushvalue(L, mt);
            lua_pushcclosure(L, &fairIndex<Kind>, 1);
            lua_setfield(L, mt, "__index");
        } else {
            lua_newtable(L);
            lua_pushvalue(L, mt);
            lua_pushcclosure(L, &fairAdd<Kind>, 1);
            lua_setfield(L, -2, "Add");
            lua_setfield(L, mt, "__index");
        }
        lua_pushvalue(L, mt);
        lua_pushcclosure(L, &fairNewIndex<Kind>, 1);
        lua_setfield(L, mt, "__newindex");
    }
    lua_setmetatable(L, -2);
}

constexpr const char* kLoops = R"LUA(
local N = ...
return {
  method = function(o) for i = 1, N do o:Add(1) end end,
  read = function(o) local s = 0 for i = 1, N do s = s + o.speed end return s end,
  write = function(o) for i = 1, N do o.speed = i end end,
}
)LUA";

struct World {
    Engine engine;
    std::shared_ptr<ClassRegistry> registry = std::make_shared<ClassRegistry>();
    lua_State* L = luaL_newstate();
    std::unique_ptr<LuaState> lua;
    BenchComponent* bound = nullptr;
    BenchComponent* raw = nullptr;
    BenchComponent* fair = nullptr;
    int loopsRef = LUA_NOREF;
    int boundRef = LUA_NOREF;
    int rawRef = LUA_NOREF;
    int fairMethodsRef = LUA_NOREF;
    int fairPropertiesRef = LUA_NOREF;
    int uncheckedMethodsRef = LUA_NOREF;
    int uncheckedPropertiesRef = LUA_NOREF;
    int weakRef = LUA_NOREF;

    World() {
        luaL_openlibs(L);
        registerEngineClasses(*registry);
        registerBenchClasses(*registry);
        registry->finalize();
        lua = std::make_unique<LuaState>(L);
        lua->bindClasses(std::shared_ptr<const ClassRegistry>(registry));
        bound = SceneObject::create("bound")->addComponent<BenchComponent>();
        raw = SceneObject::create("raw")->addComponent<BenchComponent>();
        fair = SceneObject::create("fair")->addComponent<BenchComponent>();

        luaL_loadbuffer(L, kLoops, std::strlen(kLoops), "=loops");
        lua_pushinteger(L, kCallsPerIteration);
        lua_call(L, 1, 1);
        loopsRef = luaL_ref(L, LUA_REGISTRYINDEX);
        lua->pushObject(bound);
        boundRef = luaL_ref(L, LUA_REGISTRYINDEX);
        pushRaw(L, raw);
        rawRef = luaL_ref(L, LUA_REGISTRYINDEX);
        pushFair<Liveness::Checked>(L, fair, false);
        fairMethodsRef = luaL_ref(L, LUA_REGISTRYINDEX);
        pushFair<Liveness::Checked>(L, fair, true);
        fairPropertiesRef = luaL_ref(L, LUA_REGISTRYINDEX);
        pushFair<Liveness::Unchecked>(L, fair, false);
        uncheckedMethodsRef = luaL_ref(L, LUA_REGISTRYINDEX);
        pushFair<Liveness::Unchecked>(L, fair, true);
        uncheckedPropertiesRef = luaL_ref(L, LUA_REGISTRYINDEX);

        // The identity baseline: a weak-valued cache keyed by the object's address.
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushlightuserdata(L, raw);
        lua_rawgeti(L, LUA_REGISTRYINDEX, rawRef);
        lua_rawset(L, -3);
        weakRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~World() {
        lua.reset();
        lua_close(L);
    }

    void runLoop(const char* which, int objectRef) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loopsRef);
        lua_getfield(L, -1, which);
        lua_rawgeti(L, LUA_REGISTRYINDEX, objectRef);
        lua_call(L, 1, 0);
        lua_pop(L, 1);
    }
};

World& world() {
    static World w;
    return w;
}

void BM_MethodCall(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("method", w.boundRef);
}
void BM_MethodCallRaw(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("method", w.rawRef);
}
void BM_MethodCallFair(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("method", w.fairMethodsRef);
}
void BM_PropertyReadFair(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("read", w.fairPropertiesRef);
}
void BM_PropertyWriteFair(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("write", w.fairPropertiesRef);
}
void BM_PropertyRead(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("read", w.boundRef);
}
void BM_PropertyReadRaw(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("read", w.rawRef);
}
void BM_PropertyWrite(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("write", w.boundRef);
}
void BM_PropertyWriteRaw(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.runLoop("write", w.rawRef);
}

void pushIdentityLoop(World& w);
void pushWeakLoop(World& w);
void BM_PushIdentity(benchmark::State& state) {
    for (auto _ : state) pushIdentityLoop(world());
}
void BM_PushWeakTable(benchmark::State& state) {
    for (auto _ : state) pushWeakLoop(world());
}

// The goal figures: each pair is timed in alternating rounds and each side keeps its fastest round, so a busy
// machine (other builds running) disturbs both sides alike instead of skewing the ratio.
using Body = void (*)(World&);
double roundNanos(Body body, int iterations) {
    World& w = world();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) body(w);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(iterations) * kCallsPerIteration);
}

struct Pair {
    double ours, raw;
    int rounds;
};
Pair measure(Body ours, Body raw) {
    const int rounds = quarn::bench::quickMode() ? 15 : 60;
    const int iterations = 200;
    Pair p{1e300, 1e300, rounds};
    for (int r = 0; r < rounds; ++r) {
        p.ours = std::min(p.ours, roundNanos(ours, iterations));
        p.raw = std::min(p.raw, roundNanos(raw, iterations));
    }
    return p;
}

void goal(const char* goalName, Body ours, Body raw, double target) {
    Pair p = measure(ours, raw);
    char figures[160];
    std::snprintf(figures, sizeof figures, "%.1f ns vs %.1f ns per operation, fastest of %d rounds", p.ours, p.raw,
                  p.rounds);
    quarn::bench::printGoal(goalName, p.ours / p.raw, "<=", target, figures);
}

// A comparison printed for information only (the JIT off, where no JIT is allowed, as on iOS; the older baseline).
void informationFigure(const char* name, Body ours, Body raw) {
    Pair p = measure(ours, raw);
    std::printf("information: %s: %.2fx  (%.1f ns vs %.1f ns per operation, fastest of %d rounds)\n", name,
                p.ours / p.raw, p.ours, p.raw, p.rounds);
}

void pushIdentityLoop(World& w) {
    for (int i = 0; i < kCallsPerIteration; ++i) {
        w.lua->pushObject(w.bound);
        lua_settop(w.L, 0);
    }
}
void pushWeakLoop(World& w) {
    lua_State* L = w.L;
    for (int i = 0; i < kCallsPerIteration; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, w.weakRef);
        lua_pushlightuserdata(L, w.raw);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        lua_settop(L, 0);
    }
}

// --- the fast-path members ---------------------------------------------------------------------------------------

constexpr const char* kFastLoops = R"LUA(
local N, o, r = ...
-- Writes alternate between two values (so that no setter returns early), picked without a branch.
local v3 = { Vector3.New(1, 2, 3), Vector3.New(4, 5, 6) }
local v2 = { Vector2.New(1, 2), Vector2.New(3, 4) }
local c = v2[1]
return {
  position_get = function() local v for i = 1, N do v = o.position end return v end,
  position_set = function() for i = 1, N do o.position = v3[i % 2 + 1] end end,
  local_position_get = function() local v for i = 1, N do v = o.localPosition end return v end,
  local_position_set = function() for i = 1, N do o.localPosition = v3[i % 2 + 1] end end,
  anchored_position_get = function() local v for i = 1, N do v = r.anchoredPosition end return v end,
  anchored_position_set = function() for i = 1, N do r.anchoredPosition = v2[i % 2 + 1] end end,
  size_delta_get = function() local v for i = 1, N do v = r.sizeDelta end return v end,
  size_delta_set = function() for i = 1, N do r.sizeDelta = v2[i % 2 + 1] end end,
  tween_anchored_position = function()
    local t for i = 1, N do t = Tweens.AnchoredPosition(r, c, 1) end return t
  end,
}
)LUA";

// One state per path over the same engine; each has its own scene object and UI rect.
struct FastWorld {
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    std::shared_ptr<const ClassRegistry> registry = registryFor({&tweenModule});
    struct Side {
        lua_State* L = nullptr;
        std::unique_ptr<LuaState> lua;
        int loopsRef = LUA_NOREF;
        bool fast = false;
        SceneObject* mover = nullptr;
        UiRect* rect = nullptr;
    };
    Side ffi, capi;

    FastWorld() {
        open(ffi, true);
        open(capi, false);
    }
    ~FastWorld() {
        tweens.killAll();
        for (Side* s : {&ffi, &capi}) {
            s->lua.reset();
            lua_close(s->L);
        }
    }
    void open(Side& s, bool jit) {
        s.L = luaL_newstate();
        luaL_openlibs(s.L);
        if (!jit) luaJIT_setmode(s.L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        s.lua = std::make_unique<LuaState>(s.L);
        s.lua->bindClasses(registry);
        s.lua->start();
        s.fast = s.lua->fastPathsBound();
        luaJIT_setmode(s.L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);  // both sides run compiled
        SceneObject* parent = SceneObject::create("parent");
        parent->setLocalPosition({3, 4, 0});
        SceneObject* o = SceneObject::create("mover", parent);
        UiRect* r = SceneObject::create("panel", parent)->addComponent<UiRect>();
        s.mover = o;
        s.rect = r;
        luaL_loadbuffer(s.L, kFastLoops, std::strlen(kFastLoops), "=fast loops");
        lua_pushinteger(s.L, kCallsPerIteration);
        s.lua->pushObject(o);
        s.lua->pushObject(r);
        lua_call(s.L, 3, 1);
        s.loopsRef = luaL_ref(s.L, LUA_REGISTRYINDEX);
    }
    // Nanoseconds per call of one round of `iterations` loops; what the loops leave behind (tweens) goes
    // between the loops, untimed.
    double round(Side& s, const char* loop, int iterations) {
        double nanos = 0;
        for (int i = 0; i < iterations; ++i) {
            lua_rawgeti(s.L, LUA_REGISTRYINDEX, s.loopsRef);
            lua_getfield(s.L, -1, loop);
            auto t0 = std::chrono::steady_clock::now();
            lua_call(s.L, 0, 0);
            auto t1 = std::chrono::steady_clock::now();
            lua_pop(s.L, 1);
            nanos += std::chrono::duration<double, std::nano>(t1 - t0).count();
            tweens.killAll();
        }
        return nanos / (double(iterations) * kCallsPerIteration);
    }
};

// The member's own work done from C++ (no script, no result userdata), for the floor under both paths: reads
// pay for a new value userdata on both paths besides it.
using NativeWork = void (*)(FastWorld::Side& s, int i);
double nativeNanos(FastWorld& w, NativeWork work, int iterations) {
    double nanos = 0;
    for (int k = 0; k < iterations; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 1; i <= kCallsPerIteration; ++i) work(w.ffi, i);
        auto t1 = std::chrono::steady_clock::now();
        nanos += std::chrono::duration<double, std::nano>(t1 - t0).count();
        w.tweens.killAll();
    }
    return nanos / (double(iterations) * kCallsPerIteration);
}

void fastGoal(FastWorld& w, const char* loop, const char* member, NativeWork work) {
    const int rounds = quarn::bench::quickMode() ? 15 : 60;
    const int iterations = 50;
    double ffi = 1e300, capi = 1e300, native = 1e300;
    for (int r = 0; r < rounds; ++r) {
        ffi = std::min(ffi, w.round(w.ffi, loop, iterations));
        capi = std::min(capi, w.round(w.capi, loop, iterations));
        if (work) native = std::min(native, nativeNanos(w, work, iterations));
    }
    char name[96], floor[64] = "", figures[240];
    if (work) std::snprintf(floor, sizeof floor, "; the work itself from C++ %.1f ns", native);
    std::snprintf(name, sizeof name, "script_ffi_%s_vs_c_api", loop);
    std::snprintf(figures, sizeof figures,
                  "%s: %.1f ns per call through the FFI vs %.1f ns through the C API%s; fastest of %d rounds", member,
                  ffi, capi, floor, rounds);
    quarn::bench::printGoal(name, ffi / capi, "<=", 0.25, figures);
}

double bindMilliseconds(int repeats) {
    double total = 0;
    for (int i = 0; i < repeats; ++i) {
        auto registry = std::make_shared<ClassRegistry>();
        registerEngineClasses(*registry);
        registerBenchClasses(*registry);
        registry->finalize();
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        auto t0 = std::chrono::steady_clock::now();
        {
            LuaState lua(L);
            lua.bindClasses(std::shared_ptr<const ClassRegistry>(registry));
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        lua_close(L);
    }
    return total / repeats;
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    const double minTime = quarn::bench::quickMode() ? 0.2 : 1.0;
    benchmark::RegisterBenchmark("method_call", BM_MethodCall)->MinTime(minTime);
    benchmark::RegisterBenchmark("method_call_raw", BM_MethodCallRaw)->MinTime(minTime);
    benchmark::RegisterBenchmark("method_call_fair", BM_MethodCallFair)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_read", BM_PropertyRead)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_read_fair", BM_PropertyReadFair)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_read_raw", BM_PropertyReadRaw)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_write", BM_PropertyWrite)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_write_fair", BM_PropertyWriteFair)->MinTime(minTime);
    benchmark::RegisterBenchmark("property_write_raw", BM_PropertyWriteRaw)->MinTime(minTime);
    benchmark::RegisterBenchmark("push_identity", BM_PushIdentity)->MinTime(minTime);
    benchmark::RegisterBenchmark("push_weak_table", BM_PushWeakTable)->MinTime(minTime);
    quarn::bench::runAll();

    std::size_t classCount = world().registry->classes().size();
    double bindMs = bindMilliseconds(quarn::bench::quickMode() ? 5 : 20);

    const Body method = [](World& w) { w.runLoop("method", w.boundRef); };
    const Body methodRaw = [](World& w) { w.runLoop("method", w.rawRef); };
    const Body methodFair = [](World& w) { w.runLoop("method", w.fairMethodsRef); };
    const Body read = [](World& w) { w.runLoop("read", w.boundRef); };
    const Body readRaw = [](World& w) { w.runLoop("read", w.rawRef); };
    const Body readFair = [](World& w) { w.runLoop("read", w.fairPropertiesRef); };
    const Body write = [](World& w) { w.runLoop("write", w.boundRef); };
    const Body writeRaw = [](World& w) { w.runLoop("write", w.rawRef); };
    const Body writeFair = [](World& w) { w.runLoop("write", w.fairPropertiesRef); };
    const Body methodUnchecked = [](World& w) { w.runLoop("method", w.uncheckedMethodsRef); };
    const Body readUnchecked = [](World& w) { w.runLoop("read", w.uncheckedPropertiesRef); };
    const Body writeUnchecked = [](World& w) { w.runLoop("write", w.uncheckedPropertiesRef); };

    std::printf("binding %zu registered classes into a fresh state: %.3f ms\n", classCount, bindMs);
    luaL_dostring(world().L, "jit.off() jit.flush()");
    informationFigure("interpreter only, method call vs fair", method, methodFair);
    informationFigure("interpreter only, property read vs fair", read, readFair);
    informationFigure("interpreter only, property write vs fair", write, writeFair);
    luaL_dostring(world().L, "jit.on()");

    informationFigure("method call vs C __index and luaL_checkudata", method, methodRaw);
    informationFigure("property read vs C __index and luaL_checkudata", read, readRaw);
    informationFigure("property write vs C __newindex and luaL_checkudata", write, writeRaw);
    informationFigure("method call vs fair without the liveness check", method, methodUnchecked);
    informationFigure("property read vs fair without the liveness check", read, readUnchecked);
    informationFigure("property write vs fair without the liveness check", write, writeUnchecked);
    goal("script_method_call_vs_fair_binding", method, methodFair, 1.0);
    goal("script_property_read_vs_fair_binding", read, readFair, 1.0);
    goal("script_property_write_vs_fair_binding", write, writeFair, 1.0);
    goal("script_push_identity_vs_weak_table", &pushIdentityLoop, &pushWeakLoop, 1.25);

    FastWorld fast;
    if (!fast.ffi.fast || fast.capi.fast) {
        std::printf("the fast paths were not bound as asked (JIT on: %d, JIT off: %d)\n", fast.ffi.fast, fast.capi.fast);
        return 1;
    }
    struct Member {
        const char* loop;
        const char* name;
        NativeWork work;
    };
    static const Vector3 a(1, 2, 3), b(4, 5, 6);
    static const Vector2 c(1, 2), d(3, 4);
    const Member members[] = {
        {"position_get", "SceneObject.position read",
         [](FastWorld::Side& s, int) { benchmark::DoNotOptimize(s.mover->position()); }},
        {"position_set", "SceneObject.position write",
         [](FastWorld::Side& s, int i) { s.mover->setPosition(i % 2 == 0 ? a : b); }},
        {"local_position_get", "SceneObject.localPosition read",
         [](FastWorld::Side& s, int) { benchmark::DoNotOptimize(s.mover->localPosition()); }},
        {"local_position_set", "SceneObject.localPosition write",
         [](FastWorld::Side& s, int i) { s.mover->setLocalPosition(i % 2 == 0 ? a : b); }},
        {"anchored_position_get", "UiRect.anchoredPosition read",
         [](FastWorld::Side& s, int) { benchmark::DoNotOptimize(s.rect->anchoredPosition()); }},
        {"anchored_position_set", "UiRect.anchoredPosition write",
         [](FastWorld::Side& s, int i) { s.rect->setAnchoredPosition(i % 2 == 0 ? c : d); }},
        {"size_delta_get", "UiRect.sizeDelta read",
         [](FastWorld::Side& s, int) { benchmark::DoNotOptimize(s.rect->sizeDelta()); }},
        {"size_delta_set", "UiRect.sizeDelta write",
         [](FastWorld::Side& s, int i) { s.rect->setSizeDelta(i % 2 == 0 ? c : d); }},
        // (No C++ floor: a tween a script holds keeps its record until the handle is collected, one made and
        // dropped in C++ does not, so the two loops would not leave the service in the same state.)
        {"tween_anchored_position", "Tweens.AnchoredPosition(rect, to, duration)", nullptr},
    };
    for (const Member& m : members) {
        const std::uint64_t before = fast.ffi.lua->fastCallCount();
        fastGoal(fast, m.loop, m.name, m.work);
        if (fast.ffi.lua->fastCallCount() == before) {
            std::printf("%s never went through its fast path\n", m.name);
            return 1;
        }
    }
    return 0;
}
