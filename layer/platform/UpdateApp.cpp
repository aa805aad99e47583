/*
 * Passes the package string on unchanged to the Android class that calls Java.
 */
#include "layer/platform/UpdateApp.h"

#include "layer/platform/UpdateAppAndroid.h"

namespace quarn {

void UpdateApp::installApk(const std::string& downloadApk) { UpdateAppAndroid::installApk(downloadApk); }

}  // namespace quarn
