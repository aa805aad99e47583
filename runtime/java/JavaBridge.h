#pragma once
// The Java bridge's back end interface. Class, object and proxy handles (JavaClass, JavaObject, JavaProxy) go
// through the back end in use, which current() picks once a VM is there: the VM the process already runs (inside
// an Android app), else a JVM embedded on first use when one is configured (configureEmbeddedVm, or the
// QUARN_JAVA_CLASSPATH environment variable), else none, and then every call fails with a JavaError that says so.
//
// Calls may come from any thread; a thread the VM does not know is attached on first use.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "runtime/java/JavaObject.h"
#include "runtime/java/JavaType.h"
#include "runtime/java/JavaVmOptions.h"

namespace quarn::rt {

class JavaProxy;
class JavaValue;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // The back end in use (see above). Never null; without a VM it is the one whose calls fail.
    static JavaBridge& current();
    // Asks for an embedded JVM with these options on first use. Has no effect once a VM runs.
    static void configureEmbeddedVm(JavaVmOptions options);
    // True when a VM is in use now or would be started by the next call.
    static bool vmConfigured();
    // Makes `bridge` the back end in use (tests wrap the real one to watch the calls) and returns the one before
    // (null when none was chosen yet). The caller keeps `bridge` alive while it is in use.
    static JavaBridge* exchangeCurrent(JavaBridge* bridge);

    virtual bool available() const noexcept = 0;

    // A class object by fully qualified name ("com.example.Thing").
    virtual JavaObject findClass(std::string_view name) = 0;
    virtual JavaValue callStatic(const JavaObject& cls, std::string_view method, JavaType result,
                                 std::span<const JavaValue> args) = 0;
    virtual JavaValue callMethod(const JavaObject& object, std::string_view method, JavaType result,
                                 std::span<const JavaValue> args) = 0;
    virtual JavaObject newObject(const JavaObject& cls, std::span<const JavaValue> args) = 0;
    virtual JavaValue getStaticField(const JavaObject& cls, std::string_view field, JavaType type) = 0;
    virtual void setStaticField(const JavaObject& cls, std::string_view field, const JavaValue& value) = 0;
    virtual JavaObject classOf(const JavaObject& object) = 0;
    virtual std::string className(const JavaObject& cls) = 0;
    virtual bool sameObject(const JavaObject& a, const JavaObject& b) = 0;
    // The Java object of a proxy: the one `weakSlot` still refers to, or a new one (stored in weakSlot).
    virtual JavaObject proxyObject(JavaProxy& proxy, std::shared_ptr<void>& weakSlot) = 0;
};

}  // namespace quarn::rt
