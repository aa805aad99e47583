// Every script-visible member of the pointer and trigger components (and of the engine classes registered
// with them), called from Lua with wrong argument types, nil, too many arguments and on destroyed objects:
// each call succeeds or fails with a Lua error message, never crashes (this runs under the sanitizers).
#include <gtest/gtest.h>

#include "UiInputScriptSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(UiInputRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    rt::Engine engine;
    engine.service<rt::UiService>();
    engine.service<rt::EventSystem>();
    ScriptHost host{&layerUiInputModule};
    lua_State* L = host.lua().raw();
    rt::LogCapture quiet;
    for (int round = 0; round < 2; ++round) {
        quarn::test::MemberSweepOptions options;
        options.skipClasses = classNamesOf(*rt::registryFor({&rt::scriptModule}));
        options.extraBadValues = R"LUA(
            local live, dead, holder = ...
            local pointer = PointerEvent.New()
            pointer.pointerPress = holder
            return { pointer, RaycastResult.New(), ScriptEvent.New(), Trigger2DEvent.OnTrigger2DEvent_Collider.New(),
                     live['Trigger2DEvent'], live['CircleCollider2D'], dead['BoxCollider2D'] }
        )LUA";
        const auto [calls, failures, badErrors] = runMemberSweep(L, *uiInputRegistry(), options);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);
        host.lua().stepCollect();
        host.lua().collect();
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    host.run("assert(PointerEvent.New().clickCount == 0)");
}

}  // namespace
}  // namespace quarn::test
