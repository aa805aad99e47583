// Crash reporting as scripts start it: a child run that crashes leaves its report under the writable path, and
// the next start hands it to the script once, symbolised.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "layer/platform/CrashReportManager.h"
#include "runtime/core/RuntimeSettings.h"
#include "tests/layer/platform/PlatformTestSupport.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;

// Kept out of line so that it has a stack frame of its own, whose name the test later looks for in
// the symbolised report.
__attribute__((noinline)) void faultOnPurpose() {
    // The volatile variable hides the constant from the optimiser, which could otherwise drop or
    // fold the store. Decimal 16 is the address that the report shows as 0x10.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

TEST(CrashReportManager, AnEarlierRunsReportIsHandedToTheScriptOnceAtTheNextStart) {
    const fs::path writable = fs::temp_directory_path() / ("quarn_crash_manager_" + std::to_string(::getpid()));
    fs::remove_all(writable);
    rt::RuntimeSettings settings;
    settings.persistentDataPath = writable.string() + "/";

    // Output still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        rt::Engine engine(settings);
        PlatformScript script;
        script.run("CrashReportManager.InitCrashReport('game-app-3') CrashReportManager.SetUserId('player-77')");
        faultOnPurpose();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that got past the fault would leave through _exit(0) and not count as signalled.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(writable / "crash"));

    rt::Engine engine(settings);
    PlatformScript script;
    script.run(R"(
        CrashReportManager.InitCrashReport('game-app-3')
        report = CrashReportManager.TakePreviousReport()
        again = CrashReportManager.TakePreviousReport()
    )");
    std::string report = script.global("report");
    EXPECT_NE(report.find("app id: game-app-3\nuser id: player-77\nreason: signal 11 (SIGSEGV) at address 0x10"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("faultOnPurpose"), std::string::npos) << report;
    // global() also gives "" for nil, so either form of "no report" passes.
    EXPECT_EQ(script.global("again"), "");
    // Taking the report removes its file but leaves the directory.
    EXPECT_TRUE(fs::is_empty(writable / "crash"));
    fs::remove_all(writable);
}

}  // namespace
}  // namespace quarn::test
