#pragma once
// The description of one script-visible class: what ClassRegistry holds and everything else reads (the Lua
// binding, the scene-file field setter, send-message, the generated API reference). Filled by ClassBuilder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct lua_State;

namespace quarn::rt {

class Object;
class ClassInfo;
class ClassRegistry;
class FieldValue;
struct TypeInfo;

// What a class is for scripts. Component: attached to scene objects. Plain: a class with instances (engine
// objects that are not components, value types such as Vector3, constructible data classes). Static: only
// static members, no instances. Enumeration: named integer values. EventType: a ScriptEvent class.
enum class ClassKind : std::uint8_t { Component, Plain, Static, Enumeration, EventType };

// Who may write a field or property. ReadWrite and ReadOnly members are visible to scripts (ReadOnly ones
// reject writes); both can be set by scene files. SceneOnly members are invisible to scripts and set only by the
// scene-file loader. ScriptOnly members are read and written by scripts and hidden from scene files.
enum class Access : std::uint8_t { ReadWrite, ReadOnly, SceneOnly, ScriptOnly };

const char* classKindName(ClassKind kind) noexcept;
const char* accessName(Access access) noexcept;

// How a C++ type crosses into Lua; kept for documentation, scene values and error messages.
enum class ValueKind : std::uint8_t {
    Void,      // no value (a method without result)
    Boolean,
    Integer,   // any C++ integer type; Lua numbers truncate toward zero
    Number,    // float / double
    String,
    Object,    // an engine object (T*, T&, Ref<T>), by handle
    Value,     // a registered non-object class, copied into Lua-owned storage
    Enum,      // a registered enumeration
    Event,     // a ScriptEvent class (shared listener list)
    Callback,  // a ScriptCallback made from a Lua function
    List,      // std::vector<T>, a Lua sequence table
    Function,  // any Lua function (LuaFunction)
    ClassRef,  // a class table or a class's script name (GetComponent(SceneObject) and similar)
    State,     // lua_State*: handed through, takes no script argument
};

// The static description of a marshalled C++ type. One instance per C++ type, so pointers compare.
struct TypeDesc {
    ValueKind kind = ValueKind::Void;
    bool optional = false;               // std::optional<T>, T* or Ref<T>: nil is accepted / may be returned
    int slot = -1;                       // Object, Value, Enum, Event: the C++ type's slot (typeSlot<T>())
    const TypeDesc* element = nullptr;   // List: the element type; optional wrappers: the inner type
    const TypeDesc* const* args = nullptr;  // Callback / Event: argument types
    int argCount = 0;
    const char* fallbackName = nullptr;  // C++ spelling for types that no registry knows (documentation only)
};

namespace detail {
int allocateTypeSlot() noexcept;
struct ClassEditor;
class ScriptEventBase;
struct BindingCore;
}  // namespace detail

// A small process-wide integer per C++ type, so that per-state tables can be plain vectors indexed by type.
template <class T>
int typeSlot() noexcept {
    static const int slot = detail::allocateTypeSlot();
    return slot;
}

enum class MemberKind : std::uint8_t { Method, StaticMethod, Constructor, Metamethod, Field, StaticField };

// A second way into a hot member for LuaJIT's FFI: plain C functions (FastPathApi.h) that compiled script code
// calls without leaving its trace. Bound only when the JIT is on; the member's C API function stays the way in
// for everything the C function does not handle (it answers "not done" and the C API path runs instead).
struct FastPath {
    enum class Shape : std::uint8_t {
        None,
        Property,          // get: quarn_fast_get, set: quarn_fast_set (either may be null); valueSlot: the type
        ObjectValueCall,   // static method (object, value, number, flag?) -> result: quarn_fast_object_value_call
    };
    Shape shape = Shape::None;
    void* get = nullptr;   // Property: the getter; ObjectValueCall: the call
    void* set = nullptr;   // Property: the setter
    int valueSlot = -1;    // the value class read or returned
    int resultSlot = -1;   // ObjectValueCall: the value class of the result
};

// Common head of methods and fields; bound Lua functions carry a pointer to it for their error messages.
struct MemberInfo {
    std::string name;
    std::string doc;
    MemberKind kind = MemberKind::Method;
    const ClassInfo* owner = nullptr;  // the class that declared the member (a base of the object's class)
};

// A method, static method, constructor (`New`) or metamethod.
struct MethodInfo : MemberInfo {
    using Function = int (*)(lua_State*);
    // Calls a method that takes nothing or one string, for send-message; null for other signatures.
    using MessageCall = void (*)(const MethodInfo& method, Object& self, std::string_view argument);

