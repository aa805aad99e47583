/*
 * Turns a result kind into a text for log messages, such as the dropped-result warning of
 * QelSDKManager; the literals last for the whole program, so callers never free them.
 */
#include "layer/platform/SDKCBType.h"

namespace quarn {

const char* sdkCallbackFieldName(SDKCBType type) noexcept {
    switch (type) {
        case SDKCBType::LoginSuccess: return "loginSuccess";
        case SDKCBType::LoginFailed: return "loginFailed";
        case SDKCBType::FastLoginSuccess: return "fastLoginSuccess";
        case SDKCBType::RegisterSuccess: return "registerSuccess";
        case SDKCBType::SignOutNowPlayer: return "signOutNowPlayer";
        case SDKCBType::QuickRegisterSuccess: return "quickRegisterSuccess";
        case SDKCBType::SwitchAccount: return "swtichAccount";
        case SDKCBType::TamsyLoginSuccess: return "tamsyLoginSuccess";
        case SDKCBType::TamsyInit: return "tamsyInit";
        case SDKCBType::TamsyExitCallback: return "tamsyExitCallback";
        case SDKCBType::TamsyMaintenanceCallback: return "tamsyMaintenaceCallback";
        case SDKCBType::BindAccount:
        case SDKCBType::ModifyPassword: return "";
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer; it
    // gets an empty text, so callers need no null check.
    return "";
}

}  // namespace quarn
