/*
 * Connects a raw Lua state to the engine's class registry and runs script code in it. A LuaState
 * is a thin handle on a shared BindingCore; the core is also held by an anchor userdata in the Lua
 * registry, so several handles on one raw state share one binding, and closing that state marks
 * the core closed. The expected order is construct, bindClasses once with a finalized registry,
 * beginModule/registerFunction/endModule for extra functions, then start, and after that chunks
 * and function calls. Script access to members runs through metatables built in bindClasses, whose
 * closures point back into the core and its ClassInfo records. Most entry points check that the
 * state is open and throw EngineError when it is not.
 */
#include "runtime/script/LuaState.h"

#include <cstring>
#include <new>
#include <string>

#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/script/BindingCore.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt {

using detail::BindingCore;
using detail::BoxHeader;
using detail::BoxStorage;

namespace {

char g_anchorKey;  // its address keys the anchor in the raw state's registry

// Lives inside a full userdata, so Lua owns the memory but not the C++ object: the LuaState
// constructor builds it with placement new and anchorGc destroys it. Its shared_ptr is what keeps
// the core alive while the raw state exists, even when no LuaState wrapper is left.
struct Anchor {
    std::shared_ptr<BindingCore> core;
};

// Runs when the raw state is closed (the anchor is referenced from the registry, so never earlier).
int anchorGc(lua_State* L) {
    auto* a = static_cast<Anchor*>(lua_touserdata(L, 1));
    if (a && a->core) {
        // The core may outlive the state, because LuaState objects and function handles can still
        // share it. Marking it closed and clearing L lets them notice: raw() returns null and
        // requireOpen throws, where they would otherwise use a freed state.
        a->core->closed = true;
        a->core->L = nullptr;
        a->core->routineHost.reset();
    }
    // Lua releases only the userdata's bytes, so the destructor has to be called by hand to give
    // up the reference to the core.
    if (a) a->~Anchor();
    return 0;
}

// Message handler for every protected call: records the traceback, keeps the error value.
int tracebackHandler(lua_State* L) {
    auto* core = static_cast<BindingCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Level 1 starts the trace at the function that raised the error and leaves this handler out
    // of it.
    luaL_traceback(L, L, nullptr, 1);
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // Copying the trace may fail for lack of memory. A C++ exception must not travel through the
    // Lua frames around this handler, so it stops here and the original error is still reported.
    try {
        core->lastTrace.assign(s ? s : "", n);
    } catch (...) {
    }
    // Removes the trace string, which leaves the original error value on top as the handler's
    // single result.
    lua_pop(L, 1);
    return 1;
}

// Lua-side dispatch: __index closures specialised per class, so method lookups never leave Lua (JIT-friendly)
// and a property read costs one C call. Methods are looked up first: a method call is then one table lookup
// inside the closure, and a property read pays the one failed lookup beside its C call. Writes go through one
// C function (instanceNewIndex), or a Lua closure where a class has fast setters.
constexpr const char* kFactories = R"LUA(
local function makeIndex(methods, getters, missing)
  return function(self, key)
    local m = methods[key]
    if m ~= nil then return m end
    local g = getters[key]
    if g ~= nil then return g(self) end
    return missing(self, key)
  end
end
local function makeStaticIndex(getters, base)
  return function(t, key)
    local g = getters[key]
    if g ~= nil then return g() end
    if base ~= nil then return base[key] end
    return nil
  end
end
local function makeStaticNewIndex(setters, missing)
  return function(t, key, value)
    local s = setters[key]
    if s ~= nil then return s(value) end
    return missing(t, key, value)
  end
end
return { makeIndex, makeStaticIndex, makeStaticNewIndex }
)LUA";

// The values are the 1-based positions in the table that kFactories returns, and callFactory reads
// the table by them. Changing the order in either place requires the same change in the other.
enum Factory { MakeIndex = 1, MakeStaticIndex, MakeStaticNewIndex };

// The fast paths (FastPathApi.h), made when the JIT is on: Lua wrappers that call the members' C functions
// through the FFI, so compiled code calls them without leaving its trace, and hand anything the C function did
// not do to the member's C API function (`slow`, called with the same arguments, as a tail call so that its
// errors name the script's line). Results are written into value userdata taken from a pool per class that one
// C call refills in batches: a read hands out a fresh userdata, as the C API path does, without a C API call.
// Only the binding's own userdata reach the C functions: `self` comes through the class's metatable, other
// arguments must have a class table as their metatable's guard (`isBox`).
constexpr const char* kFastPaths = R"LUA(
local ffi, calls, refill, isBox = ...
local type, getmetatable, select = type, getmetatable, select
local GetFn = ffi.typeof("int (*)(void*, const void*, void*)")
local SetFn = ffi.typeof("int (*)(void*, const void*, const void*)")
local CallFn = ffi.typeof("int (*)(void*, const void*, const void*, double, int, void*)")
calls = ffi.cast("void*", calls)
local pools = {}
local function pool(slot)
  local p = pools[slot]
  if p == nil then
    local items, n = {}, 0
    local function take()
      if n == 0 then n = refill(slot, items) end
      local v = items[n]
      items[n] = nil
      n = n - 1
      return v
    end
    local function give(v)
      n = n + 1
      items[n] = v
    end
    p = { take, give }
    pools[slot] = p
  end
  return p[1], p[2]
end
local function getter(fn, slot, slow)
  fn = ffi.cast(GetFn, fn)
  local take, give = pool(slot)
  return function(self)
    local out = take()
    if fn(calls, self, out) == 0 then return out end
    give(out)
    return slow(self)
  end
end
local function setter(fn, valueClass, slow)
  fn = ffi.cast(SetFn, fn)
  return function(self, key, value)
    if type(value) == "userdata" and getmetatable(value) == valueClass and fn(calls, self, value) == 0 then
      return
    end
    return slow(self, key, value)
  end
end
local function newIndex(setters, slow)
  return function(self, key, value)
    local s = setters[key]
    if s ~= nil then return s(self, key, value) end
    return slow(self, key, value)
  end
end
local function objectValueCall(fn, valueClass, slot, slow)
  fn = ffi.cast(CallFn, fn)
  local take, give = pool(slot)
  return function(...)
    local n = select("#", ...)
    local object, value, number, flag = ...
    if n >= 3 and n <= 4 and type(object) == "userdata" and isBox[getmetatable(object)] and
        type(value) == "userdata" and getmetatable(value) == valueClass and type(number) == "number" and
        (flag == nil or flag == true or flag == false) then
      local out = take()
      if fn(calls, object, value, number, flag and 1 or 0, out) == 0 then return out end
      give(out)
    end
    return slow(...)
  end
end
return { getter, setter, newIndex, objectValueCall }
)LUA";

// Positions in the table returned by kFastPaths, under the same rule as Factory: this order and
// the chunk's return statement must agree.
enum FastFactory { FastGetter = 1, FastSetter, FastNewIndex, FastObjectValueCall };

