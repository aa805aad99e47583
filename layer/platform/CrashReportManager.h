#pragma once
// Crash reporting for scripts: starts the crash-report service (reports go to "crash/" under the writable path)
// and hands over, one by one, the reports that earlier runs left behind.
#include <string>

namespace quarn {

class CrashReportManager {
public:
    // Debug mode off, initialise with appId, report unhandled exceptions and fatal signals.
    static void initCrashReport(const std::string& appId);
    static void setUserId(const std::string& userId);
    // The oldest report an earlier run left, symbolised; "" when there is none. Each is handed over once.
    static std::string takePreviousReport();
    // The folder the reports go to: "crash/" under the engine's writable path.
    static std::string reportDirectory();
};

}  // namespace quarn