    std::vector<std::string> paramNames;
    std::vector<const TypeDesc*> params;  // script-visible parameters (lua_State* ones are left out)
    const TypeDesc* result = nullptr;
    std::string signatureDoc;             // raw Lua methods: their documented signature, as written
    Function function = nullptr;          // the bound Lua function (upvalues: this MethodInfo, the state's core)
    MessageCall message = nullptr;
    FastPath fast;                        // static methods only
    alignas(std::max_align_t) unsigned char target[32] = {};  // the member-function or function pointer

    template <class P>
    P targetAs() const noexcept {
        static_assert(sizeof(P) <= sizeof(target));
        P p;
        std::memcpy(static_cast<void*>(&p), target, sizeof p);
        return p;
    }
};

// A field or property (instance or static).
struct FieldInfo : MemberInfo {
    using Function = int (*)(lua_State*);
    // A bound function's body with its member and core given directly (the instance __newindex calls it).
    using Body = int (*)(lua_State* L, const MemberInfo& info, detail::BindingCore* core);
    // Sets the field from a scene-file value; false with `error` set when the value does not fit.
    using Assign = bool (*)(const FieldInfo& field, void* self, const FieldValue& value, std::string& error);

    Access access = Access::ReadWrite;
    const TypeDesc* type = nullptr;
    Function getter = nullptr;  // bound Lua function: (self) -> value; statics: () -> value
    // Instance setters take the __newindex arguments (self, key, value); static ones (value). Null when there
    // is no way to write.
    Function setter = nullptr;
    Body setBody = nullptr;     // instance setters: the body, which the class's __newindex runs directly
    Assign assign = nullptr;    // null when scene files cannot set it
    // The member's value in `self` as a scene file would write it ("0.5", "\"Hello\"", "Horizontal", "none"), or
    // "" when it has no short form; for the generated reference's defaults.
    using Describe = std::string (*)(const FieldInfo& field, const void* self);
    Describe describe = nullptr;
    FastPath fast;                        // instance properties only
    alignas(std::max_align_t) unsigned char getTarget[32] = {};  // member pointer or getter function
    alignas(std::max_align_t) unsigned char setTarget[32] = {};  // setter function, when separate

    template <class P>
    P getAs() const noexcept {
        static_assert(sizeof(P) <= sizeof(getTarget));
        P p;
        std::memcpy(static_cast<void*>(&p), getTarget, sizeof p);
        return p;
    }
    template <class P>
    P setAs() const noexcept {
        static_assert(sizeof(P) <= sizeof(setTarget));
        P p;
        std::memcpy(static_cast<void*>(&p), setTarget, sizeof p);
        return p;
    }
    bool scriptVisible() const noexcept { return access != Access::SceneOnly; }
    bool scriptWritable() const noexcept {
        return (access == Access::ReadWrite || access == Access::ScriptOnly) && setter != nullptr;
    }
    // Scene files can set it (the member has a scene conversion and is not ScriptOnly).
    bool sceneSettable() const noexcept { return assign != nullptr; }
};

struct EnumValueInfo {
    std::string name;
    std::int64_t value = 0;
    std::string doc;
};

// One script-visible class. Built by ClassBuilder, completed by ClassRegistry::finalize() (base resolved,
// inherited members collected), read-only afterwards.
class ClassInfo {
public:
    // Hooks the builder installs; the binding and the scene-field setter use them.
    struct Hooks {
        void (*destroy)(void* value) = nullptr;                         // destructor of a Lua-owned value
        void (*copy)(void* destination, const void* source) = nullptr;  // copy-construct into raw storage
        void (*construct)(void* destination) = nullptr;                 // default-construct into raw storage
        void* (*toBase)(void* self) = nullptr;                          // this class's pointer -> base's pointer
        void* (*fromObject)(Object* object) = nullptr;                  // engine object -> this class's pointer
        bool isEvent = false;                                           // a ScriptEvent class
        detail::ScriptEventBase* (*asEvent)(void* value) = nullptr;      // event classes: the event part
        // Handle classes: told when a Lua-owned box starts (true) and stops (false) holding the value, so what
        // it refers to can stay readable while scripts hold it.
        void (*scriptHold)(void* value, bool held) = nullptr;
    };

