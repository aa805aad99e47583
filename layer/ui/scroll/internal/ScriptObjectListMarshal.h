#pragma once
// How a ScriptObjectList crosses into Lua and back: its one shared table out, a table (or nil) in, which the list
// then shares. Scene files give an array of references (or null for an absent list). Private to the
// registration of this folder; include it before the binding templates are used with ScriptObjectList.
#include <lua.hpp>

#include <string>

#include "layer/ui/scroll/ScriptObjectList.h"
#include "runtime/script/FieldValueConvert.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt::detail {

template <class T>
struct IsSpecialClass<quarn::ScriptObjectList<T>> : std::true_type {};

template <class T>
struct Marshal<quarn::ScriptObjectList<T>> {
    using Stored = quarn::ScriptObjectList<T>;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const TypeDesc d{ValueKind::List, true, -1, &Marshal<T>::desc()};
        return d;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) {
        Stored s;
        s.readTable(L, core, idx, T::staticType(), desc());
        return s;
    }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore* core, const Stored& v) { v.pushTable(L, core); }
    static void assign(Stored& d, Stored& s) { d.adopt(s); }
};

template <class T>
struct SceneConvert<quarn::ScriptObjectList<T>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, quarn::ScriptObjectList<T>& out, const ClassRegistry& reg,
                        std::string& error) {
        if (v.isNull()) {
            out.assign({}, false);
            return true;
        }
        std::vector<Ref<T>> items;
        if (!SceneConvert<std::vector<Ref<T>>>::convert(v, items, reg, error)) return false;
        out.assign(std::move(items));
        return true;
    }
};

}  // namespace quarn::rt::detail
