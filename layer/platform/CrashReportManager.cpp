/*
 * Forwards crash-report requests to the process-wide reporter and works out the folder its reports
 * go to.
 */
#include "layer/platform/CrashReportManager.h"

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/crash/CrashReporter.h"

namespace quarn {

std::string CrashReportManager::reportDirectory() {
    rt::Engine* engine = rt::Engine::tryCurrent();
    // With no current engine, default-constructed settings supply the path.
    std::string base = engine ? engine->settings().persistentDataPath : rt::RuntimeSettings{}.persistentDataPath;
    // Adds a separator only where one is missing: "/data" and "/data/" both give "/data/crash/",
    // while an empty base gives the relative "crash/".
    if (!base.empty() && base.back() != '/') base.push_back('/');
    return base + "crash/";
}

void CrashReportManager::initCrashReport(const std::string& appId) {
    rt::CrashReporter::setDebugMode(false);
    rt::CrashReporter::initialize(appId, reportDirectory());
    rt::CrashReporter::enableUnhandledExceptionReporting();
}

void CrashReportManager::setUserId(const std::string& userId) { rt::CrashReporter::setUserId(userId); }

std::string CrashReportManager::takePreviousReport() { return rt::CrashReporter::takePreviousReport(); }

}  // namespace quarn
