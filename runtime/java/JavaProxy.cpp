/*
 * Gets a proxy's Java object from the back end, holding the proxy's mutex so that threads take
 * turns with weakJava_.
 */
#include "runtime/java/JavaProxy.h"

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaValue.h"

namespace quarn::rt {

JavaProxy::JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

JavaProxy::~JavaProxy() = default;

JavaObject JavaProxy::javaObject() {
    std::lock_guard<std::mutex> lock(mutex_);
    return JavaBridge::current().proxyObject(*this, weakJava_);
}

}  // namespace quarn::rt
