// Every script-visible member of the chart and the followers (and of the engine UI classes registered with
// them), called from Lua with wrong argument types, nil, too many arguments and on destroyed objects: each call
// succeeds or fails with a Lua error message, never crashes (this runs under the sanitizers), and frames still
// run with the components in whatever state the calls left them.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "ChartTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ScriptModule.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST_F(ChartTest, EveryChartMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    bindLua();
    rt::LogCapture quiet;
    for (int round = 0; round < 2; ++round) {
        MemberSweepOptions options;
        options.skipClasses = classNamesOf(*rt::registryFor({&rt::scriptModule}));
        // Charts and followers want a canvas above them and a main camera.
        options.makeHolder = R"LUA(
            local eye = SceneObject.New('eye', nil):AddComponent(Camera)
            eye.isMainCamera = true
            local canvas = SceneObject.New('canvas', nil)
            canvas:AddComponent(Canvas)
            local holder = SceneObject.New('robustness', canvas)
            holder:AddComponent(UiRect)
            return holder
        )LUA";
        options.extraBadValues = R"LUA(
            local live, dead, holder = ...
            return { live['UiRect'], live['Canvas'], live['Camera'], live['RadarChartHandler'], dead['UiRect'],
                     dead['Camera'], dead['Canvas'], Vector2.New(1e30, -1e30), Vector3.New(0, 0, 0) }
        )LUA";
        const auto [calls, failures, badErrors] = runMemberSweep(raw(), *chartRegistry(), options);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        for (int i = 0; i < 3; ++i) frame();
        lua().stepCollect();
        lua().collect();
        lua_gc(raw(), LUA_GCCOLLECT, 0);
    }
}

}  // namespace
}  // namespace quarn::test
