// Every script-visible member of the text widgets (and of the engine UI classes registered with them), called
// from Lua with wrong argument types, nil, too many arguments and on destroyed objects: each call succeeds or
// fails with a Lua error message, never crashes (this runs under the sanitizers), and frames still run.
#include <gtest/gtest.h>

#include "UiTextScriptSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/script/ScriptModule.h"
#include "runtime/ui/UiService.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(UiTextRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    rt::Engine engine;
    engine.service<rt::UiService>();
    TextScriptHost host;
    rt::LogCapture quiet;
    for (int round = 0; round < 2; ++round) {
        MemberSweepOptions options;
        options.skipClasses = classNamesOf(*rt::registryFor({&rt::scriptModule}));
        // The widgets' object carries a mask and a label, so that their methods get past the first checks.
        options.makeHolder = R"LUA(
            local holder = SceneObject.New('robustness', nil)
            holder:AddComponent(UiRect)
            holder:AddComponent(RectMask)
            holder:AddComponent(TextLabel).text = 'held text'
            return holder
        )LUA";
        options.extraBadValues = R"LUA(
            local live, dead, holder = ...
            local label = SceneObject.New('label', holder):AddComponent(TextLabel)
            label.text = 'a text \240\159\152\128 with a pair'
            local gone = SceneObject.New('gone', holder):AddComponent(TextLabel)
            Object.Destroy(gone.sceneObject)
            return { label, gone, live['TextLabel'], dead['TextLabel'], live['Image'], live['UiRect'],
                     string.rep('long text ', 200), '\240\159', '\255\254', 'a\nb\nc' }
        )LUA";
        const auto [calls, failures, badErrors] = runMemberSweep(host.raw(), *uiTextRegistry(), options);
        EXPECT_GT(calls, 10000);
        EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);  // the widgets run their frames in whatever state
        host.lua().stepCollect();
        host.lua().collect();
        lua_gc(host.raw(), LUA_GCCOLLECT, 0);
    }
}

}  // namespace
}  // namespace quarn::test
