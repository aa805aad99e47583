#pragma once
// The publishing partner's SDK, reached through instance methods of the current activity (fetched anew for
// every call). Its results come back as named messages to a scene object: name the object that carries
// QelSDKManager and the methods InitCallback, TamsyLoginCallback, TamsyExitCallback and MaintenaceCallback.
// Nothing in the layer calls it.
#include <cstdint>
#include <string>

#include "runtime/java/JavaObject.h"

namespace quarn {

class TamsySDKInterfaceAndroid {
public:
    // The partner SDK's result codes; nothing in the layer reads them.
    static constexpr std::int32_t kTypeSuccess = 1;
    static constexpr std::int32_t kTypeFail = 2;
    static constexpr std::int32_t kTypeInitFail = 1;
    static constexpr std::int32_t kTypeInitSuccess = 2;
    static constexpr std::int32_t kTypeLoginFail = 3;
    static constexpr std::int32_t kTypeLoginSuccess = 4;
    static constexpr std::int32_t kTypeLogout = 5;
    static constexpr std::int32_t kTypeExitChannel = 8;
    static constexpr std::int32_t kTypeExitGame = 9;
    static constexpr std::int32_t kTypeGetServersSuccess = 10;
    static constexpr std::int32_t kTypeGetServersFail = 11;
    static constexpr std::int32_t kTypeSelectServerSuccess = 12;
    static constexpr std::int32_t kTypeSelectServerFail = 13;
    static constexpr std::int32_t kTypeSendBIResult = 14;
    static constexpr std::int32_t kTypeMaintenance = 15;
    static constexpr std::int32_t kTypeFBShareLink = 16;
    static constexpr std::int32_t kTypeFBShareImage = 17;
    static constexpr std::int32_t kTypeFBShareVideo = 18;
    static constexpr std::int32_t kTypeAdultSuccess = 19;
    static constexpr std::int32_t kTypeAdultUnderage = 20;
    static constexpr std::int32_t kTypeAdultNotSupport = 21;

    static rt::JavaObject androidContext();
    // "doInit" with the five names in this order.
    static void init(const std::string& callbackObject, const std::string& initCallbackMethod,
                     const std::string& loginCallbackMethod, const std::string& fourthCallbackMethod,
                     const std::string& onMaintenanceCallbackMethod);
    static void login(const std::string& customParams);
    static void logout(const std::string& customParams);
    static void setExtData(const std::string& userExtData);
    static void exit(const std::string& callbackObject, const std::string& callbackMethod);
    static void releaseResource();
};

}  // namespace quarn
