#pragma once
#include <cstdint>

namespace quarn {

// Which SDK result a callback record carries. The numbers are fixed; 10, 11 and 15 are not used.
enum class SDKCBType : std::int32_t {
    LoginSuccess = 1,
    LoginFailed = 2,
    FastLoginSuccess = 3,
    RegisterSuccess = 4,
    SignOutNowPlayer = 5,
    QuickRegisterSuccess = 6,
    BindAccount = 7,
    ModifyPassword = 8,
    SwitchAccount = 9,
    TamsyLoginSuccess = 12,
    TamsyInit = 13,
    TamsyExitCallback = 14,
    TamsyMaintenanceCallback = 16,
};

// The script callback field a type is dispatched to ("loginSuccess"; "" for the types without one).
const char* sdkCallbackFieldName(SDKCBType type) noexcept;

}  // namespace quarn
