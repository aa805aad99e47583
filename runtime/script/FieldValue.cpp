/*
 * Builds tagged value trees and writes one into a field of a live object, found by name in the
 * class registry. Both setField() overloads end in setOn(), which calls the assign hook stored in
 * the field's registration. The detail functions serve the converters behind such hooks: they
 * check a value's type and hand back a number, an enum value or an object, or fill a value class
 * field by field. Filling a value class calls setOn() again for each named or positioned field, so
 * nested values recurse. Failure travels back as false plus a message that each level may prefix.
 */
#include "runtime/script/FieldValue.h"

#include "runtime/core/TypeInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/FieldValueConvert.h"

namespace quarn::rt {

FieldValue FieldValue::array(std::vector<FieldValue> items) {
    FieldValue v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}

FieldValue FieldValue::map(std::vector<std::string> keys, std::vector<FieldValue> values) {
    FieldValue v;
    v.type_ = Type::Map;
    v.keys_ = std::move(keys);
    v.items_ = std::move(values);
    // Keeps one value per key, so code may index both lists with the same i. With 3 keys and 2
    // values the third becomes Null; with 2 keys and 3 values the last value is dropped.
    v.items_.resize(v.keys_.size());
    return v;
}

// An Object value holds a non-null pointer when it is built. If object() later answers null, the
// referent has gone since, and sceneObject() relies on that to tell a destroyed reference from a
// deliberate null.
FieldValue FieldValue::object(Object* object) {
    FieldValue v;
    if (object) {
        v.type_ = Type::Object;
        v.object_ = Ref<Object>(object);
    }
    return v;
}

// Linear search, in which the first of several equal keys wins. The pointer leads into this
// value's own storage, so it lasts only while the value exists and is not assigned to.
const FieldValue* FieldValue::find(std::string_view key) const noexcept {
    if (type_ != Type::Map) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

// The words follow JSON: a Map reads "an object", while an engine object reads "an object
// reference".
const char* FieldValue::describe() const noexcept {
    switch (type_) {
        case Type::Null: return "null";
        case Type::Boolean: return "a boolean";
        case Type::Number: return "a number";
        case Type::String: return "a string";
        case Type::Array: return "an array";
        case Type::Map: return "an object";
        case Type::Object: return "an object reference";
    }
    return "?";
}

namespace {

// `instance` must already point at the part of the object that declares `f`; `cls` serves only for
// the messages. An empty assign hook marks a field that files may not set.
bool setOn(void* instance, const ClassInfo& cls, const FieldInfo& f, const FieldValue& value, std::string& error) {
    if (!f.assign) {
        error = "field '" + f.name + "' of " + cls.fullName() + " cannot be set from a scene file";
        return false;
    }
    // The hook's message is wrapped rather than replaced, so a failure inside a nested value class
    // names the whole path, such as "field 'a' of A: field 'b' of B: a number expected, got a
    // string".
    std::string why;
    if (!f.assign(f, instance, value, why)) {
        error = "field '" + f.name + "' of " + cls.fullName() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

bool setField(Object& target, const ClassInfo& cls, std::string_view field, const FieldValue& value,
              std::string& error) {
    if (!target.alive()) {
        error = "the " + std::string(target.type().name) + " has been destroyed";
        return false;
    }
    // A class without an object type is refused first, since the isA() check dereferences that
    // type.
    if (!cls.objectType() || !target.isA(*cls.objectType())) {
        error = std::string("a ") + target.type().name + " is not a " + cls.fullName();
        return false;
    }
    // Members of another kind share the lookup, so the kind is checked too; one of those is
    // reported as if the name did not exist.
    const FieldInfo* f = cls.findField(field);
    if (!f || f->kind != MemberKind::Field) {
        error = cls.fullName() + " has no field '" + std::string(field) + "'";
        return false;
    }
    // The cast comes from the class that declares the field, not from `cls`, which may only
    // inherit it. The hook must see the address of the declaring class's part, which need not
    // equal the address of the Object.
    void* self = f->owner->hooks().fromObject ? f->owner->hooks().fromObject(&target) : nullptr;
    if (!self) {
        error = "field '" + f->name + "' of " + cls.fullName() + " cannot be set from a scene file";
        return false;
    }
    return setOn(self, cls, *f, value, error);
}

// Uses the object's runtime type, so fields of the derived class can be reached even when the
// caller knows only an Object. The other overload then makes the remaining checks.
bool setField(Object& target, const ClassRegistry& registry, std::string_view field, const FieldValue& value,
              std::string& error) {
    const ClassInfo* cls = registry.findForType(target.type());
    if (!cls) {
        error = std::string("the class ") + target.type().name + " is not registered";
        return false;
    }
    return setField(target, *cls, field, value, error);
}

namespace detail {

namespace {
// Fields of a value class are declared on it or on its bases: adjust the pointer to the declaring class.
void* toOwner(const ClassInfo& cls, void* instance, const FieldInfo& f) {
    void* self = instance;
    // Climbs one base at a time and lets each class adjust the pointer to its base. For C deriving
    // from B deriving from A and a field of A, it applies C's hook, then B's. A class with no hook
    // leaves the address as it is.
    for (const ClassInfo* c = &cls; c && c != f.owner; c = c->base()) {
        if (c->hooks().toBase) self = c->hooks().toBase(self);
    }
    return self;
}
}  // namespace

// There is no rollback: fields written before a failing one keep their new values. SceneConvert
// therefore passes in a copy and assigns it back only on success. Fields that the value does not
// mention are left alone.
bool assignValueFields(const ClassInfo& cls, void* instance, const FieldValue& value, std::string& error) {
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo* f : cls.allFields()) {
        // Only settable fields take up a position. With fields a, b and c where b has no assign
        // hook, the array [1, 2] sets a and c.
        if (f->kind == MemberKind::Field && f->assign) fields.push_back(f);
    }
    if (value.type() == FieldValue::Type::Map) {
        // Entries are applied in the map's order, so for a repeated key the last value stays. A
        // named field that cannot be set gets its error from setOn().
        for (std::size_t i = 0; i < value.keys().size(); ++i) {
            const FieldInfo* f = cls.findField(value.keys()[i]);
            if (!f || f->kind != MemberKind::Field) {
                error = cls.fullName() + " has no field '" + value.keys()[i] + "'";
                return false;
            }
            if (!setOn(toOwner(cls, instance, *f), cls, *f, value.items()[i], error)) return false;
        }
        return true;
    }
    if (value.type() == FieldValue::Type::Array) {
        // Checked before the first write, so an array that is too long changes nothing. A shorter
        // one sets just the leading fields.
        if (value.items().size() > fields.size()) {
            error = cls.fullName() + " takes at most " + std::to_string(fields.size()) + " values, got " +
                    std::to_string(value.items().size());
            return false;
        }
        for (std::size_t i = 0; i < value.items().size(); ++i) {
            if (!setOn(toOwner(cls, instance, *fields[i]), cls, *fields[i], value.items()[i], error)) return false;
        }
        return true;
    }
    // Null ends here as well: a value class cannot be set to null unless the field is a
    // std::optional, whose converter handles null before this point.
    error = std::string("an object or an array expected for a ") + cls.fullName() + ", got " + value.describe();
    return false;
}

// Strings and booleans are not converted, and `out` is written only on success. NaN and infinities
// pass through, leaving range handling to the caller.
bool sceneNumber(const FieldValue& v, double& out, std::string& error) {
    if (v.type() != FieldValue::Type::Number) {
        error = std::string("a number expected, got ") + v.describe();
        return false;
    }
    out = v.number();
    return true;
}

bool sceneEnum(const ClassRegistry& registry, int slot, const FieldValue& v, std::int64_t& out, std::string& error) {
    const ClassInfo* cls = registry.findBySlot(slot);
    // A number is taken whether or not the enum names it, and does not need the class to be
    // registered. A name does, as it is looked up among the registered values.
    if (v.type() == FieldValue::Type::Number) {
        out = numberToInteger<std::int64_t>(v.number());
        return true;
    }
    if (v.type() == FieldValue::Type::String && cls) {
        if (const EnumValueInfo* e = cls->findEnumValue(std::string_view(v.string()))) {
            out = e->value;
            return true;
        }
        error = cls->fullName() + " has no value '" + v.string() + "'";
        return false;
    }
    error = std::string("an enumeration value (a number or a name) expected, got ") + v.describe();
    return false;
}

// Null succeeds and yields a null pointer.
bool sceneObject(const FieldValue& v, const TypeInfo& type, Object*& out, std::string& error) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (v.type() != FieldValue::Type::Object) {
        error = std::string("a reference to a ") + type.name + " expected, got " + v.describe();
        return false;
    }
    Object* o = v.object();
    if (!o) {
        error = std::string("the referenced ") + type.name + " has been destroyed";
        return false;
    }
    // Derived types pass. The converters static_cast the result to T* on the strength of this
    // check.
    if (!o->isA(type)) {
        error = std::string("a reference to a ") + type.name + " expected, got a " + o->type().name;
        return false;
    }
    out = o;
    return true;
}

// `instance` is untyped, so it must really be an object of the class registered under `slot`.
bool sceneValueClass(const ClassRegistry& registry, int slot, void* instance, const FieldValue& v,
                     std::string& error) {
    const ClassInfo* cls = registry.findBySlot(slot);
    if (!cls) {
        error = "the value's class is not registered";
        return false;
    }
    return assignValueFields(*cls, instance, v, error);
}

}  // namespace detail
}  // namespace quarn::rt
