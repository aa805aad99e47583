#pragma once
// The running core: one Lua VM per process, started from a bootstrap file and ticked once per frame.
// All calls come from the host's main thread; there is no locking.
#include <string>

struct lua_State;

namespace quarn::lbind {

struct CoreStartArguments {
    const char* osType;
    bool pcEncryptConfig;
    const char* writePath;
    const char* readonlyPath;
    const char* bootstrapConfig;
    int (*startCallback)(lua_State*);
    bool usePacket;
};

class CoreEngine {
public:
    static CoreEngine& instance();

    // False (with the reason logged) when the core is already running or the start-up fails; a failed
    // start-up leaves the core stopped with its VM closed.
    bool start(const CoreStartArguments& arguments);
    void runFrame();
    void stop();

    bool running() const { return state_ != nullptr; }

private:
    CoreEngine() = default;

    bool startUp(const CoreStartArguments& arguments);
    bool callProtected(int argumentCount, const std::string& what);
    void logTickError(const char* message) const noexcept;
    void closeState();

    lua_State* state_ = nullptr;
    int tracebackRef_ = -2;  // LUA_NOREF
    int tickRef_ = -2;
    std::string tickName_;
    long long frame_ = 0;
    // Nonzero while Lua called from the core is on the stack; a stop requested then is carried out once that
    // Lua code has returned, because closing a VM under its own running code would crash.
    int busy_ = 0;
    bool stopRequested_ = false;
    bool warnedIdleFrame_ = false;
};

}  // namespace quarn::lbind
