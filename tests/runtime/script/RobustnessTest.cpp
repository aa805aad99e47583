// Every registered member of every registered class, called with wrong argument types, nil, too many
// arguments and on destroyed objects, round after round: every call must fail (or succeed) with a Lua error
// string, never crash the process (this runs under ASan and UBSan in the debug build).
#include <cstring>

#include "runtime/script/ScriptMarshal.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

namespace {

int destroyNowFromLua(lua_State* L) {
    detail::BoxHeader* b = detail::toBox(L, 1);
    if (b && b->storage == detail::BoxStorage::Object) {
        if (Object* o = ObjectTable::resolve(b->id)) Engine::current().destroyNow(o);
    }
    return 0;
}

// The member list of the registry as a Lua table: { {cls = "Counter", name = "Add", kind = "method"}, ... }.
void pushMembers(lua_State* L, const ClassRegistry& reg) {
    lua_newtable(L);
    int n = 0;
    auto add = [&](const ClassInfo& c, const std::string& name, const char* kind) {
        lua_createtable(L, 0, 3);
        lua_pushstring(L, c.fullName().c_str());
        lua_setfield(L, -2, "cls");
        lua_pushstring(L, name.c_str());
        lua_setfield(L, -2, "name");
        lua_pushstring(L, kind);
        lua_setfield(L, -2, "kind");
        lua_rawseti(L, -2, ++n);
    };
    for (const ClassInfo* c : reg.classes()) {
        if (c->constructor()) add(*c, "New", "static");
        if (c->kind() == ClassKind::Enumeration) {
            add(*c, "IntToEnum", "static");
            add(*c, "ToInt", "method");
        }
        for (const MethodInfo* m : c->allMethods()) add(*c, m->name, m->kind == MemberKind::Method ? "method" : "static");
        for (const FieldInfo* f : c->allFields()) {
            if (!f->scriptVisible()) continue;
            add(*c, f->name, f->kind == MemberKind::Field ? "field" : "staticfield");
        }
        for (const MethodInfo& m : c->methods()) {
            if (m.kind == MemberKind::Metamethod) add(*c, m.name, "meta");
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

-- One live and one destroyed instance per class, where scripts can make one.
local live, dead = {}, {}
local holder = SceneObject.New('robustness')
local function instance(cls)
  if cls == SceneObject then return SceneObject.New('x', holder) end
  local ok, v = pcall(function() return holder:AddComponent(cls) end)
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
    live[m.cls] = instance(cls) or false
    local d = instance(cls)
    if d and Object.IsValid(d) then destroyNow(d) dead[m.cls] = d end
  end
end

local deadObject = SceneObject.New('gone') destroyNow(deadObject)
local bad = { false, 1, 2.5, -1e300, 1e300, 0/0, 'x', '', true, {}, {1, 'two'}, function() end,
              coroutine.create(function() end), Vector3.New(1, 2, 3), Color.white, holder, deadObject,
              Counter, Direction.Vertical, Counter.CountEvent_int.New() }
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
      local mt = live[m.cls] and getmetatable(live[m.cls]) and debug.getmetatable(live[m.cls])
      local f = mt and rawget(mt, m.name)
      if f then try(f, live[m.cls], b) try(f, b, live[m.cls]) try(f, b, b) try(f) end
    end
  end
end
return calls, failures, badErrors
)LUA";

}  // namespace

using Robustness = ScriptFixture;

TEST_F(Robustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    SceneObject* host = SceneObject::create("routine host");
    lua->registerRoutineSupport(*host->addComponent<Counter>());
    LogCapture quiet;  // members such as Log.Error write to the log
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(luaL_loadbuffer(L, kSweep, std::strlen(kSweep), "=sweep"), 0) << lua_tostring(L, -1);
        pushMembers(L, *registry);
        lua_pushcfunction(L, &destroyNowFromLua);
        ASSERT_EQ(lua_pcall(L, 2, 3, 0), 0) << lua_tostring(L, -1);
        const double calls = lua_tonumber(L, -3), failures = lua_tonumber(L, -2), badErrors = lua_tonumber(L, -1);
        lua_settop(L, 0);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        engine.tick(1.0 / 60);
        lua->stepCollect();
        lua->collect();
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    // The state and the engine still work.
    EXPECT_EQ(num("Vector3.New(1, 2, 3).y"), 2);
    Counter* c = makeCounter();
    EXPECT_EQ(num("c:Add(2)"), 2);
    EXPECT_EQ(lua_gettop(L), 0);
}
