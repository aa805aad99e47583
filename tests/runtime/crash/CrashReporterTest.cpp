// Crash reports written by child processes that crash on purpose (a fault, an unhandled C++ exception, an
// abort), read back and symbolised, handed over once at the next start, and printed by quarn-player.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/crash/CrashReport.h"
#include "runtime/crash/CrashReporter.h"

namespace fs = std::filesystem;

// Outside any namespace and never inlined, so that the symbolised backtrace can be checked for them.
extern "C++" __attribute__((noinline)) void quarnCrashTestFault() {
    // The store has to fault at run time. Volatile keeps the compiler from reasoning about the
    // constant address and dropping the write, and 8 lies in the lowest page, which is not mapped,
    // so the kernel raises SIGSEGV with the fault address 0x8 that the first test looks for.
    volatile std::uintptr_t address = 8;
    *reinterpret_cast<volatile int*>(address) = 1;
}
__attribute__((noinline)) void quarnCrashTestThrow() {
    throw std::runtime_error("thrown on purpose and never caught");
}

namespace quarn::test {
namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // The pid keeps test processes that run side by side apart. Pids get reused, though, so a
    // folder left by an earlier process is removed first; its files would upset the exact report
    // counts below.
    CrashReporterTest() : dir(fs::temp_directory_path() / ("quarn_crash_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
    }
    ~CrashReporterTest() override { fs::remove_all(dir); }

    // Runs `crash` in a child that starts reporting first; returns how the child ended. Kept out of line so that
    // the backtrace shows it in release builds too.
    __attribute__((noinline)) int crashInChild(const std::function<void()>& crash, const std::string& appId = "app-42",
                     const std::string& userId = "user-7") {
        // A fork copies unwritten stdio buffers, so text still pending here could be printed a
        // second time by the child.
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            // Reporting is set up after the fork, so these ids and handlers exist only in the
            // child and the test process keeps its own signal handling. The ids must be in place
            // before the crash, since the report carries them.
            rt::CrashReporter::initialize(appId, dir.string());
            rt::CrashReporter::setUserId(userId);
            rt::CrashReporter::enableUnhandledExceptionReporting();
            // Should the crash return after all, _exit ends the child with status 0 without
            // running the fixture's destructor or the remaining tests in it. The callers then fail
            // on WIFSIGNALED.
            crash();
            ::_exit(0);
        }
        // Waiting also orders the work: once waitpid returns the child is gone, so its report can
        // be read. The raw status goes to the caller, to be taken apart with WIFSIGNALED and
        // WTERMSIG.
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    // A missing folder counts as no reports, because directory_iterator would throw on it. The
    // iteration order is unspecified, so tests index the result only after asserting that it holds
    // one file.
    std::vector<fs::path> reports() const {
        std::vector<fs::path> found;
        if (fs::exists(dir)) {
            for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path());
        }
        return found;
    }
    // Looks through the whole backtrace because the depth of a caller depends on the library
    // frames between it and the crash.
    static bool anyFrameHas(const rt::CrashReport& r, const std::string& text) {
        for (const std::string& f : r.symbolisedFrames()) {
            if (f.find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path dir;
};

TEST_F(CrashReporterTest, AFaultInAChildLeavesAReportWithTheIdsReasonAndBacktrace) {
    int status = crashInChild(&quarnCrashTestFault);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended as it would have without reporting";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), rt::CrashReporter::kReportSuffix);
    rt::CrashReport r = rt::CrashReport::load(files[0].string());
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.appId(), "app-42");
    EXPECT_EQ(r.userId(), "user-7");
    EXPECT_NE(r.reason().find("signal 11 (SIGSEGV) at address 0x8"), std::string::npos) << r.reason();
    EXPECT_GT(r.pid(), 0);
    EXPECT_GT(r.time(), 1600000000);
    // This is an ASSERT because frame 0 is read next.
    ASSERT_GE(r.addresses().size(), 3u);
    // The faulting function first, then its callers, back through this test.
    EXPECT_NE(r.symbolisedFrames()[0].find("quarnCrashTestFault"), std::string::npos) << r.symbolisedFrames()[0];
    EXPECT_TRUE(anyFrameHas(r, "crashInChild")) << r.format();
    std::string text = r.format();
    // One search string spans three lines, so it checks their order and that nothing stands
    // between them.
    EXPECT_NE(text.find("app id: app-42\nuser id: user-7\nreason: signal 11 (SIGSEGV)"), std::string::npos) << text;
}

TEST_F(CrashReporterTest, AnUnhandledExceptionIsReportedOnceWithItsTypeAndMessage) {
    // noexcept: the exception must not reach the test framework's own handler in the child.
    int status = crashInChild([]() noexcept { quarnCrashTestThrow(); });
    ASSERT_TRUE(WIFSIGNALED(status));
    // An exception leaving a noexcept function goes to std::terminate, which ends in an abort,
    // hence SIGABRT.
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    auto files = reports();
    ASSERT_EQ(files.size(), 1u) << "the abort after the exception must not write a second report";
    rt::CrashReport r = rt::CrashReport::load(files[0].string());
    EXPECT_EQ(r.reason(), "unhandled C++ exception: std::runtime_error: thrown on purpose and never caught");
    EXPECT_TRUE(anyFrameHas(r, "quarnCrashTestThrow")) << r.format();
}

TEST_F(CrashReporterTest, AnAbortIsReportedAndIdsAreKeptToOneLine) {
    int status = crashInChild([] { std::abort(); }, "app\nwith a newline", std::string(400, 'u'));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    rt::CrashReport r = rt::CrashReport::load(files[0].string());
    EXPECT_EQ(r.reason(), "signal 6 (SIGABRT)");
    // Each field of the report is one line, so a raw newline in an id would split it; it comes
    // back as a question mark.
    EXPECT_EQ(r.appId(), "app?with a newline");
    // 400 characters go in and the first 255 come back.
    EXPECT_EQ(r.userId(), std::string(255, 'u'));
}

TEST_F(CrashReporterTest, AReportFromAnEarlierRunIsHandedOverOnceAtTheNextStart) {
    crashInChild(&quarnCrashTestFault, "app-earlier", "user-earlier");
    ASSERT_EQ(reports().size(), 1u);
    // This process is the next start.
    rt::CrashReporter::initialize("app-now", dir.string());
    ASSERT_EQ(rt::CrashReporter::previousReports().size(), 1u);
    // Taking a report also deletes its file, which is why the folder is empty afterwards and a
    // second call returns an empty string.
    std::string text = rt::CrashReporter::takePreviousReport();
    EXPECT_NE(text.find("app id: app-earlier"), std::string::npos) << text;
    EXPECT_NE(text.find("user id: user-earlier"), std::string::npos) << text;
    EXPECT_NE(text.find("quarnCrashTestFault"), std::string::npos) << text;
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(rt::CrashReporter::takePreviousReport(), "");
}

TEST_F(CrashReporterTest, ReadingRejectsWhatIsNotAReportAndReadsOneCutShort) {
    EXPECT_THROW(rt::CrashReport::parse("hello\n"), std::runtime_error);
    // No child ran in this test, so the folder does not exist either.
    EXPECT_THROW(rt::CrashReport::load((dir / "missing.report").string()), std::runtime_error);
    // The header and reason are whole, but the text stops after one address. Parsing accepts that,
    // and the empty user id too, and leaves complete() false.
    rt::CrashReport cut = rt::CrashReport::parse("quarn crash report\napp id: a\nuser id: \nreason: signal 7 (SIGBUS)\n"
                                                 "backtrace:\n0x10\n");
    EXPECT_FALSE(cut.complete());
    EXPECT_EQ(cut.addresses(), (std::vector<std::uint64_t>{0x10}));
    EXPECT_NE(cut.format().find("cut short"), std::string::npos);
}

TEST_F(CrashReporterTest, ThePlayerPrintsAReportSymbolised) {
    crashInChild(&quarnCrashTestFault);
    auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    // Standard error is merged in so that the player's own complaint shows up in the failure
    // messages.
    std::string command = std::string(QUARN_PLAYER) + " crash-report " + files[0].string() + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    // pclose comes after reading to the end, so the player is not cut off by a closed pipe. Its
    // result has the same form as a waitpid status.
    int status = ::pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("app id: app-42"), std::string::npos) << text;
    EXPECT_NE(text.find("#0 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("quarnCrashTestFault"), std::string::npos) << text;
}

}  // namespace
}  // namespace quarn::test
