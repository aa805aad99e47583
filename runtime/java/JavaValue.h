#pragma once
// One value crossing the Java bridge, with its Java type: a call argument, a result, a field value, or an
// argument that Java hands to an interface proxy. Integers keep their width (int is Java int, long and long long
// are Java long), so a call's signature follows from the C++ types of its arguments.
#include <cstdint>
#include <string>

#include "runtime/java/JavaObject.h"
#include "runtime/java/JavaType.h"

namespace quarn::rt {

class JavaValue {
public:
    JavaValue() noexcept = default;  // void, or a Java null where an object is expected
    JavaValue(std::nullptr_t) noexcept : type_(JavaType::Object) {}
    JavaValue(bool v) noexcept : type_(JavaType::Boolean), b_(v) {}
    JavaValue(int v) noexcept : type_(JavaType::Int), i_(v) {}
    JavaValue(long v) noexcept : type_(JavaType::Long), l_(v) {}
    JavaValue(long long v) noexcept : type_(JavaType::Long), l_(v) {}
    JavaValue(float v) noexcept : type_(JavaType::Float), f_(v) {}
    JavaValue(double v) noexcept : type_(JavaType::Double), d_(v) {}
    JavaValue(std::string v) : type_(JavaType::String), s_(std::move(v)) {}
    JavaValue(const char* v) : type_(JavaType::String), s_(v ? v : "") {}
    JavaValue(JavaObject v) : type_(JavaType::Object), o_(std::move(v)) {}

    JavaType type() const noexcept { return type_; }
    // A Java null: an object or string argument that is absent (or a void result).
    bool isNull() const noexcept;

    bool asBoolean() const;
    std::int32_t asInt() const;
    std::int64_t asLong() const;
    float asFloat() const;
    double asDouble() const;
    // Strings; a Java null string reads as "".
    const std::string& asString() const;
    const JavaObject& asObject() const;

    // A null string, as Java can pass one (asString() gives "").
    static JavaValue nullString();

private:
    void expect(JavaType type) const;

    JavaType type_ = JavaType::Void;
    bool nullString_ = false;
    union {
        bool b_;
        std::int32_t i_;
        std::int64_t l_ = 0;
        float f_;
        double d_;
    };
    std::string s_;
    JavaObject o_;
};

}  // namespace quarn::rt