    const std::string& name() const noexcept { return name_; }          // "ItemSelectEvent_int"
    const std::string& module() const noexcept { return module_; }      // "quarn", "CurveScrollRect" or "" (global)
    const std::string& fullName() const noexcept { return fullName_; }  // "CurveScrollRect.ItemSelectEvent_int"
    const std::string& doc() const noexcept { return doc_; }
    ClassKind kind() const noexcept { return kind_; }
    // Placed and set up by scene files only: not bound into Lua, left out of the API reference and of
    // summary(); objects of it reach scripts as their nearest script-visible base.
    bool sceneOnly() const noexcept { return sceneOnly_; }
    const ClassRegistry& registry() const noexcept { return *registry_; }
    // Position in the registry (0-based, registration order).
    int index() const noexcept { return index_; }

    // The base as registered; null for roots. Valid after finalize().
    const ClassInfo* base() const noexcept { return base_; }
    bool isA(const ClassInfo* other) const noexcept {
        for (const ClassInfo* c = this; c; c = c->base_) {
            if (c == other) return true;
        }
        return false;
    }

    // The C++ type's slot, or -1 for a static class without a C++ type.
    int slot() const noexcept { return slot_; }
    // For engine object classes: their runtime type; null for everything else.
    const TypeInfo* objectType() const noexcept { return objectType_; }
    bool isObjectClass() const noexcept { return objectType_ != nullptr; }
    // Scripts can call New.
    bool constructible() const noexcept { return constructor_ != nullptr; }
    const MethodInfo* constructor() const noexcept { return constructor_; }

    // Members declared by this class itself, in registration order (the constructor and metamethods included).
    const std::deque<MethodInfo>& methods() const noexcept { return methods_; }
    const std::deque<FieldInfo>& fields() const noexcept { return fields_; }
    const std::vector<EnumValueInfo>& enumValues() const noexcept { return enumValues_; }

    // Lookups that include inherited members (a derived member hides a base one of the same name).
    // Valid after finalize().
    const MethodInfo* findMethod(std::string_view name) const noexcept;
    const FieldInfo* findField(std::string_view name) const noexcept;
    // Every method / field visible on this class, inherited ones included (base first, hidden ones left out).
    const std::vector<const MethodInfo*>& allMethods() const noexcept { return allMethods_; }
    const std::vector<const FieldInfo*>& allFields() const noexcept { return allFields_; }
    const EnumValueInfo* findEnumValue(std::int64_t value) const noexcept;
    const EnumValueInfo* findEnumValue(std::string_view name) const noexcept;

    // Size of an instance held in Lua-owned storage (value classes, events); 0 for the others.
    std::size_t valueSize() const noexcept { return valueSize_; }
    const Hooks& hooks() const noexcept { return hooks_; }

private:
    friend class ClassRegistry;
    friend struct detail::ClassEditor;

    std::string name_;
    std::string module_;
    std::string fullName_;
    std::string doc_;
    std::string baseName_;  // base by script name, when given that way
    int baseSlot_ = -1;     // base by C++ type, when given that way
    ClassKind kind_ = ClassKind::Plain;
    bool sceneOnly_ = false;
    int slot_ = -1;
    int index_ = -1;
    const TypeInfo* objectType_ = nullptr;
    const ClassInfo* base_ = nullptr;
    const ClassRegistry* registry_ = nullptr;
    const MethodInfo* constructor_ = nullptr;
    std::size_t valueSize_ = 0;
    Hooks hooks_;
    std::deque<MethodInfo> methods_;
    std::deque<FieldInfo> fields_;
    std::vector<EnumValueInfo> enumValues_;
    std::vector<const MethodInfo*> allMethods_;
    std::vector<const FieldInfo*> allFields_;
    std::unordered_map<std::string_view, const MethodInfo*> methodIndex_;
    std::unordered_map<std::string_view, const FieldInfo*> fieldIndex_;
};

}  // namespace quarn::rt
