#pragma once
// A stand-in native core for the host's tests: it records every call and the arguments as it received them,
// answers core_engine_init with a chosen result, and can run the start callback on a Lua state of its own.
// Tests reach the recorder through RecordingCoreControl (dlsym on the loaded library).
#include <string>
#include <vector>

struct lua_State;

namespace quarn::test {

struct RecordedInit {
    std::string osType;
    int pcEncryptConfig = -1;
    std::string writePath;
    std::string readonlyPath;
    std::string bootstrapConfig;
    bool hadCallback = false;
    int usePacket = -1;
    bool starterExisted = false;  // "./write/starter" existed at the moment of the call
    int callbackResult = -1;      // what the start callback returned, when it was run
    int stackTopAfterCallback = -1;
};

struct RecordingCoreState {
    std::vector<RecordedInit> inits;
    int frames = 0;
    int destroys = 0;
    int initResult = 1;
    bool runCallback = false;
    bool logHandlerSet = false;
    void (*logHandler)(int, const char*) = nullptr;
    lua_State* state = nullptr;  // the state handed to the callback, while the core "runs"
};

// Exported by the recording core with C linkage; returns its one state object.
using RecordingCoreStateFunction = RecordingCoreState* (*)();
inline constexpr const char* kRecordingCoreStateSymbol = "recording_core_state";

}  // namespace quarn::test
