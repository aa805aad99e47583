#pragma once
// Runtime type descriptors for engine objects: cheaper than dynamic_cast for component lookup and they carry the
// class name that error messages and the reflection registry use.
#include <type_traits>

namespace quarn::rt {

class Object;
class Component;

// The per-frame hooks of a component class, as bits: a component sits in a frame list only for the hooks its
// class implements, so a frame costs nothing for the others.
enum FrameHookBits : unsigned {
    kFixedUpdateHook = 1u << 0,
    kUpdateHook = 1u << 1,
    kLateUpdateHook = 1u << 2,
    kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

struct TypeInfo {
    const char* name;
    const TypeInfo* base;
    Object* (*create)();  // default construction, or null for abstract / non-default-constructible classes
    unsigned frameHooks = kAllFrameHooks;  // FrameHookBits the class implements (all, for classes that are no component)

    bool isA(const TypeInfo& other) const noexcept {
        for (const TypeInfo* t = this; t; t = t->base) {
            if (t == &other) return true;
        }
        return false;
    }
};

namespace detail {
template <class T>
Object* createDefault() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return new T();
    } else {
        return nullptr;
    }
}
template <class T>
constexpr Object* (*factoryFor())() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return &createDefault<T>;
    } else {
        return nullptr;
    }
}
template <class M>
struct MemberOwner {};
template <class C>
struct MemberOwner<void (C::*)()> {
    using type = C;
};
// Whether the hook T sees is Component's own empty one; anything unclear (an override T cannot name from here,
// an overload) counts as implemented, which only costs the call.
template <class T, class Pmf>
constexpr bool isBaseHook(Pmf) {
    if constexpr (requires { typename MemberOwner<Pmf>::type; }) {
        return std::is_same_v<typename MemberOwner<Pmf>::type, Component>;
    } else {
        return false;
    }
}
template <class T>
constexpr unsigned frameHooksOf() {
    unsigned hooks = kAllFrameHooks;
    if constexpr (requires { &T::onFixedUpdate; }) {
        if (isBaseHook<T>(&T::onFixedUpdate)) hooks &= ~unsigned(kFixedUpdateHook);
    }
    if constexpr (requires { &T::onUpdate; }) {
        if (isBaseHook<T>(&T::onUpdate)) hooks &= ~unsigned(kUpdateHook);
    }
    if constexpr (requires { &T::onLateUpdate; }) {
        if (isBaseHook<T>(&T::onLateUpdate)) hooks &= ~unsigned(kLateUpdateHook);
    }
    return hooks;
}
[[noreturn]] void throwNotCopyable(const char* typeName);
template <class T>
Object* cloneAs(const T& source) {
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
        return new T(source);
    } else {
        throwNotCopyable(T::staticType().name);
    }
}
}  // namespace detail

}  // namespace quarn::rt

// Declares an engine object class: its type descriptor, its base, and how copies of templates clone it.
// Use inside the class body, first thing: `class Foo : public Component { QUARN_OBJECT(Foo, Component) ... };`
#define QUARN_OBJECT(Type, Base)                                                                              \
public:                                                                                                       \
    using BaseType = Base;                                                                                    \
    static const ::quarn::rt::TypeInfo& staticType() {                                                        \
        static const ::quarn::rt::TypeInfo info{#Type, &Base::staticType(),                                   \
                                                ::quarn::rt::detail::factoryFor<Type>(),                      \
                                                ::quarn::rt::detail::frameHooksOf<Type>()};                   \
        return info;                                                                                          \
    }                                                                                                         \
    const ::quarn::rt::TypeInfo& type() const override { return staticType(); }                              \
    ::quarn::rt::Object* cloneObject() const override { return ::quarn::rt::detail::cloneAs<Type>(*this); } \
                                                                                                              \
private:
