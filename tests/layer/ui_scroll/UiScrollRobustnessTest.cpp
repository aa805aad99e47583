// Every script-visible member of the scroll lists (and of the engine UI classes registered with them), called
// from Lua with wrong argument types, nil, too many arguments and on destroyed objects: each call succeeds or
// fails with a Lua error message, never crashes (this runs under the sanitizers), and frames still run.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "layer/ui/scroll/UiScrollClasses.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/ui/script/UiScriptClasses.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ScriptMarshal.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn::test {
namespace {

int destroyNowFromLua(lua_State* L) {
    rt::detail::BoxHeader* b = rt::detail::toBox(L, 1);
    if (b && b->storage == rt::detail::BoxStorage::Object) {
        if (rt::Object* o = rt::ObjectTable::resolve(b->id)) rt::Engine::current().destroyNow(o);
    }
    return 0;
}

// { {cls = "CurveScrollRect", name = "JumpToItem", kind = "method"}, ... } for the classes this folder adds.
void pushMembers(lua_State* L, const rt::ClassRegistry& registry) {
    rt::ClassRegistry engineOnly;
    rt::registerEngineClasses(engineOnly);
    std::set<std::string> engineNames;
    for (const rt::ClassInfo* c : engineOnly.classes()) engineNames.insert(c->fullName());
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
        lua_rawseti(L, -2, ++n);
    };
    for (const rt::ClassInfo* c : registry.classes()) {
        if (engineNames.count(c->fullName())) continue;
        if (c->constructor()) add(*c, "New", "static");
        for (const rt::MethodInfo* m : c->allMethods()) {
            add(*c, m->name, m->kind == rt::MemberKind::Method ? "method" : "static");
        }
        for (const rt::FieldInfo* f : c->allFields()) {
            if (f->scriptVisible()) add(*c, f->name, f->kind == rt::MemberKind::Field ? "field" : "staticfield");
        }
    }
}

constexpr const char* kSweep = R"LUA(
local members, destroyNow = ...
local function resolve(path)
  local t = _G
  for part in path:gmatch('[^.]+') do t = rawget(t, part) end
  return t
end

local canvas = SceneObject.New('canvas', nil)
canvas:AddComponent(Canvas)
local holder = SceneObject.New('robustness', canvas)
holder:AddComponent(UiRect)
local live, dead = {}, {}
local function instance(cls)
  local ok, v = pcall(function() return SceneObject.New('x', holder):AddComponent(cls) end)
  if ok and v then return v end
  if rawget(cls, 'New') then
    ok, v = pcall(cls.New)
    if ok and v ~= nil then return v end
  end
  return nil
end
for _, m in ipairs(members) do
  if live[m.cls] == nil then
    local cls = resolve(m.cls)
    live[m.cls] = instance(cls) or false
    local d = instance(cls)
    if d and Object.IsValid(d) then destroyNow(d) dead[m.cls] = d end
  end
end

local deadObject = SceneObject.New('gone', nil) destroyNow(deadObject)
local bad = { false, 0, 1, 3, -1, 2.5, -1e300, 1e300, 0/0, 2147483647, -2147483648, 'x', '', true, {}, {1, 2},
              function() end, Vector2.New(1, 2), Vector2.New(0/0, 1e300), Rect.New(0, 0, 1, 1), holder, deadObject,
              PointerEvent.New(), ScriptEvent.New(), ScrollDirection.Horizontal,
              CurveScrollRect.ItemSelectEvent_int.New(), live['UiRect'], live['ScrollView'], live['ItemBase'],
              dead['Button'] }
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
    end
  end
end
return calls, failures, badErrors
)LUA";

TEST(UiScrollRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    rt::Engine engine;
    engine.service<rt::UiService>();
    engine.service<rt::EventSystem>();
    auto registry = std::make_shared<rt::ClassRegistry>();
    rt::registerEngineClasses(*registry);
    rt::registerUiClasses(*registry);
    registerUiScrollClasses(*registry);
    registry->finalize();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    {
        rt::LuaState lua(L);
        lua.bindClasses(std::shared_ptr<const rt::ClassRegistry>(registry));
        lua.start();
        rt::LogCapture quiet;
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(luaL_loadbuffer(L, kSweep, std::strlen(kSweep), "=sweep"), 0) << lua_tostring(L, -1);
            pushMembers(L, *registry);
            lua_pushcfunction(L, &destroyNowFromLua);
            ASSERT_EQ(lua_pcall(L, 2, 3, 0), 0) << lua_tostring(L, -1);
            const double calls = lua_tonumber(L, -3), failures = lua_tonumber(L, -2), badErrors = lua_tonumber(L, -1);
            lua_settop(L, 0);
            EXPECT_GT(calls, 10000);
            EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
            EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
            for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);  // the lists run their frames in whatever state
            lua.stepCollect();
            lua.collect();
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
    }
    lua_close(L);
}

}  // namespace
}  // namespace quarn::test
