// The platform classes as scripts see them, without a Java VM: the SDK manager's callbacks and script names,
// the device services' results that need no Java, and the Java-backed calls failing with a Lua error that
// names the member and says that there is no VM; SetConfig's values never reach the log.
#include <gtest/gtest.h>

#include <string>

#include "layer/platform/QelSDKManager.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaError.h"
#include "tests/layer/platform/PlatformTestSupport.h"

namespace quarn::test {
namespace {

// The engine is declared before the script, so the Lua state is closed first and the engine is
// still there while bound objects are released.
class PlatformScriptTest : public ::testing::Test {
protected:
    // Runs a chunk that is expected to fail and returns the error text. Only LuaError is caught;
    // an exception of another type escapes and fails the test.
    std::string errorOf(const std::string& code) {
        try {
            script.run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        // A readable marker instead of an empty string: the searches for a member name then fail
        // and print what happened.
        return "(no error)";
    }
    rt::Engine engine;
    PlatformScript script;
};

TEST_F(PlatformScriptTest, ScriptsSetCallbacksThroughInstanceAndReceiveResultsOnePerFrame) {
    rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    // The result methods only queue here, so a callback may be set after its result was reported:
    // tok-3 and the earlier ones wait until the first tick.
    script.run(R"(
        got = {}
        local m = QelSDKManager.Instance
        assert(m ~= nil and m == _G["SingletonComponent<QelSDKManager>"].Instance)
        m.loginFailed = function(t) got[#got + 1] = "loginFailed " .. t end
        m.fastLoginSuccess = function(t) got[#got + 1] = "fastLoginSuccess " .. t end
        m.swtichAccount = function(...) got[#got + 1] = "swtichAccount " .. select('#', ...) end
        m.tamsyMaintenaceCallback = function(t) got[#got + 1] = "maintenance " .. t end
        m.bindAccount = function() got[#got + 1] = "bindAccount" end
        m.modifyPassword = function() got[#got + 1] = "modifyPassword" end
        m:LoginFailed("tok-1")
        m:FastLoginSuccess("tok-2")
        m:SwitchUserAccount("whatever")
        m:MaintenaceCallback("down at noon")
        m.loginSuccess = function(t)
            got[#got + 1] = "loginSuccess " .. t
            m:LoginSuccess("again")  -- queued behind the pending ones
        end
        m:LoginSuccess("first")
        m:FastLoginSuccess("tok-3")
    )");
    // Six results are pending, one for each tick. The fifth tick runs loginSuccess with "first",
    // which queues "again" behind tok-3; the sixth therefore delivers tok-3, and "again" has to
    // wait for the seventh.
    for (int i = 0; i < 6; ++i) engine.tick(kFrame);
    script.run(R"(
        local want = { "loginFailed tok-1", "fastLoginSuccess tok-2", "swtichAccount 0", "maintenance down at noon",
                       "loginSuccess first", "fastLoginSuccess tok-3" }
        assert(#got == #want, table.concat(got, ", "))
        for i = 1, #want do assert(got[i] == want[i], got[i]) end
    )");
    engine.tick(kFrame);
    // CancelLogout is checked without a tick in between because it bypasses the queue. Handling
    // "again" has queued yet another "again", so a result is still pending when clear() is called.
    script.run(R"(
        assert(got[7] == "loginSuccess again", tostring(got[7]))
        local m = QelSDKManager.Instance
        m.cancelLogout = function() got[#got + 1] = "cancelLogout" end
        m:CancelLogout()
        assert(got[#got] == "cancelLogout")
        m:clear()
        assert(m.loginSuccess == nil and m.cancelLogout == nil)
        m:Exit() m:SetExtData("ignored")
    )");
}

TEST_F(PlatformScriptTest, TheHookMethodsAreCallableFromScripts) {
    rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    // Two results are queued and the direct Tick() delivers just "a", so n is 1. OnTeardown() then
    // empties the callback while "b" has not been delivered.
    script.run(R"(
        local m = QelSDKManager.Instance
        n = 0
        m.registerSuccess = function(t) n = n + 1 end
        m:RegisterSuccess("a") m:RegisterSuccess("b")
        m:OnCreate()
        m:Tick()
        assert(n == 1)
        m:OnTeardown()
        assert(m.registerSuccess == nil)
    )");
    // A real frame after the teardown: if "b" still found its callback, n would become 2.
    engine.tick(kFrame);
    script.run("assert(n == 1)");
}

TEST_F(PlatformScriptTest, DeviceServicesThatNeedNoJavaAnswerDirectly) {
    // No manager component is created here, since these static calls do not go through
    // QelSDKManager.Instance.
    script.run(R"(
        local d = DeviceInfo.New()
        assert(d ~= nil)
        assert(DeviceInfo.GetDeviceModel() == "Quarn headless")
        assert(PushManager.GetToken() == "")
        PushManager.InitPushSDK() PushManager.RegisterPush()
    )");
}

TEST_F(PlatformScriptTest, JavaBackedCallsFailWithALuaErrorNamingTheMemberWithoutAVm) {
    // Without a manager, Instance would give the chunks nothing to call, and the error would be
    // about that and not about the VM.
    rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    // Each pair is the chunk to run and the member name that its error message has to contain.
    const char* calls[][2] = {
        {"QelSDKManager.Instance:Login()", "Login"},
        {"QelSDKManager.Instance:InitLoginSDK()", "InitLoginSDK"},
        {"QelSDKManager.Instance:GetUserInfo()", "GetUserInfo"},
        {"DeviceInfo.GetDeviceID()", "GetDeviceID"},
        {"DeviceInfo.GetOperateSystemVer()", "GetOperateSystemVer"},
        {"DeviceInfo.Vibrate(100, 50)", "Vibrate"},
        {"DeviceInfo.SetClipText('x')", "SetClipText"},
        {"UpdateApp.InstallApk('/tmp/a.apk')", "InstallApk"},
        {"AndroidJavaQuitManager.MyJavaQuit()", "MyJavaQuit"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c[0]);
        std::string message = errorOf(c[0]);
        EXPECT_NE(message.find(c[1]), std::string::npos) << message;
        EXPECT_NE(message.find("no Java VM"), std::string::npos) << message;
    }
    // Arguments are checked before the VM is needed: a string in place of the first number gives
    // the usual Lua argument error, not the one about Java.
    EXPECT_NE(errorOf("DeviceInfo.Vibrate('long', 1)").find("bad argument #1 to 'Vibrate'"), std::string::npos);
}

TEST_F(PlatformScriptTest, SetConfigValuesNeverReachTheLog) {
    rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
    // Capturing starts before the call so that whatever it logs on its way to failing is searched
    // too.
    rt::LogCapture log;
    std::string message = errorOf(R"(
        QelSDKManager.Instance:SetConfig("https://url.example/secret-url", "secret-key-id", "secret-access-key", 2.5,
            "secret-game", "secret-wechat", "secret-wx", "secret-qq", 3, "secret-fb", "secret-google")
    )");
    // Shows that the call really got as far as SetConfig; a chunk that failed earlier would make
    // the search below pass for nothing.
    EXPECT_NE(message.find("SetConfig"), std::string::npos) << message;
    // The values could leak through the error text, a log message or a stack trace, so all three
    // are joined and searched together. Each value is a distinct string, which lets a failure name
    // the one that got out.
    std::string all = message;
    for (const auto& e : log.entries()) all += e.message + e.stackTrace;
    for (const char* secret : {"secret-url", "secret-key-id", "secret-access-key", "secret-game", "secret-wechat",
                               "secret-wx", "secret-qq", "secret-fb", "secret-google"})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

}  // namespace
}  // namespace quarn::test
