/*
 * Looks a class up once, at construction, and forwards static calls, field access and construction
 * with the stored class object to the back end that is current at each call. Argument lists travel
 * as spans over the caller's initializer lists, which live until the call returns.
 */
#include "runtime/java/JavaClass.h"

#include <atomic>

#include "runtime/java/JavaBridge.h"
#include "runtime/java/JavaValue.h"

namespace quarn::rt {

namespace {
std::atomic<std::uint64_t> g_handlesMade{0};
}

JavaClass::JavaClass(std::string className) : name_(std::move(className)) {
    // Reads name_ because className has been moved from. A failed lookup throws here, before the
    // handle is counted.
    class_ = JavaBridge::current().findClass(name_);
    // Relaxed order is enough, as the count guards no other data.
    g_handlesMade.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t JavaClass::handlesMade() noexcept { return g_handlesMade.load(std::memory_order_relaxed); }

JavaValue JavaClass::callStatic(std::string_view method, JavaType result, std::initializer_list<JavaValue> args) const {
    return JavaBridge::current().callStatic(class_, method, result, std::span<const JavaValue>(args.begin(), args.size()));
}

void JavaClass::setStatic(std::string_view field, const JavaValue& value) const {
    JavaBridge::current().setStaticField(class_, field, value);
}

JavaValue JavaClass::getStatic(std::string_view field, JavaType type) const {
    return JavaBridge::current().getStaticField(class_, field, type);
}

JavaObject JavaClass::newObject(std::initializer_list<JavaValue> args) const {
    return JavaBridge::current().newObject(class_, std::span<const JavaValue>(args.begin(), args.size()));
}

}  // namespace quarn::rt
