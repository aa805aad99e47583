#pragma once
// The crash-report service: once initialised with an app id and enabled, a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) or a C++ exception that reaches std::terminate writes one report file (app id, user
// id, reason, raw backtrace, the process's memory map) into the report folder, then the process ends as it
// would have. The signal path uses only async-signal-safe calls and memory reserved beforehand; the backtrace
// is taken with libunwind there and symbolised later, when the report is read (CrashReport). Reports found in
// the folder at initialisation were left by earlier runs; takePreviousReport() hands them over one by one.
//
// Configuration calls are for the main thread; the handlers may run on any thread.
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

class CrashReporter {
public:
    // Debug mode also copies each report to standard error and says at initialisation what was found.
    static void setDebugMode(bool on) noexcept;
    static bool debugMode() noexcept;

    // Sets the app id and the report folder (created when missing) and lists the reports already in it.
    // Calling it again changes both. Throws std::runtime_error when the folder cannot be made.
    static void initialize(std::string_view appId, const std::string& directory);
    static bool initialized() noexcept;
    // Installs the fatal-signal and terminate handlers (once; later calls do nothing). Needs initialize().
    static void enableUnhandledExceptionReporting();
    static bool reportingEnabled() noexcept;

    // Ids are stored as one line (control characters become '?') of at most 255 bytes.
    static void setUserId(std::string_view userId) noexcept;
    static std::string appId();
    static std::string userId();
    static std::string directory();

    // Report files left by earlier runs that have not been taken, oldest first.
    static std::vector<std::string> previousReports();
    // The oldest earlier report, symbolised, as text; its file is removed so that it is handed over once.
    // Empty when there is none.
    static std::string takePreviousReport();

    // The file name suffix of report files.
    static constexpr const char* kReportSuffix = ".report";
};

}  // namespace quarn::rt
