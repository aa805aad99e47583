/*
 * Drives a pcall-guarded stress run over the Lua members of a class registry and counts the
 * outcome. C++ flattens the registry into a Lua list of class, name and kind, loads an embedded
 * Lua script, and passes it that list, a destroy function and three caller-supplied chunks. The
 * script makes instances, destroys some of them, then calls or assigns each listed member with
 * mismatched values. Three totals come back on the Lua stack and are copied into the result
 * struct. Set-up errors leave as std::runtime_error, with the stack put back to its starting
 * height.
 */
#include "tests/support/ScriptMemberSweep.h"

#include <lua.hpp>

#include <cstring>
#include <stdexcept>

#include "runtime/core/Engine.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::test {

namespace {

// Lua-callable destroy that takes effect at once, so the script can hold a reference whose object
// is already gone. An argument that is not an Object box, or whose id resolves to null, is
// ignored, and nothing is returned to Lua.
int destroyNowFromLua(lua_State* L) {
    rt::detail::BoxHeader* b = rt::detail::toBox(L, 1);
    if (b && b->storage == rt::detail::BoxStorage::Object) {
        if (rt::Object* o = rt::ObjectTable::resolve(b->id)) rt::Engine::current().destroyNow(o);
    }
    return 0;
}

// { {cls = "Counter", name = "Add", kind = "method"}, ... } for the classes the sweep covers.
void pushMembers(lua_State* L, const rt::ClassRegistry& reg, const std::set<std::string>& skip) {
    lua_newtable(L);
    int n = 0;
    auto add = [&](const rt::ClassInfo& c, const std::string& name, const char* kind) {
        lua_createtable(L, 0, 3);
        lua_pushstring(L, c.fullName().c_str());
        lua_setfield(L, -2, "cls");
        lua_pushstring(L, name.c_str());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, kind);
        lua_setfield(L, -2, "kind");
        // The entry is on top with the list just below it, hence -2. The call pops the entry, and
        // the pre-increment starts the indices at 1, as ipairs in the script needs.
        lua_rawseti(L, -2, ++n);
    };
    for (const rt::ClassInfo* c : reg.classes()) {
        if (skip.count(c->fullName()) || c->sceneOnly()) continue;  // scene-only classes have no Lua table
        // New, IntToEnum and ToInt are derived from the constructor and the class kind. The kind
        // strings used here must match the ones the script compares against, since a kind it
        // doesn't know is passed over without a call.
        if (c->constructor()) add(*c, "New", "static");
        if (c->kind() == rt::ClassKind::Enumeration) {
            add(*c, "IntToEnum", "static");
            add(*c, "ToInt", "method");
        }
        for (const rt::MethodInfo* m : c->allMethods()) {
            add(*c, m->name, m->kind == rt::MemberKind::Method ? "method" : "static");
        }
        for (const rt::FieldInfo* f : c->allFields()) {
            if (f->scriptVisible()) add(*c, f->name, f->kind == rt::MemberKind::Field ? "field" : "staticfield");
        }
        for (const rt::MethodInfo& m : c->methods()) {
            if (m.kind == rt::MemberKind::Metamethod) add(*c, m.name, "meta");
        }
    }
}

// The five arguments arrive in the order runMemberSweep pushes them. A class that yields no
// instance is stored as false, not nil, so it isn't tried again for each of its members. The 25
// built-in bad values plus the nil read at index nbad give 26 rounds when extraBad adds none: a
// static gets 4 calls a round, 104 in all, and a method gets 4 calls on each of 5 selves, 520 in
// all. Holes in selves are fine because it is read by fixed index. Metamethods are looked up on
// the live instance's metatable, so without one they are skipped.
constexpr const char* kSweep = R"LUA(
local members, destroyNow, makeHolder, extraBad, makeInstances = ...
local function resolve(path)
  local t = _G
  for part in path:gmatch('[^.]+') do t = rawget(t, part) end
  return t
end

-- One live and one destroyed instance per class, where scripts can make one.
local live, dead = {}, {}
local holder = makeHolder()
local factories = makeInstances(holder)
local function instance(cls, name)
  if factories[name] then return factories[name]() end
  if cls == SceneObject then return SceneObject.New('x', holder) end
  local ok, v = pcall(function() return SceneObject.New('x', holder):AddComponent(cls) end)
  if ok and v then return v end
  if rawget(cls, 'New') then
    for _, args in ipairs({ {}, {1, 1, 1, 1} }) do
      ok, v = pcall(cls.New, unpack(args))
      if ok and v ~= nil then return v end
    end
  end
  if rawget(cls, 'IntToEnum') then return cls.IntToEnum(0) end
  return nil
