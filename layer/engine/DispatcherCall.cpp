/*
 * Sets up a Lua thread whose stack keeps the traceback handler at index 1 and the target function
 * at index 2, and turns failed calls into C++ exceptions. The inline call path relies on that
 * layout. A trace travels from the handler to raiseError through one static string, which is
 * emptied as soon as it is taken.
 */
#include "layer/engine/DispatcherCall.h"

#include <string>

#include "runtime/core/Errors.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"

namespace quarn {
namespace {

std::string& lastTrace() {
    static std::string trace;
    return trace;
}

// Message handler: keeps the error value and records where it was raised.
int recordTraceback(lua_State* L) {
    luaL_traceback(L, L, nullptr, 1);
    std::size_t n = 0;
    const char* text = lua_tolstring(L, -1, &n);
    // A failed allocation is swallowed and costs only the trace, since a C++ exception must not
    // unwind through Lua's C frames.
    try {
        lastTrace().assign(text ? text : "", n);
    } catch (...) {
    }
    lua_pop(L, 1);
    return 1;
}

std::string errorMessage(lua_State* L, int status) {
    if (status == LUA_ERRMEM) return "not enough memory";
    int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        return std::string(s, n);
    }
    return std::string("a Lua error with a ") + lua_typename(L, type) + " value";
}

}  // namespace

void DispatcherCall::prepare(rt::LuaState& state, const rt::LuaFunction& function) {
    reset();
    lua_State* L = state.raw();
    if (!L || state.closed() || !function.valid()) throw rt::EngineError("DispatcherCall: no live function to prepare");
    lua_State* thread = lua_newthread(L);
    // Taken before the pop: until then the stack slot is the thread's only reference, and without
    // one the thread could be collected.
    rt::LuaFunction anchor = rt::LuaFunction::fromStack(state.core(), L, -1);
    lua_pop(L, 1);
    lua_pushcfunction(thread, &recordTraceback);
    function.push(thread);
    function_ = function;
    thread_ = std::move(anchor);
    threadState_ = thread;
}

void DispatcherCall::callNested(rt::LuaState& state, int a, int b) { state.call(function_, a, b); }

void DispatcherCall::raiseError(int status) {
    lua_State* T = threadState_;
    std::string message = errorMessage(T, status);
    std::string trace = std::move(lastTrace());
    lastTrace().clear();
    // Drops the error value above index 2, so the next call finds the handler and the function in
    // place.
    lua_settop(T, kFunctionIndex);
    throw rt::LuaError(message, std::move(trace));
}

void DispatcherCall::reset() noexcept {
    function_.release();
    thread_.release();
    threadState_ = nullptr;
}

}  // namespace quarn
