// Without a Java VM (none in the process, none configured) every bridge call fails with an error that says so.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaClass.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaProxy.h"
#include "runtime/java/JavaValue.h"

namespace quarn::test {
namespace {

TEST(NoJavaVm, EveryCallFailsWithAClearError) {
    // An assertion, since with a VM configured the calls below could succeed and the rest would
    // prove nothing.
    ASSERT_FALSE(rt::JavaBridge::vmConfigured());
    EXPECT_FALSE(rt::JavaBridge::current().available());
    // Constructing a proxy works without a VM; only asking for its Java object needs one.
    class Listener : public rt::JavaProxy {
    public:
        Listener() : rt::JavaProxy("com.example.Listener") {}
        rt::JavaValue invoke(std::string_view, const std::vector<rt::JavaValue>&) override { return {}; }
    };
    auto listener = std::make_shared<Listener>();
    // Three separate ways into the bridge: class lookup by constructor, proxy creation and a
    // direct findClass.
    const std::function<void()> calls[] = {
        [] { rt::JavaClass("com.qel.deviceinfo.DeviceInfo"); },
        [&] { listener->javaObject(); },
        [] { rt::JavaBridge::current().findClass("java.lang.Object"); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // ADD_FAILURE records the failure without leaving the loop, so the remaining calls are
            // still tried.
            ADD_FAILURE() << "the call did not fail";
        } catch (const rt::JavaError& e) {
            EXPECT_NE(std::string(e.what()).find("no Java VM"), std::string::npos) << e.what();
            // The message must also name the option that supplies a VM, not just the cause.
            EXPECT_NE(std::string(e.what()).find("--java-classpath"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quarn::test