// How many value userdata one refill of a fast path's pool makes: a refill leaves compiled code (it is a C API
// call), so it pays for itself only over many reads; 256 Vector3 results are about 16 KiB per class.
constexpr int kPoolRefill = 256;

// refill(slot, items): fills items[1..kPoolRefill] with new value userdata of the class of `slot` (default
// values) and returns the count. Holds no C++ objects, so Lua errors may be raised directly.
int refillValueBoxes(lua_State* L) {
    // Called from the Lua-side take() when a pool is empty. The returned count becomes the pool's
    // fill level, so take() hands out items[256] first and works down to items[1] before it asks
    // for another batch.
    auto* core = static_cast<BindingCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int slot = static_cast<int>(lua_tointeger(L, 1));
    const ClassInfo* cls = core->classOfSlot(slot);
    // metaRefBySlot is indexed only after classOfSlot has found a class for the slot, so the order
    // of these tests matters.
    if (!cls || !cls->hooks().construct || core->metaRefBySlot[static_cast<std::size_t>(slot)] == LUA_NOREF ||
        !lua_istable(L, 2)) {
        return luaL_error(L, "fast path: no value class to make results of");
    }
    core->pushMetatable(L, slot);
    const int mt = lua_gettop(L);
    for (int i = 1; i <= kPoolRefill; ++i) {
        // Header and payload share one block, with the payload's size taken from the class.
        auto* b = static_cast<BoxHeader*>(lua_newuserdata(L, sizeof(BoxHeader) + cls->valueSize()));
        b->magic = 0;
        b->storage = BoxStorage::Value;
        b->cls = cls;
        b->id = ObjectId{};
        cls->hooks().construct(detail::boxPayload(b));
        // The order here is deliberate: construct the payload, then mark the box as valid, then
        // attach the metatable. __gc comes with the metatable, so the collector cannot run valueGc
        // on a payload that was never constructed.
        b->magic = detail::kBoxMagic;
        lua_pushvalue(L, mt);
        lua_setmetatable(L, -2);
        // Stores the box in the caller's table and pops it, so the stack does not grow over the
        // 256 rounds.
        lua_rawseti(L, 2, i);
    }
    lua_pushinteger(L, kPoolRefill);
    return 1;
}

// True when the state's JIT compiler is on (only then do the fast paths pay: interpreted FFI calls are slower
// than the C API). A state whose jit library was never opened has no JIT running.
bool jitIsOn(lua_State* L) {
    const int top = lua_gettop(L);
    bool on = false;
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "jit");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "status");
            // The protected call makes an error inside jit.status count as "off". Only the first
            // result is requested, since jit.status also returns CPU and optimisation flags after
            // the boolean.
            if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) on = lua_toboolean(L, -1) != 0;
        }
    }
    // The branches above leave different numbers of values behind; resetting to the saved top
    // covers them all.
    lua_settop(L, top);
    return on;
}

// Pushes the ffi library as require("ffi") gives it (loading it from its preload entry, as require would, when
// no script has asked for it yet), or nil when the state has none.
void pushFfi(lua_State* L) {
    // Whatever path is taken, exactly one value is left on the stack: the library table or nil.
    // The caller relies on that when it tests the top.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    const int loaded = lua_gettop(L);
    lua_getfield(L, loaded, "ffi");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, "_PRELOAD");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "ffi");
            lua_remove(L, -2);
            if (lua_isfunction(L, -1)) {
                lua_pushliteral(L, "ffi");
                if (lua_pcall(L, 1, 1, 0) != 0) {
                    lua_pop(L, 1);
                    lua_pushnil(L);
                } else if (lua_istable(L, -1)) {
                    // Recording the loaded library in _LOADED means that a later require("ffi") in
                    // a script returns this same table and does not run the loader again.
                    lua_pushvalue(L, -1);
                    lua_setfield(L, loaded, "ffi");
                }
            }
        }
    }
    // Catches what is left over from the lookup, such as a missing preload entry, a preload table
    // that is not a table, or a loader that returned something else. All of them become nil.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_remove(L, loaded);
}

// Closures that use this helper must carry their ClassInfo as a light userdata in upvalue 1. Light
// userdata own nothing; the records stay valid because the core holds the registry.
const ClassInfo* upvalueClass(lua_State* L) {
    return static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Gives a key for error messages. A key that is not a string is named by its type, so reading
// obj[5] on an instance reports 'number' as the missing member. The type test also keeps
// lua_tostring from converting a number in place on the stack.
const char* keyText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    return luaL_typename(L, idx);
}

// These plain functions hold no C++ objects, so raising Lua errors directly is safe.
int missingGet(lua_State* L) {
    const ClassInfo* c = upvalueClass(L);
    return luaL_error(L, "'%s' is not a member of %s", keyText(L, 2), c->fullName().c_str());
}

// Picks the most helpful refusal for a failed instance write: a visible field that got this far
// has no setter, a method cannot be replaced, and other keys are unknown. A field hidden from
// scripts is reported as unknown, so its existence is not revealed.
int missingSetFor(lua_State* L, const ClassInfo* c) {
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* key = lua_tostring(L, 2);
        if (const FieldInfo* f = c->findField(key); f && f->scriptVisible()) {
            return luaL_error(L, "field '%s' of %s is read-only", key, c->fullName().c_str());
        }
        if (c->findMethod(key)) {
            return luaL_error(L, "'%s' is a method of %s and cannot be assigned", key, c->fullName().c_str());
        }
    }
    return luaL_error(L, "'%s' is not a member of %s", keyText(L, 2), c->fullName().c_str());
}

// Instance __newindex: one C call finds the setter (by the interned key's address) and runs its body.
int instanceNewIndex(lua_State* L) {
    // The upvalue is the class's SetterTable, filled in bindClasses. The linear scan compares
    // pointers and not text, which works because Lua interns equal strings to one address and the
    // metatable keeps the names alive.
    const auto* t = static_cast<const detail::SetterTable*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_tolstring(L, 2, nullptr);
    for (const auto& [name, field] : t->entries) {
        if (name == key) {
            const int results = detail::protectCall(L, *field, t->core, t->core, field->setBody);
            // A value taken from a list table changed: the table goes back into its field.
            if (t->values) t->core->markListEntryChanged(L, 1);
            return results;
        }
    }
    // No entry matched, so the write is refused with a message; missingSetFor raises and does not
    // return normally.
    return missingSetFor(L, t->cls);
}

