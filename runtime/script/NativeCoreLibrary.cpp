/*
 * Loads a native core shared library on first use and forwards calls to its C entry points. There
 * is one object per load name; creating it loads nothing, and the first call that needs a path or
 * symbol runs the search and dlopen. Entry point addresses are then kept in atomics, so later
 * calls skip the lookup. Two locks are involved: a process-wide one for the object map and the
 * configured directory, and one per object for its handle and path. Loading takes the process-wide
 * lock while holding the object's, so code must never take them in the opposite order.
 */
#include "runtime/script/NativeCoreLibrary.h"

#include "lbind/CoreEngineApi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace quarn::rt {
namespace {

// The host's view of the entry points must match the library's declarations exactly.
static_assert(std::is_same_v<decltype(&core_engine_init),
                             int (*)(const char*, int, const char*, const char*, const char*, int (*)(lua_State*), int)>);
static_assert(std::is_same_v<decltype(&core_engine_on_frame_run), void (*)()>);
static_assert(std::is_same_v<decltype(&core_engine_destroy), void (*)()>);
static_assert(std::is_same_v<decltype(&core_engine_set_log_handler), void (*)(void (*)(int, const char*))>);

constexpr const char* kSearchPathVariable = "QUARN_LBIND_PATH";

#if defined(__APPLE__)
constexpr const char* kLibrarySuffix = ".dylib";
#else
constexpr const char* kLibrarySuffix = ".so";
#endif

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& configuredDirectory() {
    static std::string directory;
    return directory;
}

// "/opt/core" becomes "/opt/core/", while an empty string stays empty instead of turning into the
// root directory.
std::string withSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
    return directory;
}

// Returns the directory with its trailing slash, "/opt/app/run" giving "/opt/app/", or an empty
// string when it can't be determined, which makes the loader skip this place.
std::string executableDirectory() {
#if defined(__linux__)
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    // readlink adds no terminator, so the length it returns has to bound the string.
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
#else
    return {};
#endif
}

// dlerror clears its message when read, so call this once per failure and keep the text.
std::string dlerrorText() {
    const char* message = ::dlerror();
    return message ? message : "no message from the loader";
}

}  // namespace

// The map owns the objects through unique_ptr, so a returned reference stays valid as other names
// are added. Names are compared as text: a bare name and a full path to the same file give two
// objects.
NativeCoreLibrary& NativeCoreLibrary::get(const std::string& loadName) {
    static std::map<std::string, std::unique_ptr<NativeCoreLibrary>, std::less<>> libraries;
    std::lock_guard lock(registryMutex());
    auto found = libraries.find(loadName);
    if (found == libraries.end())
        found = libraries.emplace(loadName, std::unique_ptr<NativeCoreLibrary>(new NativeCoreLibrary(loadName))).first;
    return *found->second;
}

void NativeCoreLibrary::setSearchDirectory(std::string directory) {
    std::lock_guard lock(registryMutex());
    configuredDirectory() = std::move(directory);
}

// A directory set in code wins over the environment variable; an empty one counts as not set.
std::string NativeCoreLibrary::searchDirectory() {
    {
        std::lock_guard lock(registryMutex());
        if (!configuredDirectory().empty()) return configuredDirectory();
    }
    const char* fromEnvironment = std::getenv(kSearchPathVariable);
    return fromEnvironment ? fromEnvironment : "";
}

NativeCoreLibrary::NativeCoreLibrary(std::string loadName) : loadName_(std::move(loadName)) {}

std::string NativeCoreLibrary::path() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return path_;
}

