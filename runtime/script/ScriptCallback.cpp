/*
 * Holds a Lua function with its argument pusher as one callable, and keeps the core's
 * delegateCount in step with the delegates that hold a function. count() does nothing for an empty
 * delegate, so default, moved-from and reset ones need no special case. call() pushes the
 * function, lets pushArgs_ add the arguments and makes a protected call without results.
 */
#include "runtime/script/ScriptCallback.h"

#include "runtime/script/BindingCore.h"

namespace quarn::rt::detail {

LuaDelegate::LuaDelegate(LuaFunction fn, ArgPushFunction pushArgs, int argCount) noexcept
    : fn_(std::move(fn)), pushArgs_(pushArgs), argCount_(argCount) {
    count(+1);
}

LuaDelegate::LuaDelegate(const LuaDelegate& other) noexcept
    : fn_(other.fn_), pushArgs_(other.pushArgs_), argCount_(other.argCount_) {
    count(+1);
}

LuaDelegate::LuaDelegate(LuaDelegate&& other) noexcept
    : fn_(std::move(other.fn_)), pushArgs_(other.pushArgs_), argCount_(other.argCount_) {
    // The count moves with the function.
}

LuaDelegate& LuaDelegate::operator=(const LuaDelegate& other) noexcept {
    if (this != &other) {
        // Counted out before fn_ changes, because count() finds the core through fn_, and the new
        // function may belong to another core.
        count(-1);
        fn_ = other.fn_;
        pushArgs_ = other.pushArgs_;
        argCount_ = other.argCount_;
        count(+1);
    }
    return *this;
}

LuaDelegate& LuaDelegate::operator=(LuaDelegate&& other) noexcept {
    if (this != &other) {
        count(-1);
        fn_ = std::move(other.fn_);
        pushArgs_ = other.pushArgs_;
        argCount_ = other.argCount_;
    }
    return *this;
}

LuaDelegate::~LuaDelegate() { count(-1); }

void LuaDelegate::count(int delta) const noexcept {
    if (const auto& core = fn_.core(); core && fn_.slot()) {
        core->delegateCount = static_cast<std::size_t>(static_cast<long long>(core->delegateCount) + delta);
    }
}

void LuaDelegate::reset() noexcept {
    count(-1);
    fn_.release();
}

void LuaDelegate::call(const void* args) const {
    if (!fn_.valid()) return;
    BindingCore& core = *fn_.core();
    refuseInsideFastCall(core);
    lua_State* L = core.L;
    const int top = lua_gettop(L);
    fn_.push(L);
    try {
        if (pushArgs_) pushArgs_(L, &core, args);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    // The argument count is whatever lies above the function: with top 5 and two arguments, 8 - 5
    // - 1 = 2.
    core.protectedCall(L, lua_gettop(L) - top - 1, 0);
}

}  // namespace quarn::rt::detail
