/*
 * Fills in the class descriptions that the fluent builder declares, and turns default values into
 * text. Each member is made in two steps: addMethod or addField checks the name and appends an
 * entry, then finishMethod or setFieldTargets stores the raw pointer bytes that the typed thunks
 * later read back. Writes to ClassInfo go through ClassEditor, and a declaration that breaks a
 * rule ends in throwRegistrationError. Fast paths attach to entries that already exist, so they
 * come after the member. The describe functions call back into each other through the fields'
 * describe hooks, so a value class can nest another.
 */
#include "runtime/script/ClassBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/core/Errors.h"

namespace quarn::rt::detail {

// The builder's write access to ClassInfo.
struct ClassEditor {
    static ClassInfo& edit(ClassInfo& c) { return c; }
    static std::deque<MethodInfo>& methods(ClassInfo& c) { return c.methods_; }
    static std::deque<FieldInfo>& fields(ClassInfo& c) { return c.fields_; }
    static std::vector<EnumValueInfo>& enumValues(ClassInfo& c) { return c.enumValues_; }
    static const MethodInfo*& constructor(ClassInfo& c) { return c.constructor_; }
    static std::string& module(ClassInfo& c) { return c.module_; }
    static std::string& fullName(ClassInfo& c) { return c.fullName_; }
    static const std::string& name(ClassInfo& c) { return c.name_; }
    static std::string& doc(ClassInfo& c) { return c.doc_; }
    static ClassKind& kind(ClassInfo& c) { return c.kind_; }
    static bool& sceneOnly(ClassInfo& c) { return c.sceneOnly_; }
    static std::string& baseName(ClassInfo& c) { return c.baseName_; }
    static int& baseSlot(ClassInfo& c) { return c.baseSlot_; }
    static ClassInfo::Hooks& hooks(ClassInfo& c) { return c.hooks_; }
    static std::size_t& valueSize(ClassInfo& c) { return c.valueSize_; }
};
using E = ClassEditor;

namespace {
// Metamethods are left out here and in addMethod's check, so they never clash with a method or
// field of the same name.
bool hasMember(const ClassInfo& cls, const std::string& name) {
    for (const MethodInfo& m : cls.methods()) {
        if (m.name == name && m.kind != MemberKind::Metamethod) return true;
    }
    for (const FieldInfo& f : cls.fields()) {
        if (f.name == name) return true;
    }
    return false;
}
}  // namespace

void throwRegistrationError(const ClassInfo& cls, const std::string& member, const std::string& why) {
    throw EngineError("cannot register " + cls.fullName() + (member.empty() ? "" : "." + member) + ": " + why);
}

// The entry returned has no function, parameter types or result yet; finishMethod must follow. The
// checks run before the append, so a refused name leaves no entry behind.
MethodInfo& addMethod(ClassInfo& cls, std::string name, std::string doc, std::vector<std::string> paramNames,
                      MemberKind kind) {
    if (name.empty()) throwRegistrationError(cls, name, "a member needs a name");
    if (kind == MemberKind::Constructor && cls.constructor()) throwRegistrationError(cls, "New", "it has New already");
    if (kind != MemberKind::Metamethod && hasMember(cls, name)) {
        throwRegistrationError(cls, name, "the name is used twice (scripts cannot tell overloads apart)");
    }
    // Appending to a deque keeps references to its elements valid, which the returned reference
    // and the stored constructor pointer both depend on.
    MethodInfo& m = E::methods(cls).emplace_back();
    m.name = std::move(name);
    m.doc = std::move(doc);
    m.kind = kind;
    m.owner = &cls;
    m.paramNames = std::move(paramNames);
    if (kind == MemberKind::Constructor) E::constructor(cls) = &m;
    return m;
}

void finishMethod(MethodInfo& m, MethodInfo::Function fn, const void* target, std::size_t targetSize,
                  std::vector<const TypeDesc*> params, const TypeDesc* result) {
    // The size of a member function pointer depends on the compiler and class, so it is checked
    // before the bytes are copied into the fixed buffer.
    if (targetSize > sizeof(m.target)) throwRegistrationError(*m.owner, m.name, "its function pointer is too large");
    if (!m.paramNames.empty() && m.paramNames.size() != params.size()) {
        throwRegistrationError(*m.owner, m.name,
                               std::to_string(m.paramNames.size()) + " parameter names given for " +
                                   std::to_string(params.size()) + " parameters");
    }
    // With no names given, two parameters become arg1 and arg2. Giving one name for two parameters
    // has already thrown above.
    if (m.paramNames.empty()) {
        for (std::size_t i = 0; i < params.size(); ++i) m.paramNames.push_back("arg" + std::to_string(i + 1));
    }
    m.function = fn;
    // Value constructors pass null, since their thunk builds the object itself and has no function
    // to call.
    if (target) std::memcpy(m.target, target, targetSize);
    m.params = std::move(params);
    m.result = result;
}

FieldInfo& addField(ClassInfo& cls, std::string name, std::string doc, Access access, MemberKind kind,
                    const TypeDesc* type) {
    if (name.empty()) throwRegistrationError(cls, name, "a member needs a name");
    if (hasMember(cls, name)) throwRegistrationError(cls, name, "the name is used twice");
    FieldInfo& f = E::fields(cls).emplace_back();
    f.name = std::move(name);
    f.doc = std::move(doc);
    f.kind = kind;
    f.owner = &cls;
    f.access = access;
    f.type = type;
    return f;
}

// A data member or static variable passes one pointer as the get target and null for set; its
// setter thunk then writes through the get target too. Properties with a setter store both.
void setFieldTargets(FieldInfo& f, const void* get, std::size_t getSize, const void* set, std::size_t setSize) {
    if (getSize > sizeof(f.getTarget) || setSize > sizeof(f.setTarget)) {
        throwRegistrationError(*f.owner, f.name, "its accessor pointer is too large");
    }
    if (get) std::memcpy(f.getTarget, get, getSize);
    if (set) std::memcpy(f.setTarget, set, setSize);
}

void setFastPath(ClassInfo& cls, std::string_view name, const FastPath& fast) {
    if (fast.shape == FastPath::Shape::Property) {
        for (FieldInfo& f : E::fields(cls)) {
            if (f.name != name) continue;
            // The kind test comes before the slot test, so a static field is refused even when its
            // type matches.
            if (f.kind != MemberKind::Field || !f.type || f.type->kind != ValueKind::Value ||
                f.type->slot != fast.valueSlot) {
                throwRegistrationError(cls, f.name, "a fast property must be an instance property of its value type");
            }
            // setBody exists only on instance fields that scripts may write, so a fast setter on a
            // read-only property is refused.
            if ((fast.set && !f.setBody) || (!fast.get && !fast.set)) {
                throwRegistrationError(cls, f.name, "its fast path has nothing to do");
            }
            f.fast = fast;
            return;
        }
    } else {
        for (MethodInfo& m : E::methods(cls)) {
            if (m.name != name) continue;
            // The count is tested first, which keeps params[1] in range. That index is the value
            // operand in (object, value, number, optional boolean).
            if (m.kind != MemberKind::StaticMethod || m.params.size() != 4 || !m.result ||
                m.result->slot != fast.resultSlot || m.params[1]->slot != fast.valueSlot) {
                throwRegistrationError(cls, m.name, "its fast path does not fit its parameters or result");
            }
            m.fast = fast;
            return;
        }
    }
    // Also reached when the shape points at the other list: a call shape given a property's name
    // finds no method.
    throwRegistrationError(cls, std::string(name), "a fast path needs the member registered first");
}

void setModule(ClassInfo& cls, std::string module) {
    E::module(cls) = std::move(module);
    E::fullName(cls) = cls.module().empty() ? cls.name() : cls.module() + "." + cls.name();
}

void setKind(ClassInfo& cls, ClassKind kind, const char* typeRequirement, bool allowed) {
    if (!allowed) {
        throwRegistrationError(cls, "", std::string("the kind ") + classKindName(kind) + " needs " + typeRequirement);
    }
    E::kind(cls) = kind;
}

void setSceneOnly(ClassInfo& cls) { E::sceneOnly(cls) = true; }

// The base is given either by slot, with an empty name, or by name, with slot -1 and no toBase.
// All three are replaced together, so the last call wins.
void setBase(ClassInfo& cls, std::string baseName, int baseSlot, void* (*toBase)(void*)) {
    E::baseName(cls) = std::move(baseName);
    E::baseSlot(cls) = baseSlot;
    E::hooks(cls).toBase = toBase;
}

void setDoc(ClassInfo& cls, std::string doc) { E::doc(cls) = std::move(doc); }

// Only names must be unique; two enumerators may share a number.
void addEnumValue(ClassInfo& cls, std::string name, std::int64_t value, std::string doc) {
    if (cls.findEnumValue(std::string_view(name))) throwRegistrationError(cls, name, "the name is used twice");
    E::enumValues(cls).push_back(EnumValueInfo{std::move(name), value, std::move(doc)});
}

// Replaces the whole hook set except an existing toBase, so a scriptHold set earlier would be
// lost. ClassRegistry::add calls this before it hands out the builder, which keeps that order
// right.
void setValueStorage(ClassInfo& cls, std::size_t size, const ClassInfo::Hooks& hooks) {
    E::valueSize(cls) = size;
    ClassInfo::Hooks& h = E::hooks(cls);
    void* (*toBase)(void*) = h.toBase;  // set by base<B>() before or after
    h = hooks;
    if (!h.toBase) h.toBase = toBase;
}

void setScriptHold(ClassInfo& cls, void (*hold)(void*, bool)) { E::hooks(cls).scriptHold = hold; }

std::string describeNumber(double value, bool asFloat) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The shortest text that reads back as the same value (0.1f prints as 0.1, not 0.100000001).
    char buffer[40];
    // Seventeen significant digits are enough for any double to read back exactly, so the last
    // pass always fits. 0.25 fails with one digit and stops at two.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        const double back = std::strtod(buffer, nullptr);
        // A float arrives widened to double, so the comparison is made after narrowing; otherwise
        // 0.1f would need many more digits to match.
        if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return buffer;
}

