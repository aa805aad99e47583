// Every Java call of the account SDK bridges and the device services, made from scripts against an embedded JVM
// and the application's stand-in Java classes, which record what they receive: class, method and field names,
// the argument types Java sees, the order of the Config fields, and the SDK's own threads reporting to script
// callbacks one result per frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "layer/platform/DeviceInfoAndroid.h"
#include "layer/platform/QelSDKAndroid.h"
#include "layer/platform/QelSDKInterfaceAndroid.h"
#include "layer/platform/QelSDKManager.h"
#include "layer/platform/TamsySDKInterfaceAndroid.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaValue.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/ScriptMessages.h"
#include "tests/layer/platform/PlatformTestSupport.h"
#include "tests/layer/platform_java/RecordingJavaBridge.h"
#include "tests/support/EmbeddedJvm.h"

namespace quarn::test {
namespace {

// One tick of this length stands for one frame; the tests count ticks, since results are handed to
// scripts per frame.
constexpr double kFrame = 1.0 / 60;

// Held as a private base because C++ constructs bases before members: the JVM is therefore running
// before the engine and script members below are built. As a member or a line in the constructor
// body it could come too late for them.
struct JvmStarted {
    JvmStarted() { embedTestJvm(); }
};

class PlatformJavaTest : public ::testing::Test, private JvmStarted {
protected:
    // Both members exist by now. The dispatcher goes in first, then the manager component is
    // added, and the last call throws away whatever that set-up recorded on the Java side, so that
    // each test compares against its own calls alone.
    PlatformJavaTest() {
        rt::installMessageDispatcher(engine, platformRegistry());
        rt::SceneObject::create("SDK")->addComponent<QelSDKManager>();
        takeJavaRecord();
    }
    // Runs code that should fail and returns the Lua error text. Code that succeeds gives "(no
    // error)", so a search for the expected words then fails with a plain mismatch.
    std::string errorOf(const std::string& code) {
        try {
            script.run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // Declared before the script, hence built first and destroyed last: the script state goes away
    // while the engine is still alive.
    rt::Engine engine;
    PlatformScript script;
};

TEST_F(PlatformJavaTest, AccountCommandsCallTheSdkManagerObject) {
    script.run(R"(
        local m = QelSDKManager.Instance
        m:Login()
        m:Logout()
        info = m:GetUserInfo()
    )");
    // getInstance appears once for three commands: the first fetches the Java manager object and
    // the later ones reuse it. The personal centre call further down adds no second getInstance
    // either.
    EXPECT_EQ(takeJavaRecord(),
              "QelManager.getInstance(TestActivity:TestActivity)\nstartLogin()\nOutLogin()\ngetUserInfo()");
    // Characters beyond Latin-1 and the BMP cross intact.
    EXPECT_EQ(script.global("info"), "user info \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    script.run("QelSDKManager.Instance:OpenPersonalCenter()");
    EXPECT_EQ(takeJavaRecord(), "userInfo()");  // exactly this one call
    EXPECT_EQ(QelSDKAndroid::getToken(), "token-from-java");
    EXPECT_EQ(QelSDKAndroid::authVerification(), "verified");
    EXPECT_EQ(QelSDKAndroid::isBindState(), "bound");
    EXPECT_EQ(QelSDKAndroid::getLoginType(), "guest");
    EXPECT_EQ(takeJavaRecord(), "getToken()\nisAutherVerifica()\nisBindState()\ngetLoginType()");
    // The failure line is reached only when the call returns normally. A JavaError must carry both
    // the Java exception's class name and its message, which the single search string checks
    // together.
    try {
        QelSDKAndroid::callUserBind();
        ADD_FAILURE() << "the Java exception did not come through";
    } catch (const rt::JavaError& e) {
        EXPECT_NE(std::string(e.what()).find("java.lang.IllegalStateException: binding is refused"), std::string::npos)
            << e.what();
    }
}

TEST_F(PlatformJavaTest, EachInitHandsTheSdkANewListenerProxy) {
    // Two initialisations in one run share the one manager object but register twice, so the
    // record has one getInstance and two setLisnerStatic lines.
    script.run("QelSDKManager.Instance:InitLoginSDK() QelSDKManager.Instance:InitLoginSDK()");
    EXPECT_EQ(takeJavaRecord(),
              "QelManager.getInstance(TestActivity:TestActivity)\nsetLisnerStatic(proxy)\nsetLisnerStatic(proxy)");
    rt::JavaClass manager("com.orin.sdk.qel.QelManager");
    // The record prints each listener simply as "proxy", so it cannot tell one object registered
    // twice from two objects. The Java class is asked for the number and for their being distinct.
    EXPECT_EQ(manager.callStatic("listenerCount", rt::JavaType::Int).asInt(), 2);
    EXPECT_TRUE(manager.callStatic("listenersDistinct", rt::JavaType::Boolean).asBoolean());
}

TEST_F(PlatformJavaTest, SdkThreadsReportThroughTheProxyAndScriptsGetOneResultPerFrame) {
    script.run(R"(
        got = {}
        local m = QelSDKManager.Instance
        m.loginSuccess = function(token) got[#got + 1] = token end
        m.signOutNowPlayer = function() got[#got + 1] = "signed out" end
        m:InitLoginSDK()
    )");
    // Four threads with 25 results each make 100, and the final sign-out makes 101, which is the
    // queue length and the number of frames expected below.
    constexpr int kThreads = 4, kEach = 25;
    rt::JavaClass("com.orin.sdk.qel.QelManager").callStatic("reportFromThreads", rt::JavaType::Void, {kThreads, kEach});
    // Checked straight after the Java call and before any tick: the reports must already be
    // queued, and none may have run a script callback on an SDK thread.
    ASSERT_EQ(QelSDKManager::instance()->pendingCount(), static_cast<std::size_t>(kThreads * kEach + 1));
    // After frame n the script list must hold exactly n entries. A frame that handed out two
    // results, or none, fails here at once instead of being hidden by a correct total.
    for (int frame = 1; frame <= kThreads * kEach + 1; ++frame) {
        engine.tick(kFrame);
        lua_getglobal(script.L, "got");
        ASSERT_EQ(static_cast<int>(lua_objlen(script.L, -1)), frame);
        // The global pushed for the length check is popped each time round, or the Lua stack would
        // grow by one for every frame.
        lua_pop(script.L, 1);
    }
    // Each thread's results in its own order; the sign-out, sent after all of them, last.
    script.run(R"(
        local next = {}
        for i = 1, #got - 1 do
            local t, n = got[i]:match("^t(%d+)%-(%d+)$")
            t, n = tonumber(t), tonumber(n)
            assert(t and (next[t] or 0) == n, got[i])
            next[t] = n + 1
        end
        assert(got[#got] == "signed out")
    )");
    // toString() reached the listener, which does nothing, and Java got the handler's description.
    EXPECT_EQ(takeJavaRecord(),
              "QelManager.getInstance(TestActivity:TestActivity)\nsetLisnerStatic(proxy)\n"
              "toString:native proxy for com.orin.sdk.qel.IQelCallBack");
}

TEST_F(PlatformJavaTest, ListenerCallsWithoutAManagerAreWarningsNeverCrashes) {
    rt::LogCapture log;
    script.run("QelSDKManager.Instance:InitLoginSDK()");
    // The SDK keeps its listener although the manager is gone, so the reports that follow arrive
    // with nobody to take them.
    engine.destroyNow(QelSDKManager::instance()->sceneObject());
    // Two threads with three results each, plus the sign-out, make 2 * 3 + 1 = 7 reports, and each
    // must give one warning.
    rt::JavaClass("com.orin.sdk.qel.QelManager").callStatic("reportFromThreads", rt::JavaType::Void, {2, 3});
    // The warnings are counted after a frame, because those raised on other threads are delivered
    // to the log by the main thread's tick.
    engine.tick(kFrame);
    EXPECT_EQ(log.count(rt::LogLevel::Warning), 7u);
    EXPECT_TRUE(log.contains("no QelSDKManager is active"));
}

TEST_F(PlatformJavaTest, SetConfigWritesTheElevenFieldsInOrderWithTheirTypesAndLogsNoValue) {
    rt::LogCapture log;
    // The recorder wraps whichever bridge is current and then takes its place, so the Java side
    // still receives everything while the field writes are noted in order.
    RecordingJavaBridge recording(rt::JavaBridge::current());
    rt::JavaBridge* real = rt::JavaBridge::exchangeCurrent(&recording);
    script.run(R"(
        QelSDKManager.Instance:SetConfig("https://sdk.example/v1", "key-id-7", "access-key-8", 2.5, "game-9",
            "wechat-10", "wx-secret-11", "qq-12", 3, "fb-13", "google-14")
    )");
    // The former bridge goes back as soon as the script is done. The recorder is a local object,
    // and leaving it installed would leave the current bridge pointing at a destroyed one.
    rt::JavaBridge::exchangeCurrent(real);
    std::vector<std::string> sets;
    for (const std::string& line : recording.take()) {
        // rfind with position 0 is a prefix test. Cutting the ten characters of "setStatic " turns
        // "setStatic baseUrl String" into "baseUrl String"; notes of other kinds, such as
        // newObject, are skipped.
        if (line.rfind("setStatic ", 0) == 0) sets.push_back(line.substr(10));
    }
    // The names must match the Java fields letter for letter, odd spellings included. The order
    // shows only here, since a static field write leaves no trace of its own in the Java record.
    EXPECT_EQ(sets, (std::vector<std::string>{"baseUrl String", "secretAcccessKeyID String", "secretAccessKey String",
                                              "apiVersion double", "GAME_ID String", "WECHAT_APP_ID String",
                                              "APP_SECRET_WX String", "QQ_LOGIN_APP_ID String", "localEnviron int",
                                              "FaceBook_APP_ID String", "Google_APP_ID String"}));
    // This half checks the values and the boxed types Java ends up with. The similarly spelt
    // secretAccessKeyID stays null, which shows that the write went to secretAcccessKeyID and not
    // to its neighbour.
    EXPECT_EQ(takeJavaRecord(),
              "new Config()\nsetConfig(Config) baseUrl=https://sdk.example/v1 secretAcccessKeyID=key-id-7 "
              "secretAccessKeyID=null secretAccessKey=access-key-8 apiVersion=Double:2.5 GAME_ID=game-9 "
              "WECHAT_APP_ID=wechat-10 APP_SECRET_WX=wx-secret-11 QQ_LOGIN_APP_ID=qq-12 localEnviron=Integer:3 "
              "FaceBook_APP_ID=fb-13 Google_APP_ID=google-14");
    std::string all;
    // Messages and stack traces are searched together, because a script's source text quoted in a
    // trace would give a value away just as a message would. The two numbers are left out of the
    // search: a lone 3 could turn up in unrelated text.
    for (const auto& e : log.entries()) all += e.message + e.stackTrace;
    for (const char* value : {"sdk.example", "key-id-7", "access-key-8", "game-9", "wechat-10", "wx-secret-11", "qq-12",
                              "fb-13", "google-14"})
        EXPECT_EQ(all.find(value), std::string::npos) << value;
}

TEST_F(PlatformJavaTest, TheObjectPassingBridgePassesTheListenerClass) {
    QelSDKInterfaceAndroid::initSdk();
    EXPECT_EQ(takeJavaRecord(), "");  // the activity is read and let go; nothing is called
    QelSDKInterfaceAndroid::callLogin();
    QelSDKInterfaceAndroid::callUserInfo();
    QelSDKInterfaceAndroid::callUserBind();
    QelSDKInterfaceAndroid::openPersonalCenter();
    // Three of the calls go through the QelManager object, fetched once, and pass the listener by
    // class. The personal centre goes through QelSDK.Instance() instead and passes nothing.
    EXPECT_EQ(takeJavaRecord(),
              "QelManager.getInstance(TestActivity:TestActivity)\nstartLogin_Object(com.orin.sdk.qel.QelCallback)\n"
              "userInfo_Object(com.orin.sdk.qel.QelCallback)\nuserBind_Object(com.orin.sdk.qel.QelCallback)\n"
              "QelSDK.Instance()\nOpenPersonalCenter()");
    EXPECT_EQ(QelSDKInterfaceAndroid::getToken(), "token-from-java");
    QelSDKInterfaceAndroid::setConfig("u", "id", "key", 1.0, "g", "w", "x", "q", 0, "f", "go");
    // A search rather than an equality, as the record also holds the getToken call and the
    // creation of the Config object.
    EXPECT_NE(takeJavaRecord().find("setConfig(Config) baseUrl=u secretAcccessKeyID=id"), std::string::npos);
    // The C++ forwards of its listener reach the manager's queue.
    QelSDKInterfaceAndroid::listener().fastLoginFailed("f");
    QelSDKInterfaceAndroid::listener().switchUserAccount("s");
    // This one adds nothing to the queue, so three forwards leave two results pending.
    QelSDKInterfaceAndroid::listener().registerFailed("ignored");
    EXPECT_EQ(QelSDKManager::instance()->pendingCount(), 2u);
}

TEST_F(PlatformJavaTest, ThePartnerSdkIsCalledOnTheCurrentActivity) {
    TamsySDKInterfaceAndroid::init("SDK", "InitCallback", "TamsyLoginCallback", "TamsyExitCallback", "MaintenaceCallback");
    TamsySDKInterfaceAndroid::login("p1");
    TamsySDKInterfaceAndroid::logout("p2");
    TamsySDKInterfaceAndroid::setExtData("ext");
    TamsySDKInterfaceAndroid::exit("SDK", "TamsyExitCallback");
    TamsySDKInterfaceAndroid::releaseResource();
    EXPECT_EQ(takeJavaRecord(),
              "doInit(SDK,InitCallback,TamsyLoginCallback,TamsyExitCallback,MaintenaceCallback)\ndoLogin(p1)\n"
              "doLogout(p2)\nsetExtData(ext)\ndoExit(SDK,TamsyExitCallback)\nreleaseResource()");
    EXPECT_EQ(TamsySDKInterfaceAndroid::androidContext().className(), "com.quarn.testapp.TestActivity");
    // The named messages the partner SDK sends back reach the manager's receivers.
    script.run(R"(
        got = ""
        QelSDKManager.Instance.tamsyInit = function(r) got = r end
    )");
    // Sends the message by the same name that was given to init above, straight through the
    // engine's dispatcher, as no Java code sends it here.
    engine.messageDispatcher()(*QelSDKManager::instance(), "InitCallback", "init-ok");
    // The script callback is checked after a frame, since that is when queued results are handed
    // out.
    engine.tick(kFrame);
    EXPECT_EQ(script.global("got"), "init-ok");
}

TEST_F(PlatformJavaTest, DeviceServicesCallTheApplicationsHelpersWithTheirJavaTypes) {
    // The counter is a running total that other code adds to, so only the difference counts: four
    // device calls and one player class make 5, although both Vibrate and SetClipText need the
    // activity.
    const std::uint64_t handles = rt::JavaClass::handlesMade();
    script.run(R"(
        id = DeviceInfo.GetDeviceID()
        os = DeviceInfo.GetOperateSystemVer()
        DeviceInfo.Vibrate(100, 255)
        DeviceInfo.SetClipText("copied \195\169")
    )");
    // A new DeviceInfo class handle for every call (plus the player class, read once).
    EXPECT_EQ(rt::JavaClass::handlesMade() - handles, 5u);
    EXPECT_EQ(script.global("id"), "uuid-0001");
    EXPECT_EQ(script.global("os"), "28");
    // The same kind of script number reaches Java as two types: the duration 100 as a Long and the
    // strength 255 as an Integer. The clipboard text is written in Lua as decimal bytes 195 and
    // 169, the UTF-8 form that returns here as C3 A9.
    EXPECT_EQ(takeJavaRecord(),
              "getUUID()\nGetOperateSystemVer()\nShakePhoneFunc(TestActivity:TestActivity,Long:100,Integer:255)\n"
              "SetClipText(TestActivity:TestActivity,copied \xC3\xA9)");

    rt::JavaClass device("com.qel.deviceinfo.DeviceInfo");
    // The Java field is changed between calls, so a cached version would show. The number comes
    // back as plain decimal text, with no grouping in 1234567 and the sign kept in -3.
    for (int version : {7, 1234567, -3}) {
        device.setStatic("osVersion", version);
        script.run("os = DeviceInfo.GetOperateSystemVer()");
        EXPECT_EQ(script.global("os"), std::to_string(version));
    }
}

TEST_F(PlatformJavaTest, InstallApkReusesOneHandleAndQuitMakesANewOneEachTime) {
    const std::uint64_t handles = rt::JavaClass::handlesMade();
    script.run("UpdateApp.InstallApk('/data/a.apk') UpdateApp.InstallApk('/data/b.apk')");
    EXPECT_EQ(rt::JavaClass::handlesMade() - handles, 1u);
    script.run("AndroidJavaQuitManager.MyJavaQuit() AndroidJavaQuitManager.MyJavaQuit()");
    EXPECT_EQ(rt::JavaClass::handlesMade() - handles, 3u);
    EXPECT_EQ(takeJavaRecord(), "InstallApk(/data/a.apk)\nInstallApk(/data/b.apk)\nexitSelfProcess()\nexitSelfProcess()");
}

TEST_F(PlatformJavaTest, WithoutACurrentActivityVibrationAndClipboardDoNothing) {
    rt::JavaClass("com.quarn.player.QuarnPlayer").setStatic("currentActivity", nullptr);
    // The activity is kept once it has been read, so clearing the Java field is not enough: the
    // kept one must be dropped before the next call looks again and finds null.
    DeviceInfoAndroid::forgetActivity();
    script.run("DeviceInfo.Vibrate(100, 1) DeviceInfo.SetClipText('x')");
    EXPECT_EQ(takeJavaRecord(), "");
}

TEST_F(PlatformJavaTest, ThePlayerClassAndItsFieldAreSettings) {
    DeviceInfoAndroid::forgetActivity();
    engine.settings().javaPlayerClass = "com.nowhere.Player";
    // The message carries the class name from the settings, which shows that the lookup uses the
    // setting and not a fixed name.
    EXPECT_NE(errorOf("DeviceInfo.Vibrate(1, 1)").find("com.nowhere.Player was not found"), std::string::npos);
    engine.settings().javaPlayerClass = "com.quarn.testapp.BridgeProbe";
    engine.settings().javaActivityField = "held";
    // The field must hold an activity before the script runs. The failed lookup above left nothing
    // kept, so the next call reads the new class and field without another forgetActivity.
    rt::JavaClass("com.quarn.testapp.BridgeProbe").setStatic("held", rt::JavaClass("com.quarn.testapp.TestActivity").newObject());
    script.run("DeviceInfo.SetClipText('via another field')");
    EXPECT_EQ(takeJavaRecord(), "SetClipText(TestActivity:TestActivity,via another field)");
}

}  // namespace
}  // namespace quarn::test
