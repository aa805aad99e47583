// Every script-visible member of every class, called from Lua with argument lists the input chooses: wrong
// types and counts, nil, destroyed objects, huge, negative and non-finite numbers, strings with NULs and
// invalid UTF-8. Each call must return or raise a Lua error; anything else (a crash, a sanitizer report, a C++
// exception escaping into Lua) is a finding.
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"

namespace {

// (members, input) -> nil. `members` lists { classPath, name, how } with how "method", "static", "field" or
// "staticfield"; the input's bytes pick the member, the receiver and the arguments.
constexpr const char* kDriver = R"LUA(
local members, input = ...
local function class(path)
  local t = _G
  for part in path:gmatch("[^.]+") do
    if type(t) ~= "table" then return nil end
    t = rawget(t, part)
  end
  return t
end
local holder = SceneObject.New("fuzz holder", nil)
if not fuzz_dead then  -- destroyed at the end of the first frame, dead from the second input on
  fuzz_dead = SceneObject.New("dead", nil)
  Object.Destroy(fuzz_dead)
end
local dead = fuzz_dead
local values = {
  nil, true, false, 0, -1, 1, 0.5, -0.5, 2^31, -2^31 - 1, 2^53, 1e308, -1e308, math.huge, -math.huge, 0/0,
  "", "a\0b", "\255\254\195", string.rep("x", 4096), "UiRect", "Button", {}, { 1, 2, 3 }, { x = 1 },
  function() end, function() error("from a callback") end, holder, dead, Vector3.New(1, 2, 3),
}
local pos = 1
local function byte()
  local b = input:byte(pos) or 0
  pos = pos + 1
  return b
end
local instances = {}
local function instanceOf(cls, path)
  if instances[path] ~= nil then return instances[path] or nil end
  local made
  local ok, v = pcall(function() return SceneObject.New("o", holder):AddComponent(cls) end)
  if ok and v ~= nil then made = v end
  if not made and type(cls.New) == "function" then
    ok, v = pcall(cls.New)
    if ok then made = v end
  end
  instances[path] = made or false
  return made
end
while pos <= #input do
  local m = members[((byte() * 256 + byte()) % #members) + 1]
  local cls = class(m[1])
  if cls then
    local n = byte() % 6
    local args = {}
    for i = 1, n do args[i] = values[(byte() % #values) + 1] end
    local receiver = byte() % 4
    local self
    if receiver == 0 then self = values[(byte() % #values) + 1] else self = instanceOf(cls, m[1]) end
    local how = m[3]
    if how == "method" then
      pcall(cls[m[2]], self, unpack(args, 1, n))
    elseif how == "static" then
      pcall(cls[m[2]], unpack(args, 1, n))
    elseif how == "field" then
      pcall(function() return self[m[2]] end)
      pcall(function() self[m[2]] = args[1] end)
    else
      pcall(function() return cls[m[2]] end)
      pcall(function() cls[m[2]] = args[1] end)
    end
  end
end
Object.Destroy(holder)
)LUA";

struct Harness {
    lua_State* L = luaL_newstate();
    std::unique_ptr<quarn::rt::LuaState> lua;
    int driver = LUA_NOREF;
    int members = LUA_NOREF;

    Harness() {
        luaL_openlibs(L);
        lua = std::make_unique<quarn::rt::LuaState>(L);
        lua->bindClasses(quarn::fuzz::world().registry);
        lua->start();
        if (luaL_loadbuffer(L, kDriver, std::strlen(kDriver), "=members driver") != 0) std::abort();
        driver = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_newtable(L);
        int n = 0;
        for (const quarn::rt::ClassInfo* cls : quarn::fuzz::world().registry->classes()) {
            if (cls->sceneOnly()) continue;
            std::string path = cls->module().empty() ? cls->name() : cls->module() + "." + cls->name();
            auto add = [&](const std::string& name, const char* how) {
                lua_createtable(L, 3, 0);
                lua_pushstring(L, path.c_str());
                lua_rawseti(L, -2, 1);
                lua_pushstring(L, name.c_str());
                lua_rawseti(L, -2, 2);
                lua_pushstring(L, how);
                lua_rawseti(L, -2, 3);
                lua_rawseti(L, -2, ++n);
            };
            for (const quarn::rt::MethodInfo* m : cls->allMethods()) {
                if (m->kind == quarn::rt::MemberKind::Method) add(m->name, "method");
                if (m->kind == quarn::rt::MemberKind::StaticMethod) add(m->name, "static");
            }
            if (cls->constructor()) add("New", "static");
            for (const quarn::rt::FieldInfo* f : cls->allFields()) {
                if (!f->scriptVisible()) continue;
                add(f->name, f->kind == quarn::rt::MemberKind::Field ? "field" : "staticfield");
            }
        }
        members = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // At exit, before the leak check: what the scripts still hold lives in LuaJIT's own heap, which the leak
    // checker does not scan, so closing the state is what tells a real leak from a handle Lua still owns.
    ~Harness() {
        lua.reset();  // the wrapper never closes the raw state
        lua_close(L);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    lua_State* L = h.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, h.driver);
    lua_rawgeti(L, LUA_REGISTRYINDEX, h.members);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);  // the driver itself may trip over what a member did
    auto& w = quarn::fuzz::world();
    w.engine->tick(1.0 / 60);
    h.lua->collect();
    h.lua->stepCollect();
    lua_gc(L, LUA_GCSTEP, 64);
    return 0;
}
