#pragma once
// The host's handle on the native core library: finds and loads it by its load name on first use, resolves
// each entry point on its first call and keeps it, so the per-frame call is one cached indirect call.
// The library is never unloaded, so function pointers handed across stay valid for the life of the process.
#include <atomic>
#include <mutex>
#include <string>

struct lua_State;

namespace quarn::rt {

class NativeCoreLibrary {
public:
    using StartCallback = int (*)(lua_State*);
    using LogHandler = void (*)(int level, const char* message);

    // The one handle per load name. "lbind" is looked for as liblbind.so in, in this order: the directory set
    // with setSearchDirectory(), else the one in the environment variable QUARN_LBIND_PATH; the system's
    // library search (LD_LIBRARY_PATH, run paths, the loader cache); the directory of the running executable.
    // A load name containing '/' is a file path and is opened as given.
    static NativeCoreLibrary& get(const std::string& loadName = "lbind");

    // Used by libraries not loaded yet; an empty string falls back to QUARN_LBIND_PATH.
    static void setSearchDirectory(std::string directory);
    static std::string searchDirectory();

    NativeCoreLibrary(const NativeCoreLibrary&) = delete;
    NativeCoreLibrary& operator=(const NativeCoreLibrary&) = delete;

    const std::string& loadName() const { return loadName_; }
    // The file that was opened, loading the library first if needed.
    std::string path();

    // The entry points. Each throws std::runtime_error, naming the library, the places looked at and the
    // loader's message, when the library or the entry point cannot be found.
    int init(const char* osType, int pcEncryptConfig, const char* writePath, const char* readonlyPath,
             const char* bootstrapConfig, StartCallback startCallback, int usePacket);
    void onFrameRun();
    void destroy();

    // Routes the core's log; does nothing when the library does not offer core_engine_set_log_handler.
    void setLogHandler(LogHandler handler);
    bool hasLogHandlerSetter();

private:
    using InitFunction = int (*)(const char*, int, const char*, const char*, const char*, StartCallback, int);
    using VoidFunction = void (*)();
    using SetLogHandlerFunction = void (*)(LogHandler);

    explicit NativeCoreLibrary(std::string loadName);

    void* loadLocked();
    void* resolve(const char* symbol, bool required);

    std::string loadName_;
    std::mutex mutex_;
    std::string path_;
    void* handle_ = nullptr;
    std::atomic<InitFunction> init_{nullptr};
    std::atomic<VoidFunction> onFrameRun_{nullptr};
    std::atomic<VoidFunction> destroy_{nullptr};
    std::atomic<SetLogHandlerFunction> setLogHandler_{nullptr};
    std::atomic<bool> logHandlerLookedUp_{false};
};

}  // namespace quarn::rt
