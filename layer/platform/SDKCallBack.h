#pragma once
#include <string>
#include <vector>

#include "layer/platform/SDKCBType.h"

namespace quarn {

// One SDK result waiting for the main thread: its type and, for the string types, exactly one parameter.
struct SDKCallBack {
    SDKCBType type = SDKCBType::LoginSuccess;
    std::vector<std::string> param;
};

}  // namespace quarn
