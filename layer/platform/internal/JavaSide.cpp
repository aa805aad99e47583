/*
 * Gives the Android bridges their way into Java: the activity, the SDK's Config fields and
 * listener arguments. The class and field names are read from the settings on each call, so a
 * change of engine takes effect on the next one.
 */
#include "layer/platform/internal/JavaSide.h"

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"

namespace quarn::detail {

namespace {
const rt::RuntimeSettings& settings() {
    // Kept as a static because the function returns a reference, which must stay valid after the
    // call when no engine is current.
    static const rt::RuntimeSettings defaults;
    rt::Engine* engine = rt::Engine::tryCurrent();
    return engine ? engine->settings() : defaults;
}
}  // namespace

rt::JavaClass playerClass() { return rt::JavaClass(settings().javaPlayerClass); }

rt::JavaObject readActivity(const rt::JavaClass& player) {
    return player.getStatic(settings().javaActivityField, rt::JavaType::Object).asObject();
}

void writeSdkConfig(const rt::JavaObject& config, const std::string& url,
                    const std::string& secretAccessKeyId, const std::string& secretAccessKey, double apiVersion,
                    const std::string& gameId, const std::string& wechatAppId, const std::string& appSecretWx,
                    const std::string& qqLoginAppId, int localEnviron, const std::string& faceBookAppId,
                    const std::string& googleAppId) {
    config.setStatic("baseUrl", url);
    config.setStatic("secretAcccessKeyID", secretAccessKeyId);  // the SDK's spelling, three c's
    config.setStatic("secretAccessKey", secretAccessKey);
    // Passed as a double, and localEnviron below as an int; the other nine values are strings.
    config.setStatic("apiVersion", apiVersion);
    config.setStatic("GAME_ID", gameId);
    config.setStatic("WECHAT_APP_ID", wechatAppId);
    config.setStatic("APP_SECRET_WX", appSecretWx);
    config.setStatic("QQ_LOGIN_APP_ID", qqLoginAppId);
    config.setStatic("localEnviron", localEnviron);
    config.setStatic("FaceBook_APP_ID", faceBookAppId);
    config.setStatic("Google_APP_ID", googleAppId);
}

std::string stringArgument(const std::vector<rt::JavaValue>& args, std::size_t index) {
    // The range test has to come first, since indexing past the end is undefined: with two
    // arguments, index 2 returns "" here. The type test then keeps asString() to real strings.
    if (index >= args.size() || args[index].type() != rt::JavaType::String) return {};
    return args[index].asString();
}

}  // namespace quarn::detail
