#pragma once
// A prepared call of one Lua function with two integer arguments, for the per-frame event forwarding of
// script-bound components (thousands of calls a frame). The function and the message handler wait on the stack
// of a Lua thread of their own, so a call is one push of the function, two integers and a protected call: no
// registry lookups and no stack shuffling. Errors arrive as LuaError with the traceback, as from LuaState::call.
#include <lua.hpp>

#include "runtime/script/LuaFunction.h"
#include "runtime/script/LuaState.h"

namespace quarn {

class DispatcherCall {
public:
    // Prepares calls of `function` (a valid reference of `state`). Throws when the thread cannot be made.
    void prepare(rt::LuaState& state, const rt::LuaFunction& function);
    // True while prepared for a function of `state` (which the caller knows to be open: the references held
    // here keep the function and the thread alive as long as the state is).
    bool readyFor(const rt::LuaState& state) const noexcept;
    // Calls function(a, b) and drops its results. Throws rt::LuaError for an error in Lua.
    void call(rt::LuaState& state, int a, int b) {
        if (depth_ > 0) return callNested(state, a, b);
        lua_State* T = threadState_;
        lua_pushvalue(T, kFunctionIndex);
        lua_pushinteger(T, a);
        lua_pushinteger(T, b);
        ++depth_;
        int status = lua_pcall(T, 2, 0, kHandlerIndex);
        --depth_;
        if (status != 0) raiseError(status);
    }
    void reset() noexcept;

private:
    static constexpr int kHandlerIndex = 1;
    static constexpr int kFunctionIndex = 2;

    // Re-entered from inside the function: stack indices would be relative to the running frame.
    void callNested(rt::LuaState& state, int a, int b);
    [[noreturn]] void raiseError(int status);

    rt::LuaFunction function_;
    rt::LuaFunction thread_;  // anchors the thread in the binding's reference table
    lua_State* threadState_ = nullptr;
    int depth_ = 0;  // calls of this object in progress (a dispatcher that binds components re-enters)
};

inline bool DispatcherCall::readyFor(const rt::LuaState& state) const noexcept {
    return threadState_ != nullptr && thread_.core() == state.core();
}

}  // namespace quarn
