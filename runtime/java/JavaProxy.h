#pragma once
// A Java interface proxy: a C++ object that Java sees as an object implementing a named Java interface. Java
// calls its methods on the Java caller's own thread, so invoke() must be thread-safe and must not touch the
// engine or scripts. A C++ exception from invoke() reaches the Java caller as a RuntimeException; it never
// unwinds through Java frames. The proxy lives as long as either side holds it: own it with std::shared_ptr.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/java/JavaObject.h"

namespace quarn::rt {

class JavaValue;

class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
public:
    explicit JavaProxy(std::string interfaceName);
    virtual ~JavaProxy();
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    const std::string& interfaceName() const noexcept { return interfaceName_; }

    // One call from Java: the method's name and its arguments (boxed values arrive as their primitive types).
    // The result goes back to Java; a default JavaValue is void / null.
    virtual JavaValue invoke(std::string_view method, const std::vector<JavaValue>& args) = 0;

    // The Java object implementing the interface for this proxy: made on first use and the same object while
    // Java still holds it. Pass it as a call argument to hand the proxy to Java.
    JavaObject javaObject();

private:
    std::string interfaceName_;
    std::mutex mutex_;
    std::shared_ptr<void> weakJava_;  // a weak reference: Java's proxy keeps this object alive, not the reverse
};

}  // namespace quarn::rt