// The caller must hold mutex_. A failed search leaves handle_ null, so the next call searches
// again, whereas after a success a changed search directory has no effect on this object.
void* NativeCoreLibrary::loadLocked() {
    if (handle_ != nullptr) return handle_;

    std::vector<std::pair<std::string, std::string>> attempts;  // what was tried, and how it went
    auto attempt = [&](const std::string& file, const std::string& description) {
        ::dlerror();
        // RTLD_LOCAL: the core exports only its entry points, and nothing else should bind to it.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            handle_ = handle;
            // This is the name given to dlopen, so after a system search path() returns only the
            // bare file name.
            path_ = file;
            return true;
        }
        attempts.emplace_back(description, dlerrorText());
        return false;
    };

    // A name with a slash is used exactly as given. Otherwise "core" becomes "libcore.so"
    // (".dylib" on Apple), tried in the search directory, then through the system search, then
    // beside the executable; the first success ends the search.
    if (loadName_.find('/') != std::string::npos) {
        attempt(loadName_, loadName_);
    } else {
        const std::string fileName = "lib" + loadName_ + kLibrarySuffix;
        std::string directory = searchDirectory();
        bool loaded = !directory.empty() && attempt(withSlash(directory) + fileName, withSlash(directory) + fileName);
        if (!loaded) loaded = attempt(fileName, fileName + " through the system library search");
        if (!loaded) {
            std::string besideExecutable = executableDirectory();
            if (!besideExecutable.empty()) attempt(besideExecutable + fileName, besideExecutable + fileName);
        }
    }
    if (handle_ != nullptr) return handle_;

    // Lists every attempt with its own loader error, as in "tried A (error); B (error)", since the
    // last error alone could hide the real cause.
    std::string message = "cannot load the native core library \"" + loadName_ + "\": tried ";
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        if (i > 0) message += "; ";
        message += attempts[i].first + " (" + attempts[i].second + ")";
    }
    if (loadName_.find('/') == std::string::npos)
        message += ". Put lib" + loadName_ + kLibrarySuffix + " next to the executable or set " + kSearchPathVariable +
                   " to the directory that holds it";
    throw std::runtime_error(message);
}

// Loads the library if needed, so it can throw even when required is false; that flag only turns a
// missing symbol into a null result.
void* NativeCoreLibrary::resolve(const char* symbol, bool required) {
    std::lock_guard lock(mutex_);
    void* handle = loadLocked();
    ::dlerror();
    void* address = ::dlsym(handle, symbol);
    if (address == nullptr && required)
        throw std::runtime_error("the native core library \"" + loadName_ + "\" (" + path_ + ") has no entry point " +
                                 symbol + ": " + dlerrorText());
    return address;
}

int NativeCoreLibrary::init(const char* osType, int pcEncryptConfig, const char* writePath, const char* readonlyPath,
                            const char* bootstrapConfig, StartCallback startCallback, int usePacket) {
    // Threads that arrive together may each resolve the symbol, but they store the same address.
    // mutex_ is released again before the entry point runs, so startCallback can call back into
    // this object without blocking on it.
    InitFunction function = init_.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<InitFunction>(resolve("core_engine_init", true));
        init_.store(function, std::memory_order_release);
    }
    return function(osType, pcEncryptConfig, writePath, readonlyPath, bootstrapConfig, startCallback, usePacket);
}

void NativeCoreLibrary::onFrameRun() {
    VoidFunction function = onFrameRun_.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<VoidFunction>(resolve("core_engine_on_frame_run", true));
        onFrameRun_.store(function, std::memory_order_release);
    }
    function();
}

// Runs the core's own shutdown only: the handle and the stored addresses are kept, and a library
// not loaded yet is loaded first.
void NativeCoreLibrary::destroy() {
    VoidFunction function = destroy_.load(std::memory_order_acquire);
    if (function == nullptr) {
        function = reinterpret_cast<VoidFunction>(resolve("core_engine_destroy", true));
        destroy_.store(function, std::memory_order_release);
    }
    function();
}

bool NativeCoreLibrary::hasLogHandlerSetter() {
    if (setLogHandler_.load(std::memory_order_acquire) != nullptr) return true;
    // A null address alone can't tell "not looked up yet" from "absent", so a separate flag spares
    // a core without the setter repeated lookups. If loading throws, the flag stays unset and the
    // next call tries again.
    if (logHandlerLookedUp_.load(std::memory_order_acquire)) return false;
    // Optional: an older or foreign core without it simply keeps logging to its own output.
    void* address = resolve("core_engine_set_log_handler", false);
    setLogHandler_.store(reinterpret_cast<SetLogHandlerFunction>(address), std::memory_order_release);
    logHandlerLookedUp_.store(true, std::memory_order_release);
    return address != nullptr;
}

void NativeCoreLibrary::setLogHandler(LogHandler handler) {
    // Without the setter the handler is dropped silently; callers who need to know should ask
    // hasLogHandlerSetter.
    if (!hasLogHandlerSetter()) return;
    setLogHandler_.load(std::memory_order_acquire)(handler);
}

}  // namespace quarn::rt
