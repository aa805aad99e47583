#pragma once
// A script's Lua table held by a field that C++ itself never reads (the recycling list's `data`): any element
// type, shared rather than copied, so that `view.data[i] = x` in a script changes the one table the field
// refers to. Empty when nothing (or nil) was assigned.
//
// The binding keeps references to Lua functions only, so the table is held as the upvalue of a small function
// that returns it; scripts never see that function. How it crosses into Lua is declared beside the other
// built-in types in ScriptMarshal.h, so every binding that can name it sees the same marshalling.

#include <utility>

#include "runtime/script/LuaFunction.h"

namespace quarn::rt {

class ScriptTableRef {
public:
    ScriptTableRef() = default;
    explicit ScriptTableRef(LuaFunction holder) noexcept : holder_(std::move(holder)) {}

    // A table is held and its Lua state is still open.
    bool valid() const noexcept { return holder_.valid(); }
    explicit operator bool() const noexcept { return valid(); }
    void reset() noexcept { holder_.release(); }

    // The function that returns the table (for the binding).
    const LuaFunction& holder() const noexcept { return holder_; }

private:
    LuaFunction holder_;
};

}  // namespace quarn::rt
