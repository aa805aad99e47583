#pragma once
// Starts the JVM of the desktop tests once per process, with the application's stand-in Java classes
// (tests/support/java) and the bridge's own jar on the class path.
#include <string>

namespace quarn::test {

// Throws when the VM cannot start.
void embedTestJvm();

// The lines the Java side recorded since the last call (com.quarn.testapp.Recorder.take()).
std::string takeJavaRecord();

}  // namespace quarn::test
