// The exported entry points. Nothing thrown inside the core may cross into the host's C frames, so each one
// catches everything at the boundary and logs it.
#include "lbind/CoreEngineApi.h"

#include "lbind/CoreEngine.h"
#include "lbind/CoreLog.h"

#include <exception>
#include <string>

using quarn::lbind::CoreEngine;
using quarn::lbind::CoreLog;

namespace {

// Building the message can throw, and so can whatever the log call reaches. Since the callers are
// already inside a catch block, a second exception would leave for the host, so it is swallowed
// here and the message is lost.
void logEscaped(const char* entryPoint, const char* what) {
    try {
        CoreLog::error(std::string(entryPoint) + ": " + what);
    } catch (...) {
    }
}

}  // namespace

extern "C" LBIND_API int core_engine_init(const char* os_type, int pc_encrypt_confg, const char* write_path,
                                          const char* readonly_path, const char* bootstrap_config,
                                          lbind_start_callback passive_container_extend_func, int use_packet) {
    try {
        // Both flags are compared with zero, so 2 counts as true just as 1 does. The struct holds
        // the caller's own pointers; no string is copied at this point.
        quarn::lbind::CoreStartArguments arguments{os_type,          pc_encrypt_confg != 0,
                                                   write_path,       readonly_path,
                                                   bootstrap_config, passive_container_extend_func,
                                                   use_packet != 0};
        // A refused start and an exception both reach the host as 0; only the log tells them
        // apart.
        return CoreEngine::instance().start(arguments) ? 1 : 0;
    } catch (const std::exception& e) {
        logEscaped("core_engine_init failed", e.what());
    } catch (...) {
        logEscaped("core_engine_init failed", "unknown exception");
    }
    return 0;
}

extern "C" LBIND_API void core_engine_on_frame_run(void) {
    try {
        CoreEngine::instance().runFrame();
    } catch (const std::exception& e) {
        logEscaped("core_engine_on_frame_run", e.what());
    } catch (...) {
        logEscaped("core_engine_on_frame_run", "unknown exception");
    }
}

extern "C" LBIND_API void core_engine_destroy(void) {
    try {
        // When Lua code called by the core requests this, the VM is still open on return.
        CoreEngine::instance().stop();
    } catch (const std::exception& e) {
        logEscaped("core_engine_destroy", e.what());
    } catch (...) {
        logEscaped("core_engine_destroy", "unknown exception");
    }
}

// No try block is needed, because setHandler only stores a pointer in an atomic.
extern "C" LBIND_API void core_engine_set_log_handler(lbind_log_handler handler) { CoreLog::setHandler(handler); }
