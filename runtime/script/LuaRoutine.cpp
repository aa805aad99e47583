/*
 * Runs Lua coroutines as routines of a host component. Routine.Start puts a function and its
 * arguments on a new thread, or takes a given coroutine, and hands the host a LuaRoutine that
 * refers to it. Each resume() then runs the thread to its next yield and translates what it
 * yielded into a RoutineWait. LuaState::registerRoutineSupport() has to come first: it stores the
 * host and fills the global Routine table. The wait helpers in that table and resume() must agree
 * on the yielded values.
 */
#include "runtime/script/LuaRoutine.h"

#include <cmath>
#include <cstring>

#include "runtime/core/Component.h"
#include "runtime/core/Errors.h"
#include "runtime/script/ApiReference.h"
#include "runtime/script/BindingCore.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt {

namespace {
// Only the addresses of these matter: each is a distinct light userdata that resume() compares by
// pointer. Their contents are not used.
char g_fixedStep, g_endOfFrame, g_realSeconds;

// Names the routine functions in error messages (protect reads them through the closure's BoundMember).
MemberInfo makeInfo(const char* name) {
    MemberInfo m;
    m.name = std::string("Routine.") + name;
    m.kind = MemberKind::StaticMethod;
    return m;
}
// Kept at namespace scope because the bound members store pointers to them, which the Lua closures
// go on using after registration.
const MemberInfo g_startInfo = makeInfo("Start");
const MemberInfo g_stopInfo = makeInfo("Stop");
const MemberInfo g_stopAllInfo = makeInfo("StopAll");

// Start cannot work without a host and throws, whereas Stop and StopAll treat a missing host as
// having nothing to stop.
Component& routineHost(detail::BindingCore& core) {
    Component* host = core.routineHost.get();
    if (!host) {
        throw EngineError("no component runs Lua routines (registerRoutineSupport was not called, or its host "
                          "has been destroyed)");
    }
    return *host;
}

// Lua stack: the routine at index 1, its arguments from 2 to n. For Start(f, 10, 20), n is 3; f
// goes to the new thread first, then 10 and 20, and the routine records 2 arguments for its first
// resume.
int startBody(lua_State* L, const MemberInfo&, detail::BindingCore* corePtr) {
    detail::BindingCore& core = *corePtr;
    Component& host = routineHost(core);
    const int n = lua_gettop(L);
    lua_State* co = nullptr;
    int threadIndex;
    if (lua_type(L, 1) == LUA_TTHREAD) {
        co = lua_tothread(L, 1);
        const int status = lua_status(co);
        // A suspended coroutine reports LUA_YIELD. One that has not begun reports 0 with its
        // function still on its stack, so status 0 with an empty stack means there is nothing left
        // to run.
        if (status != LUA_YIELD && !(status == 0 && lua_gettop(co) > 0)) {
            detail::throwArgumentProblem(1, "the coroutine is running or has finished");
        }
        threadIndex = 1;
    } else if (lua_type(L, 1) == LUA_TFUNCTION) {
        co = lua_newthread(L);
        threadIndex = lua_gettop(L);
        lua_pushvalue(L, 1);
        // Moves the copy of the function, so index 1 and the arguments keep their places on L.
        lua_xmove(L, co, 1);
    } else {
        detail::throwArgumentProblem(1, std::string("function or coroutine expected, got ") + luaL_typename(L, 1));
    }
    // Copies are pushed and then moved together, which keeps their order. For a coroutine
    // suspended in a yield, these arguments become the results of that yield.
    for (int i = 2; i <= n; ++i) lua_pushvalue(L, i);
    lua_xmove(L, co, n - 1);
    // The reference is taken while the thread is still on L's stack, which protects it from
    // collection; afterwards the reference does.
    LuaFunction thread = LuaFunction::fromStack(core.shared_from_this(), L, threadIndex);
    // The host may run the routine up to its first wait before this returns, so the thread and its
    // arguments must be complete by now.
    RoutineHandle handle = host.startRoutine(std::make_unique<LuaRoutine>(std::move(thread), n - 1));
    lua_pushnumber(L, handle.id);
    return 1;
}

int stopBody(lua_State* L, const MemberInfo&, detail::BindingCore* corePtr) {
    detail::BindingCore& core = *corePtr;
    if (lua_type(L, 1) != LUA_TNUMBER) {
        detail::throwArgumentProblem(1, std::string("routine id expected, got ") + luaL_typename(L, 1));
    }
    if (Component* host = core.routineHost.get()) {
        host->stopRoutine(RoutineHandle{detail::numberToInteger<unsigned>(lua_tonumber(L, 1))});
    }
    return 0;
}

int stopAllBody(lua_State* L, const MemberInfo&, detail::BindingCore* corePtr) {
    detail::BindingCore& core = *corePtr;
    if (Component* host = core.routineHost.get()) host->stopAllRoutines();
    return 0;
}

// The bodies throw C++ exceptions, so Lua is given these entries, which run them through
// protect(), and not the bodies themselves.
int startEntry(lua_State* L) { return detail::protect(L, &startBody); }
int stopEntry(lua_State* L) { return detail::protect(L, &stopBody); }
int stopAllEntry(lua_State* L) { return detail::protect(L, &stopAllBody); }

// The chunk receives the Routine table as its argument. Markers travel as the first yielded value,
// so WaitRealSeconds(2) yields RealSeconds and 2, which resume() reads at stack positions 1 and 2.
// The local `yield` keeps working if a script replaces coroutine.yield later.
constexpr const char* kWaits = R"LUA(
local R = ...
local yield = coroutine.yield
function R.Yield() return yield() end
function R.WaitSeconds(s) return yield(s) end
function R.WaitRealSeconds(s) return yield(R.RealSeconds, s) end
function R.WaitForFixedStep() return yield(R.FixedStep) end
function R.WaitForEndOfFrame() return yield(R.EndOfFrame) end
)LUA";

}  // namespace

