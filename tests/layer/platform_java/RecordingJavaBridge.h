/*
 * Stands between the runtime and a real bridge: the noted operations add one line of text to a
 * list and then go on to the real bridge, so a call that throws is listed too. A line begins with
 * the operation, followed by the member name, the argument types or both, and take() hands the
 * list over and empties it. The mutex guards the list alone and is released before the forwarded
 * call, so no thread holds it while Java runs.
 */
#pragma once
// A back end that forwards every call to the real one and notes what was asked for (never the values), so that
// a test can see the order of calls that leave no trace on the Java side, such as static field writes.
#include <mutex>
#include <string>
#include <vector>

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaValue.h"

namespace quarn::test {

class RecordingJavaBridge final : public rt::JavaBridge {
public:
    // Keeps a reference and owns nothing: the real bridge must outlive this object.
    explicit RecordingJavaBridge(rt::JavaBridge& real) : real_(real) {}

    // The swap under the lock empties the list in one step, so a line noted by another thread
    // meanwhile lands in this result or the next, never in both.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }

    // Asked without leaving a note, as are classOf, className and sameObject below.
    bool available() const noexcept override { return real_.available(); }
    rt::JavaObject findClass(std::string_view name) override {
        note("findClass " + std::string(name));
        return real_.findClass(name);
    }
    rt::JavaValue callStatic(const rt::JavaObject& cls, std::string_view method, rt::JavaType result,
                             std::span<const rt::JavaValue> args) override {
        note("callStatic " + std::string(method) + types(args));
        return real_.callStatic(cls, method, result, args);
    }
    rt::JavaValue callMethod(const rt::JavaObject& object, std::string_view method, rt::JavaType result,
                             std::span<const rt::JavaValue> args) override {
        note("callMethod " + std::string(method) + types(args));
        return real_.callMethod(object, method, result, args);
    }
    rt::JavaObject newObject(const rt::JavaObject& cls, std::span<const rt::JavaValue> args) override {
        note("newObject" + types(args));
        return real_.newObject(cls, args);
    }
    rt::JavaValue getStaticField(const rt::JavaObject& cls, std::string_view field, rt::JavaType type) override {
        note("getStatic " + std::string(field));
        return real_.getStaticField(cls, field, type);
    }
    void setStaticField(const rt::JavaObject& cls, std::string_view field, const rt::JavaValue& value) override {
        // The type is that of the value as passed in, so a double gives "setStatic apiVersion
        // double". Tests match on this prefix and spacing.
        note("setStatic " + std::string(field) + " " + rt::javaTypeName(value.type()));
        real_.setStaticField(cls, field, value);
    }
    rt::JavaObject classOf(const rt::JavaObject& object) override { return real_.classOf(object); }
    std::string className(const rt::JavaObject& cls) override { return real_.className(cls); }
    bool sameObject(const rt::JavaObject& a, const rt::JavaObject& b) override { return real_.sameObject(a, b); }
    rt::JavaObject proxyObject(rt::JavaProxy& proxy, std::shared_ptr<void>& weakSlot) override {
        note("proxyObject");
        return real_.proxyObject(proxy, weakSlot);
    }

private:
    // Lists the types in call order without spaces: a string and an int give "(String,int)", and
    // no arguments give "()".
    static std::string types(std::span<const rt::JavaValue> args) {
        std::string s = "(";
        for (std::size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + std::string(rt::javaTypeName(args[i].type()));
        return s + ")";
    }
    void note(std::string line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(std::move(line));
    }

    rt::JavaBridge& real_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace quarn::test
