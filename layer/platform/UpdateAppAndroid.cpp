/*
 * Calls a static Java method through a class handle that the first call creates and later calls
 * reuse.
 */
#include "layer/platform/UpdateAppAndroid.h"

#include "runtime/java/JavaValue.h"

namespace quarn {

rt::JavaClass& UpdateAppAndroid::getInstance() {
    if (!instance) instance.emplace(kJavaClass);
    return *instance;
}

void UpdateAppAndroid::installApk(const std::string& downloadApk) {
    getInstance().callStatic("InstallApk", rt::JavaType::Void, {downloadApk});
}

}  // namespace quarn
