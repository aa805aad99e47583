// The Java bridge against a real embedded JVM and the tests' own Java classes: overloads chosen by the
// arguments' Java types, results of every type, objects, static fields, the errors that reach the caller, and
// interface proxies that Java calls on its own threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaProxy.h"
#include "runtime/java/JavaValue.h"
#include "tests/support/EmbeddedJvm.h"

namespace quarn::test {
namespace {

using rt::JavaClass;
using rt::JavaError;
using rt::JavaObject;
using rt::JavaType;
using rt::JavaValue;

// A base class rather than a call in the fixture's constructor body: C++ builds bases before
// members, so the JVM runs before probe looks up its Java class.
struct JvmStarted {
    JvmStarted() { embedTestJvm(); }
};

// The fixture is new for each test, but static fields written through probe belong to the Java
// class, so a test should set the fields it reads and not count on their starting values.
class JavaBridgeTest : public ::testing::Test, private JvmStarted {
protected:
    JavaClass probe{"com.quarn.testapp.BridgeProbe"};
};

// Only JavaError is caught; another exception type passes through and fails the test. "(no error)"
// contains none of the expected fragments, so a call that wrongly succeeds fails the checks too.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const JavaError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(JavaBridgeTest, StaticCallsPickTheOverloadOfTheArgumentsJavaTypes) {
    JavaObject activity = JavaClass("com.quarn.player.QuarnPlayer").getStatic("currentActivity", JavaType::Object).asObject();
    JavaObject plain = JavaClass("java.lang.Object").newObject();
    struct Case {
        JavaValue argument;
        const char* overload;
    };
    // The C++ type of the value decides the Java type: 7 is an int, while 7L and 7LL both become a
    // Java long, however wide the platform's long is.
    const Case cases[] = {
        {JavaValue(7), "int"},          {JavaValue(7L), "long"},     {JavaValue(7LL), "long"},
        {JavaValue(0.5f), "float"},     {JavaValue(0.5), "double"},  {JavaValue(true), "boolean"},
        {JavaValue("text"), "String"},  {JavaValue(activity), "Context"},  // the most specific that accepts it
        {JavaValue(plain), "Object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overload);
        EXPECT_EQ(probe.callStatic("kind", JavaType::String, {c.argument}).asString(), c.overload);
    }
}

TEST_F(JavaBridgeTest, ResultsKeepTheirWidthAndStringsCrossAsUnicode) {
    // 2^40 + 3 does not fit in 32 bits; cut to an int it would be 3 and the doubled result 6.
    const long long big = (1LL << 40) + 3;
    EXPECT_EQ(probe.callStatic("twice", JavaType::Long, {big}).asLong(), 2 * big);
    EXPECT_FALSE(probe.callStatic("not", JavaType::Boolean, {true}).asBoolean());
    EXPECT_DOUBLE_EQ(probe.callStatic("half", JavaType::Double, {0.3}).asDouble(), 0.15);
    EXPECT_FLOAT_EQ(probe.callStatic("third", JavaType::Float, {1.0f}).asFloat(), 1.0f / 3);
    // é and 中 are one UTF-16 unit each, the emoji two; an embedded NUL survives the trip.
    const std::string text = "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(probe.callStatic("length", JavaType::Int, {text}).asInt(), 4);
    // The length is given because a plain literal would end at the NUL and leave only "a".
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(probe.callStatic("echo", JavaType::String, {withNul}).asString(), withNul);
    // A Java null stays distinguishable through isNull(), although asString() turns it into an
    // empty string.
    JavaValue none = probe.callStatic("nothing", JavaType::String);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.asString(), "");
}

// The arguments of newObject select the constructor, and with none the object greets as "default".
// Objects that Java code creates and returns can be called in just the same way.
TEST_F(JavaBridgeTest, ObjectsAreMadeCalledAndCompared) {
    JavaObject alice = probe.newObject({"alice"});
    JavaObject other = probe.newObject();
    EXPECT_EQ(alice.call("greet", JavaType::String, {"bob"}).asString(), "alice greets bob");
    EXPECT_EQ(other.call("greet", JavaType::String, {"bob"}).asString(), "default greets bob");
    EXPECT_EQ(alice.className(), "com.quarn.testapp.BridgeProbe");
    JavaObject made = probe.callStatic("make", JavaType::Object, {"carol"}).asObject();
    EXPECT_EQ(made.call("greet", JavaType::String, {"dan"}).asString(), "carol greets dan");
    // Copying the C++ handle does not clone the Java object; both handles refer to the same one.
    JavaObject copy = alice;
    EXPECT_TRUE(copy.sameObject(alice));
    EXPECT_FALSE(alice.sameObject(other));
    // A default-constructed JavaObject holds null, and calling through it gives a JavaError rather
    // than reaching the JVM.
    EXPECT_NE(errorOf([&] { JavaObject().call("greet", JavaType::String, {"x"}); }).find("null Java object"),
              std::string::npos);
}

// setStatic takes the field type from the C++ value, so literals must match the declared type: 1LL
// << 50 for the long, 0.25f for the float, 2.5 for the double.
TEST_F(JavaBridgeTest, StaticFieldsAreWrittenAndReadWithTheirDeclaredTypes) {
    probe.setStatic("counter", 41);
    probe.setStatic("big", 1LL << 50);
    probe.setStatic("flag", true);
    probe.setStatic("ratio", 0.25f);
    probe.setStatic("precise", 2.5);
    probe.setStatic("text", "hello");
    EXPECT_EQ(probe.getStatic("counter", JavaType::Int).asInt(), 41);
    EXPECT_EQ(probe.getStatic("big", JavaType::Long).asLong(), 1LL << 50);
    EXPECT_TRUE(probe.getStatic("flag", JavaType::Boolean).asBoolean());
    EXPECT_FLOAT_EQ(probe.getStatic("ratio", JavaType::Float).asFloat(), 0.25f);
    EXPECT_DOUBLE_EQ(probe.getStatic("precise", JavaType::Double).asDouble(), 2.5);
    EXPECT_EQ(probe.getStatic("text", JavaType::String).asString(), "hello");
    // Through an object, as the SDK's Config is written.
    probe.newObject().setStatic("counter", 42);
    EXPECT_EQ(probe.getStatic("counter", JavaType::Int).asInt(), 42);
    probe.setStatic("held", probe.newObject({"kept"}));
    EXPECT_EQ(probe.getStatic("held", JavaType::Object).asObject().className(), "com.quarn.testapp.BridgeProbe");
    // nullptr clears a field that holds a reference, and reading it afterwards gives a null value,
    // not an error.
    probe.setStatic("text", nullptr);
    EXPECT_TRUE(probe.getStatic("text", JavaType::String).isNull());
}

// Error texts describe a call by its Java types, as in absent(int, String), and leave the argument
// values out, so private data passed to Java does not end up in messages. Each case lists the
// fragments a reader needs to find the fault. The case with 3 for a long also shows that numbers
// are not widened: the lookup is for twice(int), and that does not exist.
TEST_F(JavaBridgeTest, FailuresNameWhatIsMissingAndNeverTheValue) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"missing class", [] { JavaClass("com.nowhere.Missing"); }, {"com.nowhere.Missing", "not found"}},
        {"missing method", [&] { probe.callStatic("absent", JavaType::Void, {1, "secret-value"}); },
         {"com.quarn.testapp.BridgeProbe.absent(int, String)", "void"}},
        {"int for a long", [&] { probe.callStatic("twice", JavaType::Long, {3}); }, {"twice(int)"}},
        {"wrong result type", [&] { probe.callStatic("echo", JavaType::Int, {"x"}); }, {"echo(String) returning int"}},
        {"missing field", [&] { probe.setStatic("nonesuch", "secret-value"); }, {"BridgeProbe.nonesuch"}},
        {"field of another type", [&] { probe.setStatic("counter", "secret-value"); }, {"BridgeProbe.counter", "int"}},
        {"instance field", [&] { probe.getStatic("notStatic", JavaType::Int); }, {"not static"}},
        {"Java exception", [&] { probe.callStatic("fail", JavaType::Void, {"the reason"}); },
         {"BridgeProbe.fail", "java.lang.IllegalArgumentException: the reason"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = errorOf(c.call);
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        // Checked for every case, though only some of them pass the marker string.
        EXPECT_EQ(message.find("secret-value"), std::string::npos) << message;
    }
    // Each failure left the VM clean: the next call works.
    EXPECT_EQ(probe.callStatic("echo", JavaType::String, {"still fine"}).asString(), "still fine");
}

