// The recording stand-in core (see RecordingCore.h).
#include "tests/layer/engine/RecordingCore.h"

#include <lua.hpp>

#include <filesystem>

using quarn::test::RecordedInit;
using quarn::test::RecordingCoreState;

namespace {
// Together these functions form the library that the host loads in place of the native core. Init,
// frame, destroy and log-handler calls all write to one static state object, which tests fetch
// through the exported recording_core_state(). Settings such as initResult and runCallback must be
// set there before init, because init reads them.
RecordingCoreState& state() {
    static RecordingCoreState s;
    return s;
}
// Building a std::string from a null pointer is undefined, so null gets a visible marker.
std::string text(const char* s) { return s ? s : "<null>"; }
}  // namespace

// C linkage and default visibility keep the plain names available to dlsym.
#define RECORDING_CORE_API extern "C" __attribute__((visibility("default")))

RECORDING_CORE_API RecordingCoreState* recording_core_state() { return &state(); }

RECORDING_CORE_API int core_engine_init(const char* os_type, int pc_encrypt_confg, const char* write_path,
                                        const char* readonly_path, const char* bootstrap_config,
                                        int (*passive_container_extend_func)(lua_State*), int use_packet) {
    RecordingCoreState& s = state();
    RecordedInit call;
    call.osType = text(os_type);
    call.pcEncryptConfig = pc_encrypt_confg;
    call.writePath = text(write_path);
    call.readonlyPath = text(readonly_path);
    call.bootstrapConfig = text(bootstrap_config);
    call.hadCallback = passive_container_extend_func != nullptr;
    call.usePacket = use_packet;
    // With an error code, exists() reports trouble without throwing through the C interface.
    std::error_code ignored;
    call.starterExisted = std::filesystem::exists("./write/starter", ignored);
    if (s.runCallback && passive_container_extend_func != nullptr && s.initResult != 0) {
        s.state = luaL_newstate();
        luaL_openlibs(s.state);
        call.callbackResult = passive_container_extend_func(s.state);
        call.stackTopAfterCallback = lua_gettop(s.state);
    }
    // Stored after the callback, so that the copy includes its result and stack top.
    s.inits.push_back(call);
    if (s.logHandler) s.logHandler(0, "recording core started");
    return s.initResult;
}

RECORDING_CORE_API void core_engine_on_frame_run() { ++state().frames; }

RECORDING_CORE_API void core_engine_destroy() {
    RecordingCoreState& s = state();
    ++s.destroys;
    if (s.state) {
        lua_close(s.state);
        s.state = nullptr;
    }
}

RECORDING_CORE_API void core_engine_set_log_handler(void (*handler)(int, const char*)) {
    state().logHandlerSet = handler != nullptr;
    state().logHandler = handler;
}
