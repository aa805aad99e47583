#pragma once
// Runtime type descriptors for engine objects: cheaper than dynamic_cast for component lookup and they carry the
// class name that error messages and the reflection registry use.
#include <type_traits>

namespace quarn::rt {

class Object;

struct TypeInfo {
    const char* name;
    const TypeInfo* base;
    Object* (*create)();  // default construction, or null for abstract / non-default-constructible classes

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
                                                ::quarn::rt::detail::factoryFor<Type>()};                     \
        return info;                                                                                          \
    }                                                                                                         \
    const ::quarn::rt::TypeInfo& type() const override { return staticType(); }                              \
    ::quarn::rt::Object* cloneObject() const override { return ::quarn::rt::detail::cloneAs<Type>(*this); } \
                                                                                                              \
private:
