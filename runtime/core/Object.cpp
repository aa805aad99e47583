/*
 * Ties an object's lifetime to its ObjectTable slot: construction takes a new slot or binds a
 * reserved one, and releaseId() gives it back.
 */
#include "runtime/core/Object.h"

#include "runtime/core/Errors.h"

namespace quarn::rt {

const TypeInfo& Object::staticType() {
    static const TypeInfo info{"Object", nullptr, nullptr};
    return info;
}

Object::Object() : id_(ObjectTable::acquire(this)) {}

Object::Object(const Object& other) : name_(other.name_) {
    ObjectId reserved = detail::remapId(other.id_);
    if (detail::g_copyRemap && !(reserved == other.id_)) {
        id_ = reserved;
        ObjectTable::bind(id_, this);
    } else {
        id_ = ObjectTable::acquire(this);
    }
}

Object::~Object() { releaseId(); }

Object* Object::cloneObject() const { detail::throwNotCopyable(type().name); }

void Object::releaseId() noexcept {
    // The cleared id makes a second call harmless, such as the destructor's after an early
    // release. Called from ~Object(), nameForMessages() runs Object's own version.
    if (id_.isNone()) return;
    ObjectTable::release(id_, nameForMessages());
    id_ = ObjectId{};
}

namespace detail {
void throwNotCopyable(const char* typeName) {
    throw EngineError(std::string("a ") + typeName + " cannot be copied");
}
}  // namespace detail

}  // namespace quarn::rt