TEST_F(JavaBridgeTest, ThreadsTheVmDoesNotKnowAreAttached) {
    // Sized beforehand so that each thread writes only its own element and needs no lock; the
    // strings are read after all threads have been joined.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // i is captured by value, because the loop changes it while the threads are running.
        threads.emplace_back([&, i] {
            results[i] = probe.callStatic("echo", JavaType::String, {"from thread " + std::to_string(i)}).asString();
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i], "from thread " + std::to_string(i));
}

// An Adder implemented in C++; counts the threads that call it.
class CppAdder : public rt::JavaProxy {
public:
    CppAdder() : rt::JavaProxy("com.quarn.testapp.Adder") {}
    JavaValue invoke(std::string_view method, const std::vector<JavaValue>& args) override {
        // An unknown method gives an empty value instead of an error.
        if (method != "add") return {};
        // Counted before the possible throw, so refused calls are included in calls.
        calls.fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        if (failing) throw std::runtime_error("the adder refuses");
        // Java hands the ints over boxed, and asInt() unwraps them. at() throws if an argument is
        // missing instead of reading past the end.
        return JavaValue(args.at(0).asInt() + args.at(1).asInt());
    }
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    bool failing = false;
};

TEST_F(JavaBridgeTest, JavaCallsAProxyWithBoxedArgumentsAndGetsItsResult) {
    auto adder = std::make_shared<CppAdder>();
    EXPECT_EQ(probe.callStatic("callAdder", JavaType::Int, {adder->javaObject(), 2, 40}).asInt(), 42);
    // The same Java object while Java holds it; identity and toString stay on the Java side.
    EXPECT_TRUE(adder->javaObject().sameObject(adder->javaObject()));
    // The answer comes without any call to invoke for these methods, which CppAdder would answer
    // with an empty value.
    EXPECT_EQ(probe.callStatic("proxyIdentity", JavaType::String, {adder->javaObject()}).asString(),
              "true true native proxy for com.quarn.testapp.Adder");

    class Describe : public rt::JavaProxy {
    public:
        Describe() : rt::JavaProxy("com.quarn.testapp.Describer") {}
        JavaValue invoke(std::string_view, const std::vector<JavaValue>& args) override {
            // The Java object argument arrives as a usable handle, so the proxy can call back into
            // Java while Java is waiting for its result.
            return JavaValue("a " + args.at(0).asObject().className());
        }
    };
    auto describer = std::make_shared<Describe>();
    EXPECT_EQ(probe.callStatic("describeWith", JavaType::String, {describer->javaObject(), probe.newObject()}).asString(),
              "a com.quarn.testapp.BridgeProbe");
}

