// Every script-visible member of the view components and the animation runtime classes, called from Lua with
// wrong argument types, nil, too many arguments and on destroyed objects: each call succeeds or fails with a Lua
// error message, never crashes (this runs under the sanitizers), and frames still run afterwards.
#include <gtest/gtest.h>

#include "ViewScriptSupport.h"
#include "runtime/anim/AnimService.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/script/UiModule.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(ViewRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    rt::Engine engine;
    engine.service<rt::InputService>();
    engine.service<rt::EventSystem>();
    engine.service<rt::UiService>();
    engine.service<rt::AnimService>();
    ViewScriptHost host;
    rt::LogCapture quiet;
    for (int round = 0; round < 2; ++round) {
        MemberSweepOptions options;
        // The engine's, Input's and the UI's classes have sweeps of their own.
        options.skipClasses = classNamesOf(*rt::registryFor({&rt::uiModule}));
        // The panels' object carries a UiRect, so that their operations get past the first checks.
        options.makeHolder = R"LUA(
            local holder = SceneObject.New('robustness', nil)
            holder:AddComponent(UiRect)
            return holder
        )LUA";
        options.extraBadValues = R"LUA(
            local live, dead, holder = ...
            local pointer = PointerEvent.New()
            pointer.delta = Vector2.New(1e30, -1e30)
            local camera = SceneObject.New('eye', holder):AddComponent(Camera)
            camera.orthographic = true
            return { pointer, camera, ScriptEvent_float_float.New(), live['ModelRaycaster'], dead['ModelRaycaster'],
                     live['SkeletonRenderer'], live['Camera'], dead['Camera'], 'Sprites/Mirror', Quaternion.identity }
        )LUA";
        const auto [calls, failures, badErrors] = runMemberSweep(host.raw(), *viewRegistry(), options);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 3);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);  // the components run their frames in whatever state
        host.lua().stepCollect();
        host.lua().collect();
        lua_gc(host.raw(), LUA_GCCOLLECT, 0);
    }
}

}  // namespace
}  // namespace quarn::test
