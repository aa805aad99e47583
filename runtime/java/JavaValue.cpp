/*
 * Reads typed values out of a JavaValue, whose type_ tells which member counts. The accessors
 * check that tag and convert nothing: asLong() on an Int value throws "the Java value is int, not
 * long".
 */
#include "runtime/java/JavaValue.h"

#include "runtime/java/JavaError.h"

namespace quarn::rt {

const char* javaTypeName(JavaType type) noexcept {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::Double: return "double";
        case JavaType::String: return "String";
        case JavaType::Object: return "object";
    }
    return "?";
}

bool JavaValue::isNull() const noexcept {
    // Void is judged by its object handle, like Object. Strings need their own flag, because an
    // empty string is not null.
    if (type_ == JavaType::Object || type_ == JavaType::Void) return o_.isNull();
    return type_ == JavaType::String && nullString_;
}

void JavaValue::expect(JavaType type) const {
    if (type_ != type)
        throw JavaError(std::string("the Java value is ") + javaTypeName(type_) + ", not " + javaTypeName(type));
}

bool JavaValue::asBoolean() const {
    expect(JavaType::Boolean);
    return b_;
}
std::int32_t JavaValue::asInt() const {
    expect(JavaType::Int);
    return i_;
}
std::int64_t JavaValue::asLong() const {
    expect(JavaType::Long);
    return l_;
}
float JavaValue::asFloat() const {
    expect(JavaType::Float);
    return f_;
}
double JavaValue::asDouble() const {
    expect(JavaType::Double);
    return d_;
}
const std::string& JavaValue::asString() const {
    expect(JavaType::String);
    // The null flag is not checked here; ask isNull() to tell a null string from an empty one.
    return s_;
}
const JavaObject& JavaValue::asObject() const {
    // Void is let through so that a default value, which stands for void or null, can be read as
    // an object handle.
    if (type_ != JavaType::Void) expect(JavaType::Object);
    return o_;
}

JavaValue JavaValue::nullString() {
    JavaValue v{std::string()};
    v.nullString_ = true;
    return v;
}

}  // namespace quarn::rt
