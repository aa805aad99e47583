#pragma once
// The JNI back end of the Java bridge. Methods and constructors are found through reflection among the public
// ones of the class, by name, by the Java types of the arguments (primitive types exactly, so an int argument
// never reaches a long parameter; objects by assignability, so an activity reaches a Context parameter) and by
// the result type. Static fields likewise by name, with their declared type checked against the value.
// Interface proxies are java.lang.reflect.Proxy objects whose handler (com.quarn.java.NativeProxyHandler, in
// quarn-java.jar) forwards each call to a native method.
#include <memory>
#include <string>

#include "runtime/java/JavaBridge.h"

struct JavaVM_;

namespace quarn::rt {

class JniJavaBridge final : public JavaBridge {
public:
    // The VM this process already runs (an Android app's, or one embedded before), or null.
    static JavaVM_* processVm() noexcept;
    // Starts a JVM inside this process. A process can start one JVM only: a second call returns the first VM,
    // and a failed start fails every later call the same way. Throws JavaError.
    static JavaVM_* embed(const JavaVmOptions& options);

    explicit JniJavaBridge(JavaVM_* vm);
    ~JniJavaBridge() override;

    bool available() const noexcept override { return true; }
    JavaObject findClass(std::string_view name) override;
    JavaValue callStatic(const JavaObject& cls, std::string_view method, JavaType result,
                         std::span<const JavaValue> args) override;
    JavaValue callMethod(const JavaObject& object, std::string_view method, JavaType result,
                         std::span<const JavaValue> args) override;
    JavaObject newObject(const JavaObject& cls, std::span<const JavaValue> args) override;
    JavaValue getStaticField(const JavaObject& cls, std::string_view field, JavaType type) override;
    void setStaticField(const JavaObject& cls, std::string_view field, const JavaValue& value) override;
    JavaObject classOf(const JavaObject& object) override;
    std::string className(const JavaObject& cls) override;
    bool sameObject(const JavaObject& a, const JavaObject& b) override;
    JavaObject proxyObject(JavaProxy& proxy, std::shared_ptr<void>& weakSlot) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quarn::rt
