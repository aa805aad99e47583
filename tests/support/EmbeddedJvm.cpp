/*
 * Configures and probes the Java bridge for tests, and fetches what the Java recorder holds
 * through a static call that returns a string.
 */
#include "tests/support/EmbeddedJvm.h"

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaValue.h"

namespace quarn::test {

void embedTestJvm() {
    rt::JavaVmOptions options;
    options.classPath = QUARN_TEST_APP_JAR;
    options.options = {"-Xmx128m"};
    // The class path and heap limit are handed over before the bridge is asked whether it is
    // available.
    rt::JavaBridge::configureEmbeddedVm(options);
    // Without a VM this lookup throws the bridge's reason.
    if (!rt::JavaBridge::current().available()) rt::JavaClass probe("java.lang.Object");
}

std::string takeJavaRecord() {
    return rt::JavaClass("com.quarn.testapp.Recorder").callStatic("take", rt::JavaType::String).asString();
}

}  // namespace quarn::test