// Class tables: read-only statics refuse writes, other names may be added by scripts.
int staticMissingSet(lua_State* L) {
    const ClassInfo* c = upvalueClass(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        const char* key = lua_tostring(L, 2);
        if (const FieldInfo* f = c->findField(key); f && f->scriptVisible()) {
            return luaL_error(L, "%s.%s is read-only", c->fullName().c_str(), key);
        }
    }
    // Cuts the stack to table, key and value as lua_rawset expects. The raw write is needed
    // because an ordinary one would call __newindex again. Once the key exists in the table, later
    // writes to it no longer reach this function.
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// Returns null both for a value that is not an object box and for a box whose object has been
// destroyed, since the box keeps only an id that is looked up on each use.
Object* boxObject(lua_State* L, int idx) {
    BoxHeader* b = detail::toBox(L, idx);
    return (b && b->storage == BoxStorage::Object) ? ObjectTable::resolve(b->id) : nullptr;
}

// Two different userdata can stand for the same object, so equality is decided on the resolved
// objects and not on the boxes.
int objectEq(lua_State* L) {
    lua_pushboolean(L, Object::equals(boxObject(L, 1), boxObject(L, 2)) ? 1 : 0);
    return 1;
}

// Works on destroyed objects too: the name needs the live object, but the class is stored in the
// box and is still known, so the text becomes "destroyed" followed by the class name.
int objectToString(lua_State* L) {
    BoxHeader* b = detail::toBox(L, 1);
    if (!b || b->storage != BoxStorage::Object) return luaL_error(L, "not an engine object");
    if (Object* o = ObjectTable::resolve(b->id)) {
        lua_pushfstring(L, "%s (%s)", o->name().c_str(), b->cls->name().c_str());
    } else {
        lua_pushfstring(L, "destroyed %s", b->cls->name().c_str());
    }
    return 1;
}

int valueGc(lua_State* L) {
    BoxHeader* b = detail::toBox(L, 1);
    if (b && b->storage == BoxStorage::Value) {
        // The hold is given up first because the hook receives the payload, which must still be
        // constructed at that point; destroy then ends its lifetime.
        if (auto hold = b->cls->hooks().scriptHold) hold(detail::boxPayload(b), false);
        if (auto destroy = b->cls->hooks().destroy) destroy(detail::boxPayload(b));
        // The memory stays until Lua frees the userdata, but the payload is gone, so the box is no
        // longer marked as valid.
        b->magic = 0;
    }
    return 0;
}

int valueToString(lua_State* L) {
    BoxHeader* b = detail::toBox(L, 1);
    lua_pushstring(L, b ? b->cls->fullName().c_str() : "?");
    return 1;
}

// Yields the event inside a value box, or null when the value is not a box, is not stored by
// value, or its class has no asEvent hook.
detail::ScriptEventBase* boxEvent(lua_State* L, int idx) {
    BoxHeader* b = detail::toBox(L, idx);
    if (!b || b->storage != BoxStorage::Value || !b->cls->hooks().asEvent) return nullptr;
    return b->cls->hooks().asEvent(detail::boxPayload(b));
}

// Separate boxes count as equal when their events share the same underlying state. If either side
// is not an event the result is false, not an error.
int eventEq(lua_State* L) {
    detail::ScriptEventBase* a = boxEvent(L, 1);
    detail::ScriptEventBase* b = boxEvent(L, 2);
    lua_pushboolean(L, a && b && a->sharesWith(*b) ? 1 : 0);
    return 1;
}

// --- enumerations

std::int64_t* enumPayload(lua_State* L, int idx, const ClassInfo* cls) {
    // The class must match exactly, not just be some enumeration. That is what allows the payload
    // to be read as a 64-bit integer.
    BoxHeader* b = detail::toBox(L, idx);
    if (!b || b->cls != cls) return nullptr;
    return static_cast<std::int64_t*>(detail::boxPayload(b));
}

// Expects the class and the core as upvalues, in the order pushClosure sets. The number is not
// checked against the declared names: IntToEnum(99) on an enumeration without a value 99 still
// gives an enum value, whose name is nil.
int enumIntToEnum(lua_State* L) {
    const ClassInfo* cls = upvalueClass(L);
    auto* core = static_cast<BindingCore*>(lua_touserdata(L, lua_upvalueindex(2)));
    lua_Number n = luaL_checknumber(L, 1);
    detail::pushEnum(L, core, cls->slot(), detail::numberToInteger<std::int64_t>(n));
    return 1;
}

// Serves both obj:ToInt() and the property obj.value, because the __index closure calls a getter
// with the instance as its first argument. The result is a Lua number, a double, so integers are
// exact up to 2^53.
int enumToInt(lua_State* L) {
    const ClassInfo* cls = upvalueClass(L);
    std::int64_t* v = enumPayload(L, 1, cls);
    if (!v) return luaL_error(L, "calling 'ToInt' on bad self (%s expected)", cls->fullName().c_str());
    lua_pushnumber(L, static_cast<lua_Number>(*v));
    return 1;
}

// An undeclared number is not an error here: the property reads as nil, which lets scripts test
// whether a value has a name.
int enumName(lua_State* L) {
    const ClassInfo* cls = upvalueClass(L);
    std::int64_t* v = enumPayload(L, 1, cls);
    if (!v) return luaL_error(L, "%s expected", cls->fullName().c_str());
    if (const EnumValueInfo* e = cls->findEnumValue(*v)) {
        lua_pushstring(L, e->name.c_str());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int enumToString(lua_State* L) {
    const ClassInfo* cls = upvalueClass(L);
    std::int64_t* v = enumPayload(L, 1, cls);
    if (!v) return luaL_error(L, "%s expected", cls->fullName().c_str());
    if (const EnumValueInfo* e = cls->findEnumValue(*v)) {
        lua_pushfstring(L, "%s.%s", cls->fullName().c_str(), e->name.c_str());
    } else {
        // In lua_pushfstring, %f takes a lua_Number and formats it as Lua prints numbers, so an
        // undeclared 99 appears as 99 in the parentheses, without trailing zeros.
        lua_pushfstring(L, "%s(%f)", cls->fullName().c_str(), static_cast<lua_Number>(*v));
    }
    return 1;
}

// Each enumeration class gets its own closure of this function. Lua 5.1 semantics call __eq only
// if both operands have the same one, so values of two different enumerations compare unequal
// without reaching this code.
int enumEq(lua_State* L) {
    const ClassInfo* cls = upvalueClass(L);
    std::int64_t* a = enumPayload(L, 1, cls);
    std::int64_t* b = enumPayload(L, 2, cls);
    lua_pushboolean(L, a && b && *a == *b ? 1 : 0);
    return 1;
}

void pushClosure(lua_State* L, lua_CFunction fn, const void* info, BindingCore* core) {
    lua_pushlightuserdata(L, const_cast<void*>(info));
    lua_pushlightuserdata(L, core);
    lua_pushcclosure(L, fn, 2);
}

// Resolves (creating as needed) a dotted path of tables from the globals table; leaves the table on the stack.
void pushModuleTable(lua_State* L, std::string_view path) {
    // For "A.B" the stack top goes from the globals table to A and then to B, each parent being
    // removed once its child is found. An empty path leaves the globals table itself. Access is
    // raw, so a metatable on the globals, such as one that forbids undeclared names, is not
    // triggered.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t dot = path.find('.', start);
        std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            // After the new table, the key and a second copy of the table are pushed, the parent
            // sits at -4. The copy is consumed by the store and the original stays on top as the
            // next parent.
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            std::string msg = "cannot use '" + std::string(path) + "' as a module: '" + std::string(part) +
                              "' is a " + luaL_typename(L, -1);
            // Removes both the offending value and its parent, so the stack is as it was on entry
            // when the exception leaves. The message is built first because it needs the value's
            // type.
            lua_pop(L, 2);
            throw EngineError(msg);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

}  // namespace

// ----------------------------------------------------------------------------------------------------------------

LuaState::LuaState(lua_State* L) {
    if (!L) throw EngineError("LuaState needs a raw Lua state");
    lua_pushlightuserdata(L, &g_anchorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // When no anchor is registered the lookup gives nil and lua_touserdata turns that into null,
    // so a fresh state falls through to the full setup below.
    if (auto* existing = static_cast<Anchor*>(lua_touserdata(L, -1)); existing && existing->core) {
        core_ = existing->core;  // a second wrapper of the same raw state shares its binding
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 1);

    core_ = std::make_shared<BindingCore>();
    BindingCore& c = *core_;
    c.L = L;
    const int top = lua_gettop(L);

    auto* anchor = static_cast<Anchor*>(lua_newuserdata(L, sizeof(Anchor)));
    // The Anchor is constructed before the metatable with __gc is attached, so the finalizer
    // cannot see raw memory.
    new (anchor) Anchor{core_};
    lua_newtable(L);
    lua_pushcfunction(L, &anchorGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // A light userdata key made from a variable's address cannot clash with string keys or with
    // the integers that luaL_ref hands out in the same registry.
    lua_pushlightuserdata(L, &g_anchorKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);

    // Storing a table in the registry keeps the collector away from it, and the core needs to
    // remember only the integer reference.
    auto newRef = [L]() {
        lua_newtable(L);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    };
    c.backMapRef = newRef();
    c.refsRef = newRef();
    c.funcIdsRef = newRef();
    c.enumCacheRef = newRef();
    c.classTablesRef = newRef();

    // A plain pointer is enough for the handler, since the anchor registered above keeps the core
    // alive until the state is closed.
    lua_pushlightuserdata(L, &c);
    lua_pushcclosure(L, &tracebackHandler, 1);
    c.tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Created once and shared by reference. Each lua_pushcfunction makes a new function value, and
    // Lua 5.1 semantics ignore __eq when the two operands carry different ones, so pushing it
    // again per class would break comparison between a base-class box and a derived-class box.
    lua_pushcfunction(L, &objectEq);
    c.objectEqRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &eventEq);
    c.eventEqRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &objectToString);
    c.objectToStringRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &valueGc);
    c.valueGcRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // With weak keys an entry does not keep its key alive and vanishes once the key is collected,
    // as long as the entry's own value does not refer back to that key.
    auto newWeakKeyed = [L]() {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    };
    c.linkedListsRef = newWeakKeyed();
    c.listEntriesRef = newWeakKeyed();
    {
        static constexpr char kAssign[] = "local owner, key, value = ...\nowner[key] = value\n";
        // The chunk is only compiled here; the stored reference is a function that takes owner,
        // key and value. Its ordinary assignment goes through the owner's __newindex, so setters
        // run. The size drops the literal's closing zero byte.
        if (luaL_loadbuffer(L, kAssign, sizeof kAssign - 1, "=quarn list") != 0) {
            lua_settop(L, top);
            throw EngineError("the script binding could not start: the list write-back did not compile");
        }
        c.assignRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    if (luaL_loadbuffer(L, kFactories, std::strlen(kFactories), "=quarn binding") != 0 ||
        lua_pcall(L, 0, 1, 0) != 0) {
        // The text is copied before the stack is cut, because the error value may be collected
        // once it is no longer on the stack.
        std::string msg = detail::errorText(L, -1);
        lua_settop(L, top);
        throw EngineError("the script binding could not start: " + msg);
    }
    c.factoriesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
}

LuaState::~LuaState() = default;

// Gives null once the state is closed, so callers must check it before using the result.
lua_State* LuaState::raw() const noexcept { return core_->closed ? nullptr : core_->L; }
bool LuaState::closed() const noexcept { return core_->closed; }
const ClassRegistry* LuaState::registry() const noexcept { return core_->registry.get(); }
bool LuaState::fastPathsBound() const noexcept { return core_->fastPaths; }
std::uint64_t LuaState::fastCallCount() const noexcept { return core_->fastCallsDone; }

namespace {
// Guards entry points that touch Lua, because a LuaState object can outlive the raw state it
// wraps.
void requireOpen(const BindingCore& c) {
    if (c.closed || !c.L) throw EngineError("the Lua state has been closed");
}
}  // namespace

// Works in three passes over the classes. Class tables come first, because metatables, fast paths
// and static lookups refer to the tables of other classes, whatever the registration order.
// Instance metatables follow, then the contents of the class tables, which include enum values
// that need those metatables. It can succeed once per state, and the registry must be finalized.
void LuaState::bindClasses(std::shared_ptr<const ClassRegistry> registry) {
    BindingCore& c = *core_;
    requireOpen(c);
    if (!registry) throw EngineError("bindClasses: no registry given");
    if (!registry->finalized()) {
        throw EngineError("bindClasses: the class registry must be finalized first (ClassRegistry::finalize())");
    }
    if (c.registry) throw EngineError("bindClasses: classes are already bound into this Lua state");
    lua_State* L = c.L;
    const int top = lua_gettop(L);
    // Shared ownership matters here: the closures made below hold bare pointers to ClassInfo,
    // FieldInfo and MethodInfo records, which must stay alive as long as scripts can call them.
    c.registry = registry;
    const auto& classes = registry->classes();

    // Slots may have gaps. With slots 0 and 3 the vectors get four entries, and 1 and 2 stay null
    // and LUA_NOREF. Classes with a negative slot get no entry, and starting at -1 gives empty
    // vectors when no class has a slot.
    int maxSlot = -1;
    for (const ClassInfo* cls : classes) maxSlot = std::max(maxSlot, cls->slot());
    c.classBySlot.assign(static_cast<std::size_t>(maxSlot + 1), nullptr);
    c.metaRefBySlot.assign(static_cast<std::size_t>(maxSlot + 1), LUA_NOREF);
    for (const ClassInfo* cls : classes) {
        if (cls->slot() >= 0) c.classBySlot[static_cast<std::size_t>(cls->slot())] = cls;
    }

    try {
        lua_rawgeti(L, LUA_REGISTRYINDEX, c.factoriesRef);
        const int factories = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, c.classTablesRef);
        const int tables = lua_gettop(L);
        lua_newtable(L);  // MemberInfo* -> closure, so inherited members share one closure
        const int closures = lua_gettop(L);

        // `key` tells a field's getter and setter closures apart (both carry the FieldInfo).
        auto pushKeyed = [&](const void* key, const MemberInfo* info, lua_CFunction fn) {
            // Leaves the closure on the stack in both cases: the cached one is found and returned
            // at once, a new one is stored under its key first. Because of this cache an inherited
            // method is the same Lua function in the base and in the derived class.
            lua_pushlightuserdata(L, const_cast<void*>(key));
            lua_rawget(L, closures);
            if (!lua_isnil(L, -1)) return;
            lua_pop(L, 1);
            c.boundMembers.push_back(detail::BoundMember{info, &c, &c});
            // The closure keeps the address of this element for as long as it lives, so
            // boundMembers must be a container that does not move its elements when it grows.
            lua_pushlightuserdata(L, &c.boundMembers.back());
            lua_pushcclosure(L, fn, 1);
            lua_pushlightuserdata(L, const_cast<void*>(key));
            lua_pushvalue(L, -2);
            lua_rawset(L, closures);
        };
        auto pushMember = [&](const MemberInfo* info, lua_CFunction fn) { pushKeyed(info, info, fn); };
        // The class table of a value class's slot, or false when it is not bound.
        auto pushClassTableOf = [&](int slot) {
            const ClassInfo* k = c.classOfSlot(slot);
            if (!k) {
                lua_pushboolean(L, 0);
                return;
            }
            // Class indexes start at 0 and Lua array positions at 1, so the class with index 0 is
            // stored at position 1. The same offset applies wherever this table is used.
            lua_rawgeti(L, tables, k->index() + 1);
        };
        // Results of fast paths come from pools of default-made values of their class.
        auto canMakeResults = [&](int slot) {
            // These are the conditions under which refillValueBoxes can build a result; without
            // them the first fast read would end in its error.
            const ClassInfo* k = c.classOfSlot(slot);
            return k && k->hooks().construct && !k->isObjectClass();
        };
        auto pushSetter = [&](const FieldInfo* f) { pushKeyed(&f->setter, f, f->setter); };
        auto callFactory = [&](Factory f, int nargs) {
            // arguments are on the stack; the factory goes below them
            lua_rawgeti(L, factories, f);
            // Moves the factory below its arguments. With three arguments the stack a, b, c,
            // factory becomes factory, a, b, c, which is the layout lua_call needs.
            lua_insert(L, -nargs - 1);
            lua_call(L, nargs, 1);
        };

        // 1. Class tables, at their module paths (a widget's class table doubles as its module table).
        for (const ClassInfo* cls : classes) {
            if (cls->sceneOnly()) {  // built like the others but reachable from no global
                lua_newtable(L);
                lua_rawseti(L, tables, cls->index() + 1);
                continue;
            }
            pushModuleTable(L, cls->module());
            lua_pushstring(L, cls->name().c_str());
            // The table may exist already, because another class's module path ran through this
            // name first. It is then reused as the class table, so the result does not depend on
            // which of the two classes is bound first.
            lua_rawget(L, -2);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushstring(L, cls->name().c_str());
                lua_pushvalue(L, -2);
                lua_rawset(L, -4);
            } else if (!lua_istable(L, -1)) {
                // Nothing is popped before throwing; the handler at the end of the function resets
                // the stack.
                throw EngineError("cannot bind class " + cls->fullName() + ": the name is taken by a " +
                                  luaL_typename(L, -1));
            }
            // Takes the class table off the stack into the list, after which the module table
            // below it is popped.
            lua_rawseti(L, tables, cls->index() + 1);
            lua_pop(L, 1);
        }

        // The fast paths, when the JIT is on.
        int fast = 0;
        // Both branches leave one value, a table only if the fast paths can be used. `fast` then
        // holds the stack index of their factories; 0 means none, which is unambiguous because
        // stack indexes start at 1.
        if (jitIsOn(L)) {
            pushFfi(L);
        } else {
            lua_pushnil(L);
        }
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
        } else {
            if (luaL_loadbuffer(L, kFastPaths, std::strlen(kFastPaths), "=quarn fast paths") != 0) {
                throw EngineError("the script binding could not start: " + detail::errorText(L, -1));
            }
            lua_insert(L, -2);  // the chunk, then ffi
            // The conversion to the CallState base happens before the pointer turns into void*,
            // where the compiler could no longer apply a base offset. The Lua side passes this
            // pointer as the first argument of the C functions.
            lua_pushlightuserdata(L, static_cast<detail::CallState*>(&c));
            lua_pushlightuserdata(L, &c);
            lua_pushcclosure(L, &refillValueBoxes, 1);
            lua_newtable(L);  // isBox: every class table, the guard on the metatables of the binding's userdata
            for (const ClassInfo* cls : classes) {
                // Uses the class table itself as the key. It matches because getmetatable on an
                // instance returns the `__metatable` field, which pass 2 sets to this same table.
                lua_rawgeti(L, tables, cls->index() + 1);
                lua_pushboolean(L, 1);
                lua_rawset(L, -3);
            }
            lua_call(L, 4, 1);
            fast = lua_gettop(L);
            c.fastPaths = true;
        }

        // 2. Instance metatables.
        for (const ClassInfo* cls : classes) {
            // A class without a slot has nowhere to keep a metatable reference, and a static class
            // has no instances.
            if (cls->slot() < 0 || cls->kind() == ClassKind::Static) continue;
            lua_newtable(L);
            const int mt = lua_gettop(L);
            lua_newtable(L);
            const int methods = lua_gettop(L);
            lua_newtable(L);
            const int getters = lua_gettop(L);
            lua_newtable(L);
            const int setters = lua_gettop(L);

            // Enumerations get their members from the generic functions above, bound to their
            // class by an upvalue. These are set before the metamethod loop, so the built-in
            // __tostring and __eq take precedence there.
            if (cls->kind() == ClassKind::Enumeration) {
                lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
                lua_pushcclosure(L, &enumToInt, 1);
                lua_setfield(L, methods, "ToInt");
                lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
                lua_pushcclosure(L, &enumToInt, 1);
                lua_setfield(L, getters, "value");
                lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
                lua_pushcclosure(L, &enumName, 1);
                lua_setfield(L, getters, "name");
                lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
                lua_pushcclosure(L, &enumToString, 1);
                lua_setfield(L, mt, "__tostring");
                lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
                lua_pushcclosure(L, &enumEq, 1);
                lua_setfield(L, mt, "__eq");
            }
            for (const MethodInfo* m : cls->allMethods()) {
                if (m->kind != MemberKind::Method) continue;
                pushMember(m, m->function);
                lua_setfield(L, methods, m->name.c_str());
            }
            for (const FieldInfo* f : cls->allFields()) {
                if (f->kind != MemberKind::Field || !f->scriptVisible()) continue;
                if (f->getter) {
                    pushMember(f, f->getter);
                    lua_setfield(L, getters, f->name.c_str());
                }
                if (f->scriptWritable() && f->setBody) {
                    // Only the keys of this table matter later: they become the names in the
                    // SetterTable, and its values are not read when the entries are filled.
                    lua_pushlightuserdata(L, const_cast<FieldInfo*>(f));
                    lua_setfield(L, setters, f->name.c_str());
                }
            }
            // Metamethods of the class and its bases (the most derived wins).
            for (const ClassInfo* k = cls; k; k = k->base()) {
                for (const MethodInfo& m : k->methods()) {
                    if (m.kind != MemberKind::Metamethod) continue;
                    // The walk goes from the class towards its root, so a metamethod that is
                    // already present belongs to a more derived class, or is built in for an
                    // enumeration, and is left alone.
                    lua_getfield(L, mt, m.name.c_str());
                    bool taken = !lua_isnil(L, -1);
                    lua_pop(L, 1);
                    if (taken) continue;
                    pushMember(&m, m.function);
                    lua_setfield(L, mt, m.name.c_str());
                }
            }
            if (cls->isObjectClass()) {
                // Set without a test, so object equality replaces any __eq a class registered,
                // whereas __tostring below is only a default.
                lua_rawgeti(L, LUA_REGISTRYINDEX, c.objectEqRef);
                lua_setfield(L, mt, "__eq");
                lua_getfield(L, mt, "__tostring");
                if (lua_isnil(L, -1)) {
                    lua_rawgeti(L, LUA_REGISTRYINDEX, c.objectToStringRef);
                    lua_setfield(L, mt, "__tostring");
                }
                lua_pop(L, 1);
            } else if (cls->kind() != ClassKind::Enumeration) {
                // A class with neither hook gets no finalizer, which spares the collector a call
                // for each of its many small values.
                if (cls->hooks().destroy || cls->hooks().scriptHold) {
                    lua_rawgeti(L, LUA_REGISTRYINDEX, c.valueGcRef);
                    lua_setfield(L, mt, "__gc");
                }
                if (cls->hooks().isEvent) {
                    lua_getfield(L, mt, "__eq");
                    if (lua_isnil(L, -1)) {
                        lua_rawgeti(L, LUA_REGISTRYINDEX, c.eventEqRef);  // shared: Lua compares only same __eq
                        lua_setfield(L, mt, "__eq");
                    }
                    lua_pop(L, 1);
                }
                lua_getfield(L, mt, "__tostring");
                if (lua_isnil(L, -1)) {
                    lua_pushcfunction(L, &valueToString);
                    lua_setfield(L, mt, "__tostring");
                }
                lua_pop(L, 1);
            }
            // __index / __newindex
            lua_pushvalue(L, methods);
            // The __index closure keeps the methods and getters tables themselves, not copies.
            // Entries replaced in them later, as the fast getters do below, therefore take effect
            // without rebuilding the closure.
            lua_pushvalue(L, getters);
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
            lua_pushcclosure(L, &missingGet, 1);
            callFactory(MakeIndex, 3);
            lua_setfield(L, mt, "__index");
            // The closure below stores the address of this entry, so setterTables must not move
            // its elements when more classes are added.
            detail::SetterTable& st = c.setterTables.emplace_back();
            st.core = &c;
            st.cls = cls;
            st.values = !cls->isObjectClass();
            lua_pushnil(L);
            while (lua_next(L, setters) != 0) {
                // Pops the value and leaves the key, which both the next line and lua_next need.
                // Reading the key as text does not disturb the iteration because the keys are
                // strings already.
                lua_pop(L, 1);
                st.entries.emplace_back(lua_tostring(L, -1), static_cast<const FieldInfo*>(nullptr));
            }
            for (auto& [name, field] : st.entries) field = cls->findField(name);
            lua_pushvalue(L, setters);
            lua_setfield(L, mt, "__setters");  // anchors the name strings whose addresses `st` keeps
            lua_pushlightuserdata(L, &st);
            lua_pushcclosure(L, &instanceNewIndex, 1);
            lua_setfield(L, mt, "__newindex");
            if (fast) {
                // Stack index of the table of fast setters, created at the first one; 0 means this
                // class has none and keeps its plain C __newindex.
                int fastSetters = 0;
                for (const FieldInfo* f : cls->allFields()) {
                    if (f->kind != MemberKind::Field || f->fast.shape != FastPath::Shape::Property ||
                        !f->scriptVisible() || !c.classOfSlot(f->fast.valueSlot)) {
                        continue;
                    }
                    if (f->fast.get && f->getter && canMakeResults(f->fast.valueSlot)) {
                        // The original getter is passed along as the slow path and then replaced
                        // in the getters table. Creating the getter does not fill its pool; that
                        // happens at the first read, so a value class whose metatable is made
                        // later in this loop works as well.
                        lua_rawgeti(L, fast, FastGetter);
                        lua_pushlightuserdata(L, f->fast.get);
                        lua_pushinteger(L, f->fast.valueSlot);
                        lua_getfield(L, getters, f->name.c_str());
                        lua_call(L, 3, 1);
                        lua_setfield(L, getters, f->name.c_str());
                    }
                    if (f->fast.set && f->scriptWritable() && f->setBody) {
                        if (!fastSetters) {
                            lua_newtable(L);
                            fastSetters = lua_gettop(L);
                        }
                        lua_rawgeti(L, fast, FastSetter);
                        lua_pushlightuserdata(L, f->fast.set);
                        pushClassTableOf(f->fast.valueSlot);
                        // At this point __newindex is still the C function, because it is replaced
                        // only after the loop. Each fast setter therefore falls back to
                        // instanceNewIndex for a value of another type or when its C function
                        // declines.
                        lua_getfield(L, mt, "__newindex");
                        lua_call(L, 3, 1);
                        lua_setfield(L, fastSetters, f->name.c_str());
                    }
                }
                if (fastSetters) {
                    // The new __newindex tries the fast setters by name and passes other keys to
                    // the C function it wraps, so fields without a fast setter and unknown names
                    // behave as before.
                    lua_rawgeti(L, fast, FastNewIndex);
                    lua_pushvalue(L, fastSetters);
                    lua_getfield(L, mt, "__newindex");
                    lua_call(L, 2, 1);
                    lua_setfield(L, mt, "__newindex");
                    lua_settop(L, fastSetters - 1);
                }
            }
            lua_pushstring(L, cls->fullName().c_str());
            lua_setfield(L, mt, "__name");
            lua_rawgeti(L, tables, cls->index() + 1);
            lua_setfield(L, mt, "__metatable");  // getmetatable(obj) gives the class table
            // Drops methods, getters and setters, which the closures and the metatable now keep
            // alive, and leaves the metatable on top for luaL_ref to take.
            lua_settop(L, mt);
            c.metaRefBySlot[static_cast<std::size_t>(cls->slot())] = luaL_ref(L, LUA_REGISTRYINDEX);
        }

        // 3. Class table contents and their metatables.
        for (const ClassInfo* cls : classes) {
            lua_rawgeti(L, tables, cls->index() + 1);
            const int ct = lua_gettop(L);
            // Instance methods go into the class table too, so scripts can write
            // Class.Method(object). Through the closure cache this is the same function the
            // instance finds.
            for (const MethodInfo* m : cls->allMethods()) {
                // Needs a bound value class for the argument check and a constructible result
                // class for the pool. Otherwise the call uses the ordinary C function, which is
                // also the slow path handed to the fast version.
                if (fast && m->kind == MemberKind::StaticMethod &&
                    m->fast.shape == FastPath::Shape::ObjectValueCall && c.classOfSlot(m->fast.valueSlot) &&
                    canMakeResults(m->fast.resultSlot)) {
                    lua_rawgeti(L, fast, FastObjectValueCall);
                    lua_pushlightuserdata(L, m->fast.get);
                    pushClassTableOf(m->fast.valueSlot);
                    lua_pushinteger(L, m->fast.resultSlot);
                    pushMember(m, m->function);
                    lua_call(L, 4, 1);
                } else {
                    pushMember(m, m->function);
                }
                lua_setfield(L, ct, m->name.c_str());
            }
            // Stored after the methods, so the constructor wins if a method is also named New.
            if (const MethodInfo* ctor = cls->constructor()) {
                pushMember(ctor, ctor->function);
                lua_setfield(L, ct, "New");
            }
            if (cls->kind() == ClassKind::Enumeration) {
                for (const EnumValueInfo& v : cls->enumValues()) {
                    // The enumeration's metatable was stored in pass 2, so the values made here
                    // are complete enum values.
                    detail::pushEnum(L, &c, cls->slot(), v.value);
                    lua_setfield(L, ct, v.name.c_str());
                }
                pushClosure(L, &enumIntToEnum, cls, &c);
                lua_setfield(L, ct, "IntToEnum");
            }
            lua_newtable(L);
            const int cmt = lua_gettop(L);
            lua_newtable(L);
            const int sget = lua_gettop(L);
            lua_newtable(L);
            const int sset = lua_gettop(L);
            for (const FieldInfo* f : cls->allFields()) {
                if (f->kind != MemberKind::StaticField || !f->scriptVisible()) continue;
                if (f->getter) {
                    pushMember(f, f->getter);
                    lua_setfield(L, sget, f->name.c_str());
                }
                // Static fields have no instance, so they use the complete setter function through
                // its own closure, where instance fields go through setBody in instanceNewIndex.
                if (f->scriptWritable()) {
                    pushSetter(f);
                    lua_setfield(L, sset, f->name.c_str());
                }
            }
            lua_pushvalue(L, sget);
            // The base's class table is the fallback for names not found here. Looking a key up in
            // it uses that table's own __index, so the search climbs one base at a time and ends
            // with nil at a class without one.
            if (cls->base()) {
                lua_rawgeti(L, tables, cls->base()->index() + 1);
            } else {
                lua_pushnil(L);
            }
            callFactory(MakeStaticIndex, 2);
            lua_setfield(L, cmt, "__index");
            lua_pushvalue(L, sset);
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
            lua_pushcclosure(L, &staticMissingSet, 1);
            callFactory(MakeStaticNewIndex, 2);
            lua_setfield(L, cmt, "__newindex");
            lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
            lua_setfield(L, cmt, "__class");
            lua_pushstring(L, cls->fullName().c_str());
            lua_setfield(L, cmt, "__name");
            lua_settop(L, cmt);
            // Attached only after the table has been filled. lua_setfield honours __newindex, so
            // with the metatable in place earlier, the stores above would have gone through the
            // static write check.
            lua_setmetatable(L, ct);
            // Back to the level before this class: the fast-path factories are the highest value
            // still needed, or the closure cache when there are none.
            lua_settop(L, fast ? fast : closures);
        }
    } catch (...) {
        // Brings the stack back to its state on entry and releases the registry, so that the
        // "already bound" test does not block another attempt.
        lua_settop(L, top);
        c.registry.reset();
        throw;
    }
    lua_settop(L, top);
}

