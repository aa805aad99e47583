// Every script-visible member of the scroll lists (and of the engine UI classes registered with them), called
// from Lua with wrong argument types, nil, too many arguments and on destroyed objects: each call succeeds or
// fails with a Lua error message, never crashes (this runs under the sanitizers), and frames still run.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>

#include "layer/ui/scroll/UiScrollModule.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/script/LuaState.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(UiScrollRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    rt::Engine engine;
    engine.service<rt::UiService>();
    engine.service<rt::EventSystem>();
    std::shared_ptr<const rt::ClassRegistry> registry = rt::registryFor({&layerUiScrollModule});
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    {
        rt::LuaState lua(L);
        lua.bindClasses(registry);
        lua.start();
        rt::LogCapture quiet;
        for (int round = 0; round < 2; ++round) {
            MemberSweepOptions options;
            options.skipClasses = classNamesOf(*rt::registryFor({&rt::scriptModule}));
            // Rects and scroll views want a canvas above them.
            options.makeHolder = R"LUA(
                local canvas = SceneObject.New('canvas', nil)
                canvas:AddComponent(Canvas)
                local holder = SceneObject.New('robustness', canvas)
                holder:AddComponent(UiRect)
                return holder
            )LUA";
            options.extraBadValues = R"LUA(
                local live, dead = ...
                return { {1, 2}, PointerEvent.New(), ScriptEvent.New(), ScrollDirection.Horizontal,
                         CurveScrollRect.ItemSelectEvent_int.New(), live['UiRect'], live['ScrollView'],
                         live['ItemBase'], dead['Button'],
                         { live['UIControlScrollFlowItem'], 3 }, { dead['UIControlScrollFlowItem'] },
                         live['UIControlScrollFlowItem'], dead['UIControlScrollFlow'],
                         RankableLayoutGroup.ItemExchangeEvent_int_int.New(),
                         DragableItem.DragableItemEvent_float_float.New(), KeyframeCurve.New(),
                         Keyframe.New(0, 1), Vector3.New(1e30, -1e30, 0), -2147483648, 1e300 }
            )LUA";
            const auto [calls, failures, badErrors] = runMemberSweep(L, *registry, options);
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
