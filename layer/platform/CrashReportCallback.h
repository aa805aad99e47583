#pragma once
#include <string>

#include "runtime/core/Log.h"

namespace quarn {

// What a handler of the engine's log messages for crash reporting implements; nothing in the layer does.
class CrashReportCallback {
public:
    virtual ~CrashReportCallback() = default;
    virtual void onApplicationLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                                 rt::LogLevel type) = 0;
};

}  // namespace quarn