// The C++ exception must not unwind through Java frames. It is turned into a Java RuntimeException
// with the same message, which the Java method catches and reports as text.
TEST_F(JavaBridgeTest, ACppFailureInAProxyReachesJavaAsARuntimeException) {
    auto adder = std::make_shared<CppAdder>();
    adder->failing = true;
    EXPECT_EQ(probe.callStatic("callFailing", JavaType::String, {adder->javaObject()}).asString(),
              "caught RuntimeException: the adder refuses");
}

TEST_F(JavaBridgeTest, JavaThreadsCallAProxyConcurrently) {
    auto adder = std::make_shared<CppAdder>();
    constexpr int kThreads = 8, kEach = 2000;
    long long total = probe.callStatic("addFromThreads", JavaType::Long, {adder->javaObject(), kThreads, kEach}).asLong();
    // Each thread's share is 1 + 2 + ... + 2000 = 2,001,000, so eight threads give 16,008,000. A
    // lost or mixed-up call would change the sum.
    EXPECT_EQ(total, static_cast<long long>(kThreads) * kEach * (kEach + 1) / 2);
    EXPECT_EQ(adder->calls.load(), kThreads * kEach);
    EXPECT_EQ(adder->threads.size(), static_cast<std::size_t>(kThreads));
    // The calling thread must not appear: the additions ran on the Java threads alone.
    EXPECT_EQ(adder->threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(JavaBridgeTest, AProxyLivesWhileJavaHoldsItAndGoesWhenJavaLetsGo) {
    // A weak_ptr observes the proxy without keeping it alive. Once the inner block ends, only the
    // Java side still holds it, through the static field.
    std::weak_ptr<CppAdder> watch;
    {
        auto adder = std::make_shared<CppAdder>();
        watch = adder;
        probe.setStatic("held", adder->javaObject());
    }
    probe.callStatic("collect", JavaType::Void);
    ASSERT_FALSE(watch.expired()) << "Java still holds the proxy";
    // Calling it shows that the proxy still works after the C++ owner has gone, not merely that
    // its memory is still there.
    EXPECT_EQ(probe.callStatic("callAdder", JavaType::Int, {probe.getStatic("held", JavaType::Object), 1, 1}).asInt(), 2);
    probe.setStatic("held", nullptr);
    // Garbage collection gives no promise of when an object is released, so up to 20 rounds are
    // tried, stopping at the first success.
    for (int i = 0; i < 20 && !watch.expired(); ++i) probe.callStatic("collect", JavaType::Void);
    EXPECT_TRUE(watch.expired());
}

// Java may keep the proxy longer than the C++ scope does, which needs shared ownership. An object
// on the stack has none to share, so javaObject() reports an error naming std::shared_ptr.
TEST_F(JavaBridgeTest, AProxyNotOwnedBySharedPtrIsRefused) {
    CppAdder onStack;
    EXPECT_NE(errorOf([&] { onStack.javaObject(); }).find("std::shared_ptr"), std::string::npos);
}

}  // namespace
}  // namespace quarn::test
