#pragma once
// How a ScriptTableRef crosses into Lua: nil or a table in, the same table (or nil) out. Private to the
// registration of this folder; include it before the binding templates are used with ScriptTableRef.
#include <lua.hpp>

#include "layer/ui/scroll/ScriptTableRef.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt::detail {

template <>
struct IsSpecialClass<quarn::ScriptTableRef> : std::true_type {};

template <>
struct Marshal<quarn::ScriptTableRef> {
    using Stored = quarn::ScriptTableRef;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const TypeDesc d{ValueKind::List, true, -1, nullptr, nullptr, 0, "table"};
        return d;
    }
    static int returnTable(lua_State* L) {
        lua_pushvalue(L, lua_upvalueindex(1));
        return 1;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) {
        if (lua_isnoneornil(L, idx)) return Stored();
        if (lua_type(L, idx) != LUA_TTABLE) throwArgumentError(idx, desc());
        lua_pushvalue(L, idx);
        lua_pushcclosure(L, &returnTable, 1);
        LuaFunction holder = readFunction(L, core, -1, desc());
        lua_pop(L, 1);
        return Stored(std::move(holder));
    }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore*, const Stored& v) {
        if (!v.valid()) {
            lua_pushnil(L);
            return;
        }
        v.holder().push(L);
        lua_call(L, 0, 1);
    }
    static void assign(Stored& d, Stored& s) { d = std::move(s); }
};

}  // namespace quarn::rt::detail
