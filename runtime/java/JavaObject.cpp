/*
 * Sends instance calls to the current back end, after turning a null handle into a JavaError that
 * names the method or field. Static access and className() take a second step: they ask for the
 * object's class first and pass that on.
 */
#include "runtime/java/JavaObject.h"

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaError.h"
#include "runtime/java/JavaValue.h"

namespace quarn::rt {

void JavaObject::requireObject(std::string_view what) const {
    if (!ref_) throw JavaError("a Java call (" + std::string(what) + ") on a null Java object");
}

JavaValue JavaObject::call(std::string_view method, JavaType result, std::initializer_list<JavaValue> args) const {
    requireObject(method);
    return JavaBridge::current().callMethod(*this, method, result, std::span<const JavaValue>(args.begin(), args.size()));
}

void JavaObject::setStatic(std::string_view field, const JavaValue& value) const {
    requireObject(field);
    // One reference serves both calls, so the class object goes back to the bridge that supplied
    // it.
    JavaBridge& b = JavaBridge::current();
    b.setStaticField(b.classOf(*this), field, value);
}

JavaValue JavaObject::getStatic(std::string_view field, JavaType type) const {
    requireObject(field);
    JavaBridge& b = JavaBridge::current();
    return b.getStaticField(b.classOf(*this), field, type);
}

std::string JavaObject::className() const {
    requireObject("getClass");
    JavaBridge& b = JavaBridge::current();
    return b.className(b.classOf(*this));
}

bool JavaObject::sameObject(const JavaObject& other) const {
    // Nulls are settled without a back end: two null handles are the same, a null and an object
    // are not.
    if (!ref_ || !other.ref_) return !ref_ && !other.ref_;
    return JavaBridge::current().sameObject(*this, other);
}

}  // namespace quarn::rt
