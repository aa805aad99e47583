#pragma once
// Pieces the Android bridges share: the current activity read from the engine's player class (both names are
// runtime settings), the SDK's Config written field by field, and reading call arguments that Java hands to a
// listener.
#include <string>
#include <vector>

#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaObject.h"
#include "runtime/java/JavaValue.h"

namespace quarn::detail {

// The engine's player class on the Java side (named by the current engine's settings, else the defaults).
rt::JavaClass playerClass();
// The player class's static activity field; a null handle when the field holds null.
rt::JavaObject readActivity(const rt::JavaClass& player);

// Sets the eleven static fields of the Config class through `config`, in the SDK's order and with its field
// names. The values are passed on and kept nowhere.
void writeSdkConfig(const rt::JavaObject& config, const std::string& url,
                    const std::string& secretAccessKeyId, const std::string& secretAccessKey, double apiVersion,
                    const std::string& gameId, const std::string& wechatAppId, const std::string& appSecretWx,
                    const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                    const std::string& googleAppId);

// Argument `index` as a string: "" when it is missing, null or not a string.
std::string stringArgument(const std::vector<rt::JavaValue>& args, std::size_t index);

}  // namespace quarn::detail