// For callers that still hold a mutable registry: finalizes it and hands it on as const. A null
// pointer is passed through, so the other overload reports it.
void LuaState::bindClasses(std::shared_ptr<ClassRegistry> registry) {
    if (registry) registry->finalize();
    bindClasses(std::shared_ptr<const ClassRegistry>(std::move(registry)));
}

// --- modules ----------------------------------------------------------------------------------------------------

void LuaState::beginModule(std::string_view name) {
    BindingCore& c = *core_;
    requireOpen(c);
    lua_State* L = c.L;
    // The outermost module is found from the globals table, and one opened inside it is relative
    // to it: beginModule("A") and then beginModule("B") opens A.B.
    if (c.moduleStack.empty()) {
        pushModuleTable(L, name);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, c.moduleStack.back());
        // An empty name inside an open module opens the same table again. It still adds a level,
        // so it needs its own endModule.
        if (!name.empty()) {
            // Nested: relative to the open module.
            std::string_view path = name;
            std::size_t start = 0;
            while (start <= path.size()) {
                std::size_t dot = path.find('.', start);
                std::string part(path.substr(start, dot == std::string_view::npos ? std::string_view::npos
                                                                                  : dot - start));
                lua_getfield(L, -1, part.c_str());
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    lua_newtable(L);
                    // With the copy on top, the parent is at -3. The store uses up the copy and
                    // leaves the new table as the next parent.
                    lua_pushvalue(L, -1);
                    lua_setfield(L, -3, part.c_str());
                }
                lua_remove(L, -2);
                if (dot == std::string_view::npos) break;
                start = dot + 1;
            }
        }
    }
    // The open modules form a stack of registry references; each beginModule must be matched by an
    // endModule, which frees the reference.
    c.moduleStack.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
}

