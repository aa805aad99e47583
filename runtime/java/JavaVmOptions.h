#pragma once
#include <string>
#include <vector>

namespace quarn::rt {

// How to start a JVM inside a desktop process (Android apps bring their own VM).
struct JavaVmOptions {
    // The JVM library; empty: $JAVA_HOME/lib/server/libjvm.so, else the JDK the build was configured with.
    std::string libjvm;
    // Class path entries joined with ':'; the bridge's own jar (quarn-java.jar) is added to it.
    std::string classPath;
    // Further JVM options ("-Xmx64m", "-Dname=value").
    std::vector<std::string> options;
};

}  // namespace quarn::rt
