#pragma once
// A Java object handle: a reference to one Java object that keeps it alive while any copy of the handle exists
// (a global reference in the JNI back end). Instance calls name the method and the Java result type; the
// arguments' Java types follow from their C++ types (see JavaValue). Errors are JavaError.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/java/JavaType.h"

namespace quarn::rt {

class JavaValue;

class JavaObject {
public:
    JavaObject() noexcept = default;
    // Wraps a back end reference; `ref` releases it when the last copy goes.
    explicit JavaObject(std::shared_ptr<void> ref) noexcept : ref_(std::move(ref)) {}

    bool isNull() const noexcept { return !ref_; }
    explicit operator bool() const noexcept { return static_cast<bool>(ref_); }
    // The back end's reference (a jobject for JNI); null for a null handle.
    void* raw() const noexcept { return ref_.get(); }
    // True when both handles are the same handle (not merely the same Java object).
    bool sameHandle(const JavaObject& other) const noexcept { return ref_ == other.ref_; }

    // Calls the public instance method `method` whose parameters accept `args` and whose result is `result`.
    JavaValue call(std::string_view method, JavaType result, std::initializer_list<JavaValue> args = {}) const;
    // Static fields of the object's class, set and read through the object.
    void setStatic(std::string_view field, const JavaValue& value) const;
    JavaValue getStatic(std::string_view field, JavaType type) const;
    // The fully qualified name of the object's class ("com.example.Thing").
    std::string className() const;
    // Java identity (==) of the two objects.
    bool sameObject(const JavaObject& other) const;

private:
    void requireObject(std::string_view what) const;
    std::shared_ptr<void> ref_;
};

}  // namespace quarn::rt