std::string describeString(const std::string& value) {
    std::string out = "\"";
    for (char ch : value) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Falls back to the plain number when the class is not registered or no enumerator has this value.
std::string describeEnum(const ClassRegistry& registry, int slot, std::int64_t value) {
    if (const ClassInfo* cls = registry.findBySlot(slot)) {
        if (const EnumValueInfo* v = cls->findEnumValue(value)) return "\"" + v->name + "\"";
    }
    return std::to_string(value);
}

// The missing object is written without quotes, so it stays distinct from an object named none.
std::string describeObject(const Object* object) { return object ? "\"" + object->name() + "\"" : "none"; }

std::string describeValueFields(const ClassRegistry& registry, int slot, const void* value) {
    const ClassInfo* cls = registry.findBySlot(slot);
    if (!cls) return "";
    std::string named, numbers;
    bool allNumbers = true;
    for (const FieldInfo* f : cls->allFields()) {
        if (f->kind != MemberKind::Field || !f->describe || !f->sceneSettable()) continue;
        std::string v = f->describe(*f, value);
        // One field that cannot be described empties the whole text, rather than showing a value
        // with a part left out.
        if (v.empty()) return "";
        // The first character is enough to tell: strings start with a quote, lists with a bracket
        // and booleans with a letter.
        allNumbers = allNumbers && (v[0] == '-' || (v[0] >= '0' && v[0] <= '9'));
        named += (named.empty() ? "" : ", ") + ("\"" + f->name + "\": ") + v;
        numbers += (numbers.empty() ? "" : ", ") + v;
    }
    if (named.empty()) return "";
    // Vectors and colours as scene files usually write them: [x, y, z].
    return allNumbers ? "[" + numbers + "]" : "{ " + named + " }";
}

}  // namespace quarn::rt::detail

namespace quarn::rt {

ClassBuilder<void> ClassRegistry::addStatic(std::string scriptName) {
    // There is no C++ type behind a static class, hence slot -1 and a null type; value storage and
    // hooks are not set either.
    ClassInfo& info = createClass(std::move(scriptName), -1, nullptr);
    detail::setKind(info, ClassKind::Static, "", true);
    return ClassBuilder<void>(info);
}

}  // namespace quarn::rt