void* LuaRoutine::fixedStepMarker() noexcept { return &g_fixedStep; }
void* LuaRoutine::endOfFrameMarker() noexcept { return &g_endOfFrame; }
void* LuaRoutine::realSecondsMarker() noexcept { return &g_realSeconds; }

RoutineWait LuaRoutine::resume() {
    // Covers both a closed state and a routine that has already ended, since each ending below
    // releases the reference.
    if (!thread_.valid()) return RoutineWait::done();
    detail::BindingCore& core = *thread_.core();
    lua_State* L = core.L;
    thread_.push(L);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);  // the reference keeps the thread alive
    if (!co) return RoutineWait::done();
    detail::BindingCore::CallDepthScope depth(core);  // a routine started from Lua runs at once, nested
    // The start arguments already lie on the thread's stack and are counted once. Later resumes
    // pass none, so a wait returns no values to the script.
    const int nargs = started_ ? 0 : argCount_;
    started_ = true;
    const int status = lua_resume(co, nargs);
    // Return values are discarded, and the reference is given up at once instead of waiting for
    // this object's destruction.
    if (status == 0) {
        lua_settop(co, 0);
        thread_.release();
        return RoutineWait::done();
    }
    if (status != LUA_YIELD) {
        // Message and traceback are both taken before the thread's stack is cleared, because they
        // are read from it. The traceback is built on L, leaving the failed thread's stack
        // undisturbed.
        std::string message = detail::errorText(co, -1);
        luaL_traceback(L, co, nullptr, 0);
        std::string trace = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_settop(co, 0);
        thread_.release();
        throw LuaError(message, std::move(trace));
    }
    // This default stands when the script yields nothing or nil.
    RoutineWait wait = RoutineWait::nextFrame();
    const int n = lua_gettop(co);
    if (n >= 1) {
        const int t = lua_type(co, 1);
        if (t == LUA_TNUMBER) {
            double s = lua_tonumber(co, 1);
            wait = (s > 0) ? RoutineWait::gameSeconds(s) : RoutineWait::nextFrame();  // NaN and <= 0: next frame
        } else if (t == LUA_TLIGHTUSERDATA) {
            void* marker = lua_touserdata(co, 1);
            if (marker == &g_fixedStep) {
                wait = RoutineWait::fixedStep();
            } else if (marker == &g_endOfFrame) {
                wait = RoutineWait::endOfFrame();
            } else if (marker == &g_realSeconds) {
                // A missing or non-numeric duration counts as 0, which waits for the next frame
                // instead of raising an error.
                double s = lua_type(co, 2) == LUA_TNUMBER ? lua_tonumber(co, 2) : 0;
                wait = (s > 0) ? RoutineWait::realSeconds(s) : RoutineWait::nextFrame();
            } else {
                lua_settop(co, 0);
                // Released before throwing, so a further resume() reports the routine as done and
                // does not continue the script past its bad yield.
                thread_.release();
                throw LuaError("a routine yielded an unknown marker; yield nothing, a number of seconds, "
                               "Routine.FixedStep, Routine.EndOfFrame or Routine.RealSeconds and seconds",
                               std::string());
            }
        } else if (t != LUA_TNIL) {
            std::string what = lua_typename(co, t);
            lua_settop(co, 0);
            thread_.release();
            throw LuaError("a routine yielded a " + what +
                               "; yield nothing (next frame), a number of seconds, Routine.FixedStep, "
                               "Routine.EndOfFrame or Routine.RealSeconds and seconds",
                           std::string());
        }
    }
    // The yielded values have been read; the thread's stack is emptied because the next resume
    // passes zero arguments.
    lua_settop(co, 0);
    return wait;
}

