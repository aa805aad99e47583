#pragma once
// A callable that scripts supply: a Lua function wrapped as a typed C++ callback (or a C++ function). The
// member type for "callback" fields and parameters of layer widgets: `ScriptCallback<> onComplete;`,
// `ScriptCallback<std::string> loginSuccess;`. Calling an empty callback does nothing. A Lua error inside the
// function propagates as LuaError. Copies share the Lua function.
#include <functional>
#include <tuple>
#include <type_traits>

#include "runtime/script/LuaFunction.h"

namespace quarn::rt {

namespace detail {

// A call's arguments as references, the form in which they reach Lua pushers and C++ listeners.
template <class... A>
using ArgRefs = std::tuple<std::remove_reference_t<A>&...>;

using ArgPushFunction = void (*)(lua_State* L, BindingCore* core, const void* args);

// A Lua function seen as a typed callback; counted in LuaState's delegate map while it exists.
class LuaDelegate {
public:
    LuaDelegate() noexcept = default;
    LuaDelegate(LuaFunction fn, ArgPushFunction pushArgs, int argCount) noexcept;
    LuaDelegate(const LuaDelegate& other) noexcept;
    LuaDelegate(LuaDelegate&& other) noexcept;
    LuaDelegate& operator=(const LuaDelegate& other) noexcept;
    LuaDelegate& operator=(LuaDelegate&& other) noexcept;
    ~LuaDelegate();

    bool valid() const noexcept { return fn_.valid(); }
    const LuaFunction& function() const noexcept { return fn_; }
    // Calls the function with the arguments behind `args` (see ArgRefs); throws LuaError.
    void call(const void* args) const;
    void reset() noexcept;

private:
    void count(int delta) const noexcept;
    LuaFunction fn_;
    ArgPushFunction pushArgs_ = nullptr;
    int argCount_ = 0;
};

}  // namespace detail

template <class... A>
class ScriptCallback {
public:
    ScriptCallback() = default;
    ScriptCallback(std::function<void(A...)> fn) : native_(std::move(fn)) {}
    explicit ScriptCallback(detail::LuaDelegate lua) : lua_(std::move(lua)) {}

    explicit operator bool() const noexcept { return lua_.valid() || static_cast<bool>(native_); }
    bool isScript() const noexcept { return lua_.valid(); }
    // The Lua function, when a script set this callback.
    const LuaFunction* luaFunction() const noexcept { return lua_.valid() ? &lua_.function() : nullptr; }
    const detail::LuaDelegate& delegate() const noexcept { return lua_; }

    void operator()(A... args) const {
        if (native_) {
            native_(args...);
        } else if (lua_.valid()) {
            detail::ArgRefs<A...> refs(args...);
            lua_.call(&refs);
        }
    }
    void reset() noexcept {
        lua_.reset();
        native_ = nullptr;
    }

private:
    detail::LuaDelegate lua_;
    std::function<void(A...)> native_;
};

}  // namespace quarn::rt
