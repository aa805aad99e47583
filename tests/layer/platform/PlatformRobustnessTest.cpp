// Every script-visible member of the platform classes called from Lua with wrong arguments, nil, too many
// arguments and on destroyed objects: each call succeeds or fails with a Lua error, never crashes (this runs
// under the sanitizers), and frames still run.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>

#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptModule.h"
#include "tests/layer/platform/PlatformTestSupport.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(PlatformRobustness, EveryMemberSurvivesWrongArgumentsNilAndDestroyedObjects) {
    // Crash reporting gets started by the sweep: its reports would go under this temporary writable path.
    rt::RuntimeSettings settings;
    settings.persistentDataPath = (std::filesystem::temp_directory_path() / "quarn_platform_sweep/").string();
    rt::Engine engine(settings);
    PlatformScript script;
    rt::LogCapture quiet;
    MemberSweepOptions options;
    options.skipClasses = classNamesOf(*rt::registryFor({&rt::scriptModule}));
    options.extraBadValues = R"LUA(
        local live, dead = ...
        return { live['QelSDKManager'], dead['QelSDKManager'], live['UpdateApp'], DeviceInfo.New() }
    )LUA";
    for (int round = 0; round < 2; ++round) {
        const auto [calls, failures, badErrors] = runMemberSweep(script.L, *platformRegistry(), options);
        EXPECT_GT(calls, 5000);
        EXPECT_GT(failures, calls / 2);
        EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
        for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);
        script.lua->stepCollect();
        script.lua->collect();
        lua_gc(script.L, LUA_GCCOLLECT, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(settings.persistentDataPath, ec);
}

}  // namespace
}  // namespace quarn::test
