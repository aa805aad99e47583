#pragma once
// A member that describes one live object and is not carried into a copy made from a template: caches, queue
// flags, versions, a press being tracked. The copy starts with a fresh default value, as a newly made object
// does. Reads and writes like the value itself.

namespace quarn::rt {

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

}  // namespace quarn::rt
