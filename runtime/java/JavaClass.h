#pragma once
// A Java class handle made from a fully qualified class name: static calls, static fields and construction.
// Making one looks the class up at once; a missing class is a JavaError naming it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/java/JavaObject.h"
#include "runtime/java/JavaType.h"

namespace quarn::rt {

class JavaValue;

class JavaClass {
public:
    explicit JavaClass(std::string className);

    const std::string& name() const noexcept { return name_; }
    // The java.lang.Class object (what Java receives when a class handle is passed as an argument).
    const JavaObject& classObject() const noexcept { return class_; }

    JavaValue callStatic(std::string_view method, JavaType result, std::initializer_list<JavaValue> args = {}) const;
    void setStatic(std::string_view field, const JavaValue& value) const;
    JavaValue getStatic(std::string_view field, JavaType type) const;
    // A new instance through the public constructor that accepts `args`.
    JavaObject newObject(std::initializer_list<JavaValue> args = {}) const;

    // How many class handles this process has made: lets tests see whether a handle was made or reused.
    static std::uint64_t handlesMade() noexcept;

private:
    std::string name_;
    JavaObject class_;
};

}  // namespace quarn::rt