// Can be called again: the new host replaces the old one and the table's functions are set anew.
// `top` is recorded so that the exits after it leave L's stack as it was found.
void LuaState::registerRoutineSupport(Component& host) {
    detail::BindingCore& c = *core();
    if (c.closed || !c.L) throw EngineError("the Lua state has been closed");
    c.routineHost = Ref<Component>(&host);
    lua_State* L = c.L;
    const int top = lua_gettop(L);
    // An existing Routine table is extended, so anything else stored in it stays. Otherwise a new
    // table is made, and pushed twice because lua_setglobal pops one copy.
    lua_getglobal(L, "Routine");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "Routine");
    }
    // An absolute index, which stays right while more values are pushed above the table.
    const int t = lua_gettop(L);
    auto fn = [&](const char* name, lua_CFunction f, const MemberInfo* info) {
        // The closure's upvalue is the address of the element just added, so the elements of
        // boundMembers must keep their addresses as it grows and must stay for as long as scripts
        // can call these functions.
        c.boundMembers.push_back(detail::BoundMember{info, &c, &c});
        lua_pushlightuserdata(L, &c.boundMembers.back());
        lua_pushcclosure(L, f, 1);
        lua_setfield(L, t, name);
    };
    fn("Start", &startEntry, &g_startInfo);
    fn("Stop", &stopEntry, &g_stopInfo);
    fn("StopAll", &stopAllEntry, &g_stopAllInfo);
    lua_pushlightuserdata(L, &g_fixedStep);
    lua_setfield(L, t, "FixedStep");
    lua_pushlightuserdata(L, &g_endOfFrame);
    lua_setfield(L, t, "EndOfFrame");
    lua_pushlightuserdata(L, &g_realSeconds);
    lua_setfield(L, t, "RealSeconds");
    // Loading only compiles the chunk. The leading "=" makes Lua show the rest of the name as it
    // stands in messages.
    if (luaL_loadbuffer(L, kWaits, std::strlen(kWaits), "=quarn routines") != 0) {
        std::string msg = detail::errorText(L, -1);
        lua_settop(L, top);
        throw EngineError("routine support: " + msg);
    }
    lua_pushvalue(L, t);
    // A failing call throws, so the stack is restored here before the exception goes on.
    try {
        c.protectedCall(L, 1, 0);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    lua_settop(L, top);
}

// A hand-written description of the Routine table. It is not derived from the registration, so a
// change to the functions bound above or to the wait chunk has to be repeated here.
std::vector<ScriptGlobal> bindingScriptGlobals() {
    ScriptGlobal routine;
    routine.name = "Routine";
    routine.doc = "Lua coroutines run as engine routines on the script host (they stop when it is disabled or "
                  "destroyed). A routine runs up to its first wait inside Start; it waits by yielding.";
    routine.fields = {
        {"FixedStep", "lightuserdata", "yield it to wait for the next physics step"},
        {"EndOfFrame", "lightuserdata", "yield it to wait until the end of the frame"},
        {"RealSeconds", "lightuserdata", "yield it and a number of seconds to wait in real time"},
    };
    routine.functions = {
        {"Start", "starts `routine` (a function, called with the extra arguments, or a coroutine) and returns its id",
         "(routine: function|thread, ...: any) -> integer"},
        {"Stop", "stops the routine with this id", "(id: integer) -> nil"},
        {"StopAll", "stops every routine started from Lua", "() -> nil"},
        {"Yield", "waits for the next frame (inside a routine)", "() -> nil"},
        {"WaitSeconds", "waits `seconds` of game time (inside a routine)", "(seconds: number) -> nil"},
        {"WaitRealSeconds", "waits `seconds` of real time, whatever the time scale (inside a routine)",
         "(seconds: number) -> nil"},
        {"WaitForFixedStep", "waits for the next physics step (inside a routine)", "() -> nil"},
        {"WaitForEndOfFrame", "waits until after this frame's late updates (inside a routine)", "() -> nil"},
    };
    return {routine};
}

}  // namespace quarn::rt