end
for _, m in ipairs(members) do
  local cls = resolve(m.cls)
  if live[m.cls] == nil then
    live[m.cls] = instance(cls, m.cls) or false
    local d = instance(cls, m.cls)
    if d and Object.IsValid(d) then destroyNow(d) dead[m.cls] = d end
  end
end

local deadObject = SceneObject.New('gone', nil) destroyNow(deadObject)
local bad = { false, 0, 1, 3, -1, 2.5, -1e300, 1e300, 0/0, 2147483647, -2147483648, 'x', '', true, {}, {1, 'two'},
              function() end, coroutine.create(function() end), Vector2.New(1, 2), Vector2.New(0/0, 1e300),
              Vector3.New(1, 2, 3), Color.white, Rect.New(0, 0, 1, 1), holder, deadObject }
local extras = extraBad(live, dead, holder)
for i = 1, table.maxn(extras) do
  if extras[i] ~= nil then bad[#bad + 1] = extras[i] end
end
local nbad = #bad + 1   -- index nbad is nil

local calls, failures, badErrors = 0, 0, 0
local function try(f, ...)
  calls = calls + 1
  local ok, err = pcall(f, ...)
  if not ok then
    failures = failures + 1
    if type(err) ~= 'string' then badErrors = badErrors + 1 end
  end
end

for _, m in ipairs(members) do
  local cls = resolve(m.cls)
  local selves = { live[m.cls] or nil, dead[m.cls], holder, deadObject, 5 }
  for i = 1, nbad do
    local b = bad[i]
    if m.kind == 'static' then
      local f = rawget(cls, m.name)
      try(f) try(f, b) try(f, b, b) try(f, b, b, b, b, b)
    elseif m.kind == 'method' then
      local f = rawget(cls, m.name)
      for s = 1, 5 do
        local self = selves[s]
        try(f, self) try(f, self, b) try(f, self, b, b) try(f, self, b, b, b, b)
      end
    elseif m.kind == 'field' then
      for s = 1, 4 do
        local self = selves[s]
        if self ~= nil then
          try(function() return self[m.name] end)
          try(function() self[m.name] = b end)
        end
      end
    elseif m.kind == 'staticfield' then
      try(function() return cls[m.name] end)
      try(function() cls[m.name] = b end)
    elseif m.kind == 'meta' then
      local mt = live[m.cls] and debug.getmetatable(live[m.cls])
      local f = mt and rawget(mt, m.name)
      if f then try(f, live[m.cls], b) try(f, b, live[m.cls]) try(f, b, b) try(f) end
    end
  end
end
return calls, failures, badErrors
)LUA";

// Leaves one compiled function on the stack, or throws with the stack as it was on entry. An empty
// body selects the fallback.
void loadChunk(lua_State* L, const std::string& body, const char* fallback, const char* name) {
    const std::string& text = body.empty() ? std::string(fallback) : body;
    if (luaL_loadbuffer(L, text.data(), text.size(), name) != 0) {
        // Copied before the pop, because Lua may collect the string once it is off the stack.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw std::runtime_error(message);
    }
}

}  // namespace

MemberSweepCounts runMemberSweep(lua_State* L, const rt::ClassRegistry& registry, const MemberSweepOptions& options) {
    int top = lua_gettop(L);
    // The script function goes first because lua_pcall expects it beneath its arguments.
    if (luaL_loadbuffer(L, kSweep, std::strlen(kSweep), "=sweep") != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, top);
        throw std::runtime_error(message);
    }
    pushMembers(L, registry, options.skipClasses);
    lua_pushcfunction(L, &destroyNowFromLua);
    try {
        loadChunk(L, options.makeHolder, "return SceneObject.New('robustness', nil)", "=makeHolder");
        loadChunk(L, options.extraBadValues, "return {}", "=extraBadValues");
        loadChunk(L, options.makeInstances, "return {}", "=makeInstances");
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    // Five arguments in, three results out. Errors from the swept calls are caught by the script's
    // own pcall and counted, so a failure here comes from the set-up around them, such as a
    // makeHolder chunk that raises an error.
    if (lua_pcall(L, 5, 3, 0) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, top);
        throw std::runtime_error(message);
    }
    // The results sit in return order, calls deepest and badErrors on top, and must be read before
    // the stack is reset.
    MemberSweepCounts counts{lua_tonumber(L, -3), lua_tonumber(L, -2), lua_tonumber(L, -1)};
    lua_settop(L, top);
    return counts;
}

// Uses the same fullName() that pushMembers looks up, so passing the result as skipClasses leaves
// out each class of that registry.
std::set<std::string> classNamesOf(const rt::ClassRegistry& registry) {
    std::set<std::string> names;
    for (const rt::ClassInfo* c : registry.classes()) names.insert(c->fullName());
    return names;
}

}  // namespace quarn::test
