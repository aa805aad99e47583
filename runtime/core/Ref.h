#pragma once
#include <cstddef>
#include <type_traits>

#include "runtime/core/Object.h"

namespace quarn::rt {

[[noreturn]] void throwDestroyed(const TypeInfo& type);
[[noreturn]] void throwDestroyed(const TypeInfo& type, ObjectId id);

// A weak reference to an engine object. It reads as empty once the object is destroyed; reaching through an empty
// reference raises DestroyedObjectError naming the type. Copies made while a template copy is in progress point at
// the copy of their target when the target is inside the copied tree.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) noexcept : id_(object ? object->id() : ObjectId{}) {}
    Ref(const Ref& other) noexcept : id_(detail::remapId(other.id_)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : id_(detail::remapId(other.id())) {}
    Ref& operator=(const Ref& other) noexcept {
        id_ = other.id_;
        return *this;
    }

    static Ref fromId(ObjectId id) noexcept {
        Ref r;
        r.id_ = id;
        return r;
    }

    T* get() const noexcept { return static_cast<T*>(ObjectTable::resolve(id_)); }
    T* operator->() const {
        T* p = get();
        if (!p) throwDestroyed(T::staticType(), id_);
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    ObjectId id() const noexcept { return id_; }
    void reset() noexcept { id_ = ObjectId{}; }

    // Destroyed compares equal to empty.
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return Object::equals(a.get(), b); }

private:
    ObjectId id_;
};

}  // namespace quarn::rt
