#pragma once
// A member that belongs to one live component and is not carried into a template copy: a copy made while the
// original tracks a press starts idle, as a newly made component does. Reads and writes like the value itself.

namespace quarn::detail {

template <class T>
struct Transient {
    T value{};

    Transient() = default;
    Transient(const Transient&) : value{} {}
    Transient& operator=(const Transient&) {
        value = T{};
        return *this;
    }
    Transient& operator=(const T& v) {
        value = v;
        return *this;
    }
    operator const T&() const noexcept { return value; }
};

}  // namespace quarn::detail
