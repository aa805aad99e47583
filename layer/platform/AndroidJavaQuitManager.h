#pragma once
// Quitting the process from scripts, through the application's Java side.
#include <optional>

#include "runtime/java/JavaClass.h"

namespace quarn {

class AndroidJavaQuitManager {
public:
    static constexpr const char* kJavaClassName = "com.veltor.test.MainActivity";

    // Makes a new class handle for kJavaClassName, keeps it, and calls its static "exitSelfProcess"().
    static void myJavaQuit();
    // The handle the last myJavaQuit() made.
    static const std::optional<rt::JavaClass>& lastHandle() noexcept { return jc; }

private:
    static inline std::optional<rt::JavaClass> jc;
};

}  // namespace quarn
