/*
 * Quits through one static Java call that takes no arguments and returns nothing.
 */
#include "layer/platform/AndroidJavaQuitManager.h"

#include "runtime/java/JavaValue.h"

namespace quarn {

void AndroidJavaQuitManager::myJavaQuit() {
    jc.emplace(kJavaClassName);
    jc->callStatic("exitSelfProcess", rt::JavaType::Void);
}

}  // namespace quarn
