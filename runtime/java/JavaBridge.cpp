/*
 * Picks the back end that Java handles call through and keeps the choice in one process-wide state
 * behind a mutex. current() returns the bridge already chosen, or else takes the running VM, or
 * else embeds one if options exist, and wraps it in a JniJavaBridge. A failure is never stored as
 * the choice: the caller gets the failing back end with its reason, and the next current() tries
 * again.
 */
#include "runtime/java/JavaBridge.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "runtime/java/JavaError.h"
#include "runtime/java/JavaValue.h"
#include "runtime/java/JniJavaBridge.h"

namespace quarn::rt {

namespace {

// The back end without a VM: every call fails, naming what is missing.
class NoJavaBridge final : public JavaBridge {
public:
    bool available() const noexcept override { return false; }
    JavaObject findClass(std::string_view name) override { fail(name); }
    JavaValue callStatic(const JavaObject&, std::string_view method, JavaType, std::span<const JavaValue>) override {
        fail(method);
    }
    JavaValue callMethod(const JavaObject&, std::string_view method, JavaType, std::span<const JavaValue>) override {
        fail(method);
    }
    JavaObject newObject(const JavaObject&, std::span<const JavaValue>) override { fail("a constructor"); }
    JavaValue getStaticField(const JavaObject&, std::string_view field, JavaType) override { fail(field); }
    void setStaticField(const JavaObject&, std::string_view field, const JavaValue&) override { fail(field); }
    JavaObject classOf(const JavaObject&) override { fail("getClass"); }
    std::string className(const JavaObject&) override { fail("getName"); }
    bool sameObject(const JavaObject&, const JavaObject&) override { fail("=="); }
    JavaObject proxyObject(JavaProxy&, std::shared_ptr<void>&) override { fail("an interface proxy"); }

    std::string reason;

private:
    // Being noreturn lets the overrides above have a result type and no return statement.
    [[noreturn]] void fail(std::string_view what) const {
        throw JavaError("no Java VM for " + std::string(what) + ": " + reason);
    }
};

struct BridgeState {
    std::mutex mutex;
    JavaBridge* chosen = nullptr;  // lives for the process: handles may be released during exit
    std::optional<JavaVmOptions> embedded;
    NoJavaBridge none;
};
// The state is never deleted, so the mutex and the fallback bridge also outlast static
// destructors.
BridgeState& state() {
    static BridgeState* s = new BridgeState;
    return *s;
}

std::optional<JavaVmOptions> optionsFromEnvironment() {
    const char* path = std::getenv("QUARN_JAVA_CLASSPATH");
    // A variable set to an empty string counts as unset and requests no VM.
    if (!path || !*path) return std::nullopt;
    JavaVmOptions o;
    o.classPath = path;
    return o;
}

}  // namespace

JavaBridge& JavaBridge::current() {
    BridgeState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.chosen) return *s.chosen;
    JavaVM_* vm = JniJavaBridge::processVm();
    // Options set in code replace the environment's entirely; the two are not merged. Either
    // matters only when the process has no VM yet.
    std::optional<JavaVmOptions> wanted = s.embedded ? s.embedded : optionsFromEnvironment();
    if (!vm && wanted) {
        try {
            vm = JniJavaBridge::embed(*wanted);
        } catch (const JavaError& e) {
            // The text ends up in later errors: findClass("com.example.Thing") throws "no Java VM
            // for com.example.Thing: " followed by this reason.
            s.none.reason = e.what();
            return s.none;
        }
    }
    if (!vm) {
        s.none.reason = "this process runs no Java VM, and none is configured (an Android app brings its own; a desktop "
                        "run embeds one with a Java class path: quarn-player --java-classpath, or QUARN_JAVA_CLASSPATH)";
        return s.none;
    }
    try {
        // If the constructor throws, the assignment does not happen and chosen stays null.
        s.chosen = new JniJavaBridge(vm);
    } catch (const JavaError& e) {
        s.none.reason = e.what();
        return s.none;
    }
    return *s.chosen;
}

void JavaBridge::configureEmbeddedVm(JavaVmOptions options) {
    BridgeState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.embedded = std::move(options);
}

// Passing null clears the choice, so the next current() selects afresh. The previous bridge is
// handed back, not deleted.
JavaBridge* JavaBridge::exchangeCurrent(JavaBridge* bridge) {
    BridgeState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    JavaBridge* previous = s.chosen;
    s.chosen = bridge;
    return previous;
}

bool JavaBridge::vmConfigured() {
    BridgeState& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.chosen || s.embedded) return true;
    }
    // These checks do not read the shared state, so the lock is already released.
    return JniJavaBridge::processVm() != nullptr || optionsFromEnvironment().has_value();
}

}  // namespace quarn::rt
