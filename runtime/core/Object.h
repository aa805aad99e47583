#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/core/ObjectId.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/core/TypeInfo.h"

namespace quarn::rt {

// Base of every engine object a script or a field can refer to: scene objects, components and assets.
// Each object owns a slot in the ObjectTable; references hold the slot's ObjectId, never the pointer.
class Object {
public:
    Object();
    // A copy is a new object (new id) with the same name. While a template copy is being made, the copy takes the
    // id reserved for it so that references inside the copied tree can be pointed at the copies.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static const TypeInfo& staticType();
    virtual const TypeInfo& type() const { return staticType(); }
    virtual Object* cloneObject() const;
    // The name error messages use for this object once it is gone (a component: its object's name).
    virtual std::string_view nameForMessages() const noexcept { return name_; }

    ObjectId id() const noexcept { return id_; }
    // False once the object has been destroyed (its id released), even while its memory is still kept.
    bool alive() const noexcept { return !id_.isNone() && ObjectTable::resolve(id_) == this; }

    const std::string& name() const noexcept { return name_; }
    void setName(std::string_view name) { name_.assign(name.data(), name.size()); }

    bool isA(const TypeInfo& t) const noexcept { return type().isA(t); }
    template <class T>
    bool isA() const noexcept {
        return type().isA(T::staticType());
    }

    // Engine object equality: a destroyed object equals nothing but an absent reference.
    static bool equals(const Object* a, const Object* b) noexcept {
        const Object* x = (a && a->alive()) ? a : nullptr;
        const Object* y = (b && b->alive()) ? b : nullptr;
        return x == y;
    }

protected:
    // Gives up the id: every reference to this object reads as empty from now on.
    void releaseId() noexcept;

private:
    ObjectId id_;
    std::string name_;
};

// Checked downcast by runtime type; null when `o` is null or not a T.
template <class T>
T* objectCast(Object* o) noexcept {
    return (o && o->isA(T::staticType())) ? static_cast<T*>(o) : nullptr;
}
template <class T>
const T* objectCast(const Object* o) noexcept {
    return (o && o->isA(T::staticType())) ? static_cast<const T*>(o) : nullptr;
}

namespace detail {
// Active while a template copy is made: source id -> id reserved for its copy.
struct CopyRemap {
    std::unordered_map<ObjectId, ObjectId> ids;
};
inline CopyRemap* g_copyRemap = nullptr;

inline ObjectId remapId(ObjectId id) noexcept {
    if (!g_copyRemap || id.isNone()) return id;
    auto it = g_copyRemap->ids.find(id);
    return it == g_copyRemap->ids.end() ? id : it->second;
}
}  // namespace detail

}  // namespace quarn::rt