void LuaState::registerFunction(std::string_view name, lua_CFunction fn) {
    BindingCore& c = *core_;
    requireOpen(c);
    if (c.moduleStack.empty()) throw EngineError("registerFunction: no module is open (call beginModule first)");
    lua_State* L = c.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.moduleStack.back());
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcfunction(L, fn);
    // The raw write bypasses a class table's __newindex, so functions can be added to a module
    // that is also a class, replacing an entry of the same name.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void LuaState::endModule() {
    BindingCore& c = *core_;
    if (c.moduleStack.empty()) throw EngineError("endModule: no module is open");
    // After the state is closed there is no registry to free the reference in, but the level is
    // still removed, so begin and end calls stay paired.
    if (!c.closed && c.L) luaL_unref(c.L, LUA_REGISTRYINDEX, c.moduleStack.back());
    c.moduleStack.pop_back();
}

// --- running ----------------------------------------------------------------------------------------------------

namespace {
// print(...) as Lua's own (tostring of each argument, tab-separated), written to the engine log: standard output
// is buffered apart from the log, so a script's prints came out of order and only when the process ended.
int scriptPrint(lua_State* L) {
    const int n = lua_gettop(L);
    // Looked up at each call, as in Lua's own print, so a script that replaces the global tostring
    // changes the output here too.
    lua_getglobal(L, "tostring");
    const int tostring = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) lua_pushliteral(L, "\t");
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
    }
    if (n == 0) lua_pushliteral(L, "");
    // There are n texts and n - 1 tabs between them: three arguments make 5 values to join. With
    // no arguments the single empty string pushed above is joined alone and an empty line is
    // logged.
    lua_concat(L, n == 0 ? 1 : 2 * n - 1);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Passing the length keeps text after an embedded zero byte. The string remains on the stack
    // during the call, so its memory stays valid.
    Log::info(std::string_view(text, length));
    return 0;
}
}  // namespace

