#pragma once
// The Android side of app updates: "com.qel.updateapp.UpdateApp", one class handle made on first use and kept.
#include <optional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/java/JavaClass.h"

namespace quarn {

class UpdateAppAndroid : public rt::Component {
    QUARN_OBJECT(UpdateAppAndroid, rt::Component)
public:
    static constexpr const char* kJavaClass = "com.qel.updateapp.UpdateApp";

    static rt::JavaClass& getInstance();
    static void installApk(const std::string& downloadApk);

    static inline std::optional<rt::JavaClass> instance;
};

}  // namespace quarn
