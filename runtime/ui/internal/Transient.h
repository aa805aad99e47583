#pragma once
// A member that is not carried over when a component is copied from a template: caches, queue flags and
// versions describe one live instance, so a copy starts with a fresh default value.

namespace quarn::rt::detail {

template <class T>
struct Transient {
    T value{};

    Transient() = default;
    Transient(const T& v) : value(v) {}
    Transient(const Transient&) : value{} {}
    Transient& operator=(const Transient&) {
        value = T{};
        return *this;
    }
    Transient& operator=(const T& v) {
        value = v;
        return *this;
    }
    operator T&() noexcept { return value; }
    operator const T&() const noexcept { return value; }
    T* operator->() noexcept { return &value; }
    const T* operator->() const noexcept { return &value; }
};

}  // namespace quarn::rt::detail