void LuaState::start() {
    BindingCore& c = *core_;
    requireOpen(c);
    lua_pushcfunction(c.L, &scriptPrint);
    lua_setglobal(c.L, "print");
    c.started = true;
    // The stack height after setup becomes the baseline that checkStackBalance compares with.
    c.recordedTop = lua_gettop(c.L);
}

bool LuaState::started() const noexcept { return core_->started; }

// Sets a new baseline for checkStackBalance, for a caller that leaves values on the stack on
// purpose.
void LuaState::recordStackTop() {
    requireOpen(*core_);
    core_->recordedTop = lua_gettop(core_->L);
}

void LuaState::runChunk(std::string_view code, std::string_view chunkName) {
    BindingCore& c = *core_;
    requireOpen(c);
    lua_State* L = c.L;
    // The copy supplies the closing zero that luaL_loadbuffer needs for the name, which a
    // string_view does not promise.
    std::string name(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0) {
        std::string msg = detail::errorText(L, -1);
        lua_pop(L, 1);
        // A chunk that does not compile has not run, so the trace is left empty. Errors while it
        // runs come out of the protected call below.
        throw LuaError(msg, std::string());
    }
    c.protectedCall(L, 0, 0);
}

// Returns false for either kind of imbalance, even if it was repaired. With a baseline of 2 and a
// top of 5 the three extra values are dropped; with a top of 1 the missing value cannot be
// restored, so it is only logged.
bool LuaState::checkStackBalance() {
    BindingCore& c = *core_;
    requireOpen(c);
    int top = lua_gettop(c.L);
    if (top == c.recordedTop) return true;
    Log::error("the Lua stack is not balanced: its top is " + std::to_string(top) + ", expected " +
               std::to_string(c.recordedTop));
    if (top > c.recordedTop) lua_settop(c.L, c.recordedTop);
    return false;
}

// Follows the path with raw lookups from the globals table, so functions reachable only through a
// metatable, such as a static inherited from a base class, are not found. An empty path, a step
// that is not a table or a last value that is not a function gives an invalid handle, with a log
// entry if reportMissing is set.
LuaFunction LuaState::getFunction(std::string_view dottedPath, bool reportMissing) {
    BindingCore& c = *core_;
    requireOpen(c);
    lua_State* L = c.L;
    const int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    bool found = !dottedPath.empty();
    while (found) {
        std::size_t dot = dottedPath.find('.', start);
        std::string_view part =
            dottedPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!lua_istable(L, -1)) {
            found = false;
            break;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Removes the table just searched, so only the current value is above the saved top.
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    LuaFunction fn;
    if (found && lua_type(L, -1) == LUA_TFUNCTION) fn = LuaFunction::fromStack(core_, L, -1);
    lua_settop(L, top);
    if (!fn.valid() && reportMissing) {
        Log::error("the Lua function '" + std::string(dottedPath) + "' does not exist");
    }
    return fn;
}

namespace {
// Does the checks shared by the call overloads and leaves the function on the stack. The caller
// must push its arguments next and pass their exact number to protectedCall. The checks come
// before the push, so a refused call leaves nothing behind.
lua_State* prepareCall(BindingCore& c, const LuaFunction& fn) {
    requireOpen(c);
    detail::refuseInsideFastCall(c);
    if (!fn.valid()) throw EngineError("call: the Lua function reference is empty or released");
    if (fn.core().get() != &c) throw EngineError("call: the function belongs to another Lua state");
    fn.push(c.L);
    return c.L;
}
}  // namespace

void LuaState::call(const LuaFunction& fn) {
    lua_State* L = prepareCall(*core_, fn);
    core_->protectedCall(L, 0, 0);
}

void LuaState::call(const LuaFunction& fn, int a) {
    lua_State* L = prepareCall(*core_, fn);
    lua_pushinteger(L, a);
    core_->protectedCall(L, 1, 0);
}

void LuaState::call(const LuaFunction& fn, int a, int b) {
    lua_State* L = prepareCall(*core_, fn);
    lua_pushinteger(L, a);
    lua_pushinteger(L, b);
    core_->protectedCall(L, 2, 0);
}

void LuaState::release(LuaFunction& fn) noexcept { fn.release(); }

// --- housekeeping -----------------------------------------------------------------------------------------------

void LuaState::collect() { core_->collect(); }
void LuaState::collect(std::size_t budget) { core_->collect(budget); }
std::size_t LuaState::queuedReleaseCount() const noexcept { return core_->releaseQueue.size(); }

// Does nothing once the state is closed, unlike the calls that throw, so it can also be used
// during shutdown.
void LuaState::flushLists() {
    if (!core_->closed && core_->L) core_->flushLists(core_->L);
}

// Sweeps a few back-map entries per call, to spread the cost over many calls, and drops those
// whose object no longer exists. The cursor persists between calls: with backMapHigh 5 and a
// budget of 3, the first call visits 1, 2, 3 and the next 4, 5, 1.
void LuaState::stepCollect() {
    BindingCore& c = *core_;
    if (c.closed || !c.L || c.backMapCount == 0 || c.backMapHigh == 0) return;
    lua_State* L = c.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.backMapRef);
    for (int n = 0; n < c.sweepBudget; ++n) {
        if (c.sweepCursor == 0 || c.sweepCursor > c.backMapHigh) c.sweepCursor = 1;
        const int index = static_cast<int>(c.sweepCursor++);
        lua_rawgeti(L, -1, index);
        // Slots that were cleared earlier hold no userdata; they are passed over but still use up
        // budget.
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            auto* b = static_cast<BoxHeader*>(lua_touserdata(L, -1));
            if (!ObjectTable::resolve(b->id)) {
                lua_pushnil(L);
                // The stack is map, box, nil, so the map is at -3. Clearing the slot drops the
                // map's reference to the box, and the count goes down with it to match the entries
                // still present.
                lua_rawseti(L, -3, index);
                --c.backMapCount;
            }
        }
        lua_pop(L, 1);
        if (c.backMapCount == 0) break;
    }
    lua_pop(L, 1);
}

// Zero and negative budgets become 1, so stepCollect still moves forward on each call.
void LuaState::setStepCollectBudget(int entries) noexcept { core_->sweepBudget = entries > 0 ? entries : 1; }
int LuaState::stepCollectBudget() const noexcept { return core_->sweepBudget; }

std::size_t LuaState::objectBackMapCount() const noexcept { return core_->backMapCount; }
std::size_t LuaState::functionMapCount() const noexcept { return core_->functionCount; }
std::size_t LuaState::functionRefMapCount() const noexcept { return core_->slotCount; }
std::size_t LuaState::delegateMapCount() const noexcept { return core_->delegateCount; }

// Leaves the object's Lua value on the state's stack for the caller to use or pop.
void LuaState::pushObject(Object* object) {
    requireOpen(*core_);
    detail::pushObject(core_->L, core_.get(), object);
}

}  // namespace quarn::rt
