#pragma once
// How C++ values cross into Lua and back. Marshal<T> (T without reference or cv) knows, for one C++ type:
//   Stored                 what reading an argument produces; it lives for the duration of the call
//   read(L, core, idx)     checks and converts the Lua value at idx; throws ArgumentError (never a Lua error)
//   use(stored)            the value handed to the C++ parameter (T, T& or const T&)
//   push(L, core, value)   pushes the value
//   assign(dst, stored)    writes a field from a script (events share their listener list instead of copying)
//   desc()                 the TypeDesc used by documentation and messages
//
// Rules scripts see:
//   numbers -> integers     truncate toward zero (3.9 -> 3, -3.9 -> -3); out of range saturates to the type's
//                           limits (1e10 -> 2147483647, -1e10 -> -2147483648, +-inf likewise); NaN -> 0
//   bool                    a boolean is required (nil is not false here: a typed parameter wants a value)
//   strings                 strings, and numbers (converted as Lua's tostring does)
//   engine objects          a userdata per live object, holding its ObjectId; the same object always comes back
//                           as the same userdata (rawequal holds). T* / Ref<T> accept nil, and read a destroyed
//                           object as nil; T& requires a live object
//   value classes           (Vector3, Color, PointerEvent as data ...) copied into Lua-owned userdata
//   std::vector<T>          a Lua sequence table, 1-based, copied both ways
//   std::optional<T>        nil or absent -> empty
// Keep these templates lean: everything that does not depend on T lives in ScriptMarshal.cpp.
#include <lua.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/core/Ref.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/LuaFunction.h"
#include "runtime/script/ScriptCallback.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/script/ScriptTableRef.h"

namespace quarn::rt {

namespace detail {

struct BindingCore;
class ScriptEventBase;

// --- the userdata the binding makes ----------------------------------------------------------------------------

constexpr std::uint32_t kBoxMagic = 0x42524e51u;
enum class BoxStorage : std::uint8_t { Object = 1, Value = 2 };

// Head of every userdata the binding creates. Engine objects: only the handle (never a pointer). Values: the
// C++ value follows the head (8-byte aligned).
struct alignas(8) BoxHeader {
    std::uint32_t magic;
    BoxStorage storage;
    const ClassInfo* cls;  // the registered class of the value (for objects: of its runtime type)
    ObjectId id;           // Object storage only
};
static_assert(sizeof(BoxHeader) == 24);
constexpr std::size_t kMaxValueAlign = 8;

inline void* boxPayload(BoxHeader* b) noexcept { return reinterpret_cast<unsigned char*>(b) + sizeof(BoxHeader); }

// The binding's userdata at idx, or null when the value is anything else.
// (Two API calls: lua_touserdata is non-null only for userdata, and lua_objlen is 0 for light userdata.)
inline BoxHeader* toBox(lua_State* L, int idx) noexcept {
    auto* b = static_cast<BoxHeader*>(lua_touserdata(L, idx));
    if (!b || lua_objlen(L, idx) < sizeof(BoxHeader)) return nullptr;
    return b->magic == kBoxMagic ? b : nullptr;
}
// The box at idx when the value reached the call through one of the binding's own metatables (the instance
// __index / __newindex functions and what they call): such a value is one of the binding's userdata, so its size
// needs no check. Scripts cannot take those functions out of a metatable without the debug library, and a script
// with the debug library can already rewrite any closure's upvalues, so the check would guard nothing there.
inline BoxHeader* toMetatableBox(lua_State* L, int idx) noexcept {
    auto* b = static_cast<BoxHeader*>(lua_touserdata(L, idx));
    return b && b->magic == kBoxMagic ? b : nullptr;
}

// --- errors inside bound functions -----------------------------------------------------------------------------

// Thrown by argument checks; the boundary (protect) turns it into the usual Lua "bad argument" message.
class ArgumentError : public std::exception {
public:
    ArgumentError(int index, const TypeDesc* expected, std::string problem = {})
        : index(index), expected(expected), problem(std::move(problem)) {}
    const char* what() const noexcept override { return "bad argument"; }
    int index;                 // stack index of the argument
    const TypeDesc* expected;  // what was wanted (null when `problem` says it all)
    std::string problem;       // replaces "<expected> expected, got <actual>" when set
};
[[noreturn]] void throwArgumentError(int index, const TypeDesc& expected);
[[noreturn]] void throwArgumentProblem(int index, std::string problem);
[[noreturn]] void throwBadSelf(lua_State* L, int idx, const ClassInfo* expected);
[[noreturn]] void throwTooManyArguments(lua_State* L, int expected);

// The body of a bound function: the member it implements (named in error messages) and the state's core.
using BoundBody = int (*)(lua_State* L, const MemberInfo& info, BindingCore* core);

// What every bound call reads and writes of its state's core, apart from it so that the call's fast path can be
// inlined into each bound function (BindingCore derives from it).
struct CallState {
    // List tables linked to fields (BindingCore::linkList) at the last flush, and whether a flush is running.
    std::size_t linkedCount = 0;
    bool flushing = false;
    // Fast calls (FastPath.h) running now: the FFI calls them from compiled code, which must not be re-entered.
    int fastCalls = 0;
    // Fast calls that did their member's work (the others went on to the C API path).
    std::uint64_t fastCallsDone = 0;
};
// Throws EngineError while a fast call runs: engine code calls this before it calls into Lua.
void refuseInsideFastCall(const CallState& calls);

// The one upvalue of a bound closure: the member it implements and the state's core (one record per member and
// state, owned by the core), so that a call reads a single upvalue.
struct BoundMember {
    const MemberInfo* info;
    BindingCore* core;
    CallState* calls;  // the same core
};

// Out of line: writes changed list tables back (BindingCore::flushLists); pushes the error message for the
// exception being handled (rethrowing a foreign one, such as a Lua error unwinding through C++).
void flushListsBeforeCall(lua_State* L, BindingCore* core);
void pushCurrentException(lua_State* L, const MemberInfo& info);

// Runs a bound function's body; converts every C++ exception into a Lua error raised after the C++ frames are
// gone (lua_error unwinds without running destructors on some targets).
inline int protectCall(lua_State* L, const MemberInfo& info, BindingCore* core, CallState* calls, BoundBody body) {
    // A list table a script changed reaches its field before any bound member runs (and may read it).
    if (calls->linkedCount != 0 && !calls->flushing) flushListsBeforeCall(L, core);
    int results = 0;
    bool failed = false;
    try {
        results = body(L, info, core);
    } catch (...) {
        pushCurrentException(L, info);
        failed = true;
    }
    // Every C++ object of this frame and of the body is gone here.
    if (failed) return lua_error(L);
    return results;
}

inline const BoundMember* boundMember(lua_State* L) noexcept {
    return static_cast<const BoundMember*>(lua_touserdata(L, lua_upvalueindex(1)));
}
// Inside a bound closure: the state's core.
inline BindingCore* boundCore(lua_State* L) noexcept { return boundMember(L)->core; }
// The entry of a bound closure.
inline int protect(lua_State* L, BoundBody body) {
    const BoundMember* m = boundMember(L);
    return protectCall(L, *m->info, m->core, m->calls, body);
}

// --- self ------------------------------------------------------------------------------------------------------

// The live engine object at idx whose class is `owner` or derived; throws (destroyed / wrong type) otherwise.
// `Reached` is toBox, or toMetatableBox for the members only the class's metatable calls.
template <BoxHeader* (*Reached)(lua_State*, int) noexcept = toBox>
inline Object* selfObject(lua_State* L, int idx, const ClassInfo* owner) {
    BoxHeader* b = Reached(L, idx);
    if (b && b->storage == BoxStorage::Object && b->cls->isA(owner)) {
        if (Object* o = ObjectTable::resolve(b->id)) return o;
    }
    throwBadSelf(L, idx, owner);
}
// Converts a value's pointer along its class chain up to `target`; null when it is not a `target`.
void* castValue(BoxHeader* box, const ClassInfo* target) noexcept;
// The Lua-owned value at idx as a pointer to `owner` (or derived, adjusted); throws otherwise.
template <BoxHeader* (*Reached)(lua_State*, int) noexcept = toBox>
inline void* selfValue(lua_State* L, int idx, const ClassInfo* owner) {
    BoxHeader* b = Reached(L, idx);
    if (b && b->storage == BoxStorage::Value) {
        if (b->cls == owner) return boxPayload(b);
        if (void* p = castValue(b, owner)) return p;
    }
    throwBadSelf(L, idx, owner);
}

// --- non-template helpers ---------------------------------------------------------------------------------------

// Pushes the object's one userdata (creating it on first use), or nil for null / destroyed objects.
void pushObject(lua_State* L, BindingCore* core, Object* object);
// Links the table at tableIdx to the writable list field `field` of the box at ownerIdx: what scripts change in
// the table (entries added, removed or replaced, fields of value entries set) reaches the field before the next
// bound call and when the script call ends (BindingCore::flushLists).
void linkList(lua_State* L, BindingCore* core, int ownerIdx, const FieldInfo& field, int tableIdx);
// The object at idx: null for nil / none / destroyed; throws ArgumentError for anything else that is not an
// engine object of `type` (or derived).
Object* readObject(lua_State* L, int idx, const TypeInfo& type, const TypeDesc& desc, bool allowNil);
// Allocates a value userdata for the class of `slot` and returns the storage for the C++ value; the caller
// constructs the value there and then calls finishValueBox (so a throwing constructor leaves no half box).
void* newValueBox(lua_State* L, BindingCore* core, int slot, std::size_t size);
void finishValueBox(lua_State* L, BindingCore* core, int slot);
// The value of class `slot` (or derived) at idx, adjusted to that class; throws ArgumentError otherwise.
void* readValue(lua_State* L, int idx, int slot, const TypeDesc& desc);
void pushEnum(lua_State* L, BindingCore* core, int slot, std::int64_t value);
// An enumeration value at idx: the value, a number, or the value's name as a string ("Filled").
std::int64_t readEnum(lua_State* L, BindingCore* core, int idx, int slot, const TypeDesc& desc);
const ClassInfo* readClass(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc);
void pushClass(lua_State* L, BindingCore* core, const ClassInfo* cls);
double readNumber(lua_State* L, int idx, const TypeDesc& desc);
std::string_view readString(lua_State* L, int idx, const TypeDesc& desc);
bool readBoolean(lua_State* L, int idx, const TypeDesc& desc);
// Checks that idx holds a table and returns its length (#).
int readTableLength(lua_State* L, int idx, const TypeDesc& desc);
[[noreturn]] void rethrowElementError(const ArgumentError& e, int tableIndex, int element);
// A reference to the function at idx; nil gives an empty reference. Throws ArgumentError for other values.
LuaFunction readFunction(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc);
// A table (or nil) at idx held by reference; throws ArgumentError for other values.
ScriptTableRef readTable(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc);
// Pushes the held table, or nil.
void pushTable(lua_State* L, const ScriptTableRef& table);
// The event at idx (an event userdata whose class is `slot` or derived), adjusted to that class.
void* readEvent(lua_State* L, int idx, int slot, const TypeDesc& desc);
// Pushes a new userdata of the class of `slot` (or, when that is not registered, of `fallbackSlot`) sharing
// the event's listener list.
void pushEvent(lua_State* L, BindingCore* core, int slot, int fallbackSlot, const ScriptEventBase& event);
// Names the event an instance property just pushed after the property ("Button.onClick"), unless it has a name,
// for errors about the event.
void nameFieldEvent(lua_State* L, const MemberInfo& field);

// Saturating, truncating conversion of a Lua number to an integer type (no undefined behaviour).
template <class I>
I numberToInteger(double n) noexcept {
    static_assert(std::is_integral_v<I>);
    if (std::isnan(n)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
    if (n <= lo) return std::numeric_limits<I>::min();
    if (n >= hi) return std::numeric_limits<I>::max();  // hi may round up (int64): >= keeps the cast in range
    return static_cast<I>(n);                           // truncates toward zero
}

// Lua number -> float without undefined behaviour: values beyond the type's range become infinities.
template <class F>
F numberToFloat(double n) noexcept {
    if constexpr (std::is_same_v<F, double> || std::is_same_v<F, long double>) {
        return static_cast<F>(n);
    } else {
        constexpr double hi = static_cast<double>(std::numeric_limits<F>::max());
        if (n > hi) return std::numeric_limits<F>::infinity();
        if (n < -hi) return -std::numeric_limits<F>::infinity();
        return static_cast<F>(n);  // NaN stays NaN
    }
}

// --- type classification ---------------------------------------------------------------------------------------

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
struct IsSpecialClass : std::false_type {};
template <>
struct IsSpecialClass<std::string> : std::true_type {};
template <>
struct IsSpecialClass<std::string_view> : std::true_type {};
template <class T>
struct IsSpecialClass<Ref<T>> : std::true_type {};
template <class T>
struct IsSpecialClass<std::optional<T>> : std::true_type {};
template <class T, class A>
struct IsSpecialClass<std::vector<T, A>> : std::true_type {};
template <>
struct IsSpecialClass<LuaFunction> : std::true_type {};
template <>
struct IsSpecialClass<ScriptTableRef> : std::true_type {};
template <class... A>
struct IsSpecialClass<ScriptCallback<A...>> : std::true_type {};

template <class T>
constexpr bool isEventClass() {
    if constexpr (std::is_class_v<T>) return std::is_base_of_v<ScriptEventBase, T>;
    return false;
}
template <class T>
constexpr bool isObjectClass() {
    if constexpr (std::is_class_v<T>) return std::is_base_of_v<Object, T>;
    return false;
}
// A registered class that is not an engine object: copied into Lua-owned storage.
template <class T>
constexpr bool isValueClass() {
    if constexpr (std::is_class_v<T> && !IsSpecialClass<T>::value) return !isObjectClass<T>() && !isEventClass<T>();
    return false;
}

template <class T, class Enable = void>
struct Marshal;

template <ValueKind K>
inline const TypeDesc& simpleDesc() {
    static const TypeDesc d{K};
    return d;
}
template <class T, ValueKind K>
inline const TypeDesc& classDesc() {
    static const TypeDesc d{K, false, typeSlot<T>()};
    return d;
}
template <class T, ValueKind K>
inline const TypeDesc& optionalClassDesc() {
    static const TypeDesc d{K, true, typeSlot<T>()};
    return d;
}

// Default field assignment: copy.
struct AssignByCopy {
    template <class D, class V>
    static void assign(D& dst, V&& v) {
        dst = std::forward<V>(v);
    }
};

// --- scalars ---------------------------------------------------------------------------------------------------

template <>
struct Marshal<bool> {
    using Stored = bool;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::Boolean>(); }
    static bool read(lua_State* L, BindingCore*, int idx) { return readBoolean(L, idx, desc()); }
    static bool& use(bool& s) { return s; }
    static void push(lua_State* L, BindingCore*, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static void assign(bool& d, bool s) { d = s; }
};

template <class I>
struct Marshal<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    using Stored = I;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::Integer>(); }
    static I read(lua_State* L, BindingCore*, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) throwArgumentError(idx, desc());
        return numberToInteger<I>(lua_tonumber(L, idx));
    }
    static I& use(I& s) { return s; }
    static void push(lua_State* L, BindingCore*, I v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static void assign(I& d, I s) { d = s; }
};

template <class F>
struct Marshal<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    using Stored = F;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::Number>(); }
    static F read(lua_State* L, BindingCore*, int idx) {
        if (lua_type(L, idx) == LUA_TNUMBER) return numberToFloat<F>(lua_tonumber(L, idx));
        return numberToFloat<F>(readNumber(L, idx, desc()));  // throws
    }
    static F& use(F& s) { return s; }
    static void push(lua_State* L, BindingCore*, F v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static void assign(F& d, F s) { d = s; }
};

template <>
struct Marshal<std::string> {
    using Stored = std::string;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::String>(); }
    static std::string read(lua_State* L, BindingCore*, int idx) { return std::string(readString(L, idx, desc())); }
    static std::string& use(std::string& s) { return s; }
    static void push(lua_State* L, BindingCore*, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static void assign(std::string& d, std::string& s) { d = std::move(s); }
};

// A view into the Lua string; valid while the call runs (the argument stays on the stack).
template <>
struct Marshal<std::string_view> {
    using Stored = std::string_view;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::String>(); }
    static std::string_view read(lua_State* L, BindingCore*, int idx) { return readString(L, idx, desc()); }
    static std::string_view& use(std::string_view& s) { return s; }
    static void push(lua_State* L, BindingCore*, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Marshal<const char*> {
    using Stored = const char*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::String>(); }
    static const char* read(lua_State* L, BindingCore*, int idx) { return readString(L, idx, desc()).data(); }
    static const char*& use(const char*& s) { return s; }
    static void push(lua_State* L, BindingCore*, const char* v) {
        if (v) {
            lua_pushstring(L, v);
        } else {
            lua_pushnil(L);
        }
    }
};

// The calling thread, for functions that need the raw state (tracebacks, raw pushes); takes no argument.
template <>
struct Marshal<lua_State*> {
    using Stored = lua_State*;
    static constexpr int luaArgs = 0;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::State>(); }
    static lua_State* read(lua_State* L, BindingCore*, int) { return L; }
    static lua_State*& use(lua_State*& s) { return s; }
};

// A class table (or a class's full script name): GetComponent(quarn.QuarnBehaviour).
template <>
struct Marshal<const ClassInfo*> {
    using Stored = const ClassInfo*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::ClassRef>(); }
    static const ClassInfo* read(lua_State* L, BindingCore* core, int idx) { return readClass(L, core, idx, desc()); }
    static const ClassInfo*& use(const ClassInfo*& s) { return s; }
    static void push(lua_State* L, BindingCore* core, const ClassInfo* v) { pushClass(L, core, v); }
};

// --- enumerations ----------------------------------------------------------------------------------------------

template <class E>
struct Marshal<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Stored = E;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return classDesc<E, ValueKind::Enum>(); }
    static E read(lua_State* L, BindingCore* core, int idx) {
        return static_cast<E>(readEnum(L, core, idx, typeSlot<E>(), desc()));
    }
    static E& use(E& s) { return s; }
    static void push(lua_State* L, BindingCore* core, E v) {
        pushEnum(L, core, typeSlot<E>(), static_cast<std::int64_t>(v));
    }
    static void assign(E& d, E s) { d = s; }
};

// --- engine objects --------------------------------------------------------------------------------------------

// T& parameters (and pushes of T&): a live object is required.
template <class T>
struct Marshal<T, std::enable_if_t<isObjectClass<T>()>> {
    using Stored = T*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return classDesc<T, ValueKind::Object>(); }
    static T* read(lua_State* L, BindingCore*, int idx) {
        Object* o = readObject(L, idx, T::staticType(), desc(), false);
        return static_cast<T*>(o);
    }
    static T& use(T* s) { return *s; }
    static void push(lua_State* L, BindingCore* core, const T& v) { pushObject(L, core, const_cast<T*>(&v)); }
};

template <class T>
struct Marshal<T*, std::enable_if_t<isObjectClass<std::remove_const_t<T>>()>> {
    using U = std::remove_const_t<T>;
    using Stored = T*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return optionalClassDesc<U, ValueKind::Object>(); }
    static T* read(lua_State* L, BindingCore*, int idx) {
        return static_cast<T*>(readObject(L, idx, U::staticType(), desc(), true));
    }
    static T*& use(T*& s) { return s; }
    static void push(lua_State* L, BindingCore* core, T* v) { pushObject(L, core, const_cast<U*>(v)); }
    static void assign(T*& d, T* s) { d = s; }
};

template <class T>
struct Marshal<Ref<T>> {
    using Stored = Ref<T>;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return optionalClassDesc<T, ValueKind::Object>(); }
    static Ref<T> read(lua_State* L, BindingCore*, int idx) {
        return Ref<T>(static_cast<T*>(readObject(L, idx, T::staticType(), desc(), true)));
    }
    static Ref<T>& use(Ref<T>& s) { return s; }
    static void push(lua_State* L, BindingCore* core, const Ref<T>& v) { pushObject(L, core, v.get()); }
    static void assign(Ref<T>& d, Ref<T>& s) { d = s; }
};

// --- value classes ---------------------------------------------------------------------------------------------

template <class T>
struct Marshal<T, std::enable_if_t<isValueClass<T>()>> {
    static_assert(alignof(T) <= kMaxValueAlign, "value classes held by Lua must not need more than 8-byte alignment");
    using Stored = T*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return classDesc<T, ValueKind::Value>(); }
    static T* read(lua_State* L, BindingCore*, int idx) {
        return static_cast<T*>(readValue(L, idx, typeSlot<T>(), desc()));
    }
    static T& use(T* s) { return *s; }
    static void push(lua_State* L, BindingCore* core, const T& v) {
        void* p = newValueBox(L, core, typeSlot<T>(), sizeof(T));
        new (p) T(v);
        finishValueBox(L, core, typeSlot<T>());
    }
    static void pushMoved(lua_State* L, BindingCore* core, T&& v) {
        void* p = newValueBox(L, core, typeSlot<T>(), sizeof(T));
        new (p) T(std::move(v));
        finishValueBox(L, core, typeSlot<T>());
    }
    static void assign(T& d, T* s) { d = *s; }
};

template <class T>
struct Marshal<T*, std::enable_if_t<isValueClass<std::remove_const_t<T>>()>> {
    using U = std::remove_const_t<T>;
    using Stored = T*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return optionalClassDesc<U, ValueKind::Value>(); }
    static T* read(lua_State* L, BindingCore*, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        return static_cast<T*>(readValue(L, idx, typeSlot<U>(), desc()));
    }
    static T*& use(T*& s) { return s; }
    // A pointer to a value crosses as a copy of the value (Lua must not keep pointers into C++ memory).
    static void push(lua_State* L, BindingCore* core, T* v) {
        if (v) {
            Marshal<U>::push(L, core, *v);
        } else {
            lua_pushnil(L);
        }
    }
};

// --- containers ------------------------------------------------------------------------------------------------

template <class T>
struct Marshal<std::optional<T>> {
    using Inner = Marshal<T>;
    using Stored = std::optional<T>;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const TypeDesc d = [] {
            TypeDesc t = Inner::desc();
            t.optional = true;
            t.element = &Inner::desc();
            return t;
        }();
        return d;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        auto s = Inner::read(L, core, idx);
        return Stored(std::in_place, Inner::use(s));
    }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore* core, const std::optional<T>& v) {
        if (v) {
            Inner::push(L, core, *v);
        } else {
            lua_pushnil(L);
        }
    }
    static void assign(std::optional<T>& d, Stored& s) { d = std::move(s); }
};

// Lists cross as Lua sequence tables (1-based, so # and ipairs work), copied in both directions.
template <class T, class A>
struct Marshal<std::vector<T, A>> {
    using Inner = Marshal<T>;
    using Stored = std::vector<T, A>;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const TypeDesc d{ValueKind::List, false, -1, &Inner::desc()};
        return d;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) {
        int n = readTableLength(L, idx, desc());
        Stored out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            int top = lua_gettop(L);
            try {
                auto s = Inner::read(L, core, top);
                out.push_back(Inner::use(s));
            } catch (const ArgumentError& e) {
                lua_settop(L, top - 1);
                rethrowElementError(e, idx, i);
            }
            lua_settop(L, top - 1);
        }
        return out;
    }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore* core, const Stored& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int i = 0;
        for (const auto& e : v) {
            Inner::push(L, core, e);
            lua_rawseti(L, -2, ++i);
        }
    }
    static void assign(Stored& d, Stored& s) { d = std::move(s); }
};

// --- functions, callbacks, events ------------------------------------------------------------------------------

template <>
struct Marshal<LuaFunction> {
    using Stored = LuaFunction;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return simpleDesc<ValueKind::Function>(); }
    static LuaFunction read(lua_State* L, BindingCore* core, int idx) { return readFunction(L, core, idx, desc()); }
    static LuaFunction& use(LuaFunction& s) { return s; }
    static void push(lua_State* L, BindingCore*, const LuaFunction& v) { v.push(L); }
    static void assign(LuaFunction& d, LuaFunction& s) { d = std::move(s); }
};

// Scripts see a table (or nil) that is shared, not copied.
template <>
struct Marshal<ScriptTableRef> {
    using Stored = ScriptTableRef;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const TypeDesc d{ValueKind::List, true, -1, nullptr, nullptr, 0, "table"};
        return d;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) { return readTable(L, core, idx, desc()); }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore*, const Stored& v) { pushTable(L, v); }
    static void assign(Stored& d, Stored& s) { d = std::move(s); }
};

// Pushes the arguments of a call stored as references (ArgRefs<A...>).
template <class... A>
struct ArgPusher {
    template <std::size_t... I>
    static void pushAll([[maybe_unused]] lua_State* L, [[maybe_unused]] BindingCore* core,
                        [[maybe_unused]] const detail::ArgRefs<A...>& t, std::index_sequence<I...>) {
        (Marshal<Bare<A>>::push(L, core, std::get<I>(t)), ...);
    }
    static void push(lua_State* L, BindingCore* core, const void* args) {
        pushAll(L, core, *static_cast<const detail::ArgRefs<A...>*>(args), std::index_sequence_for<A...>{});
    }
};

template <class... A>
struct Marshal<ScriptCallback<A...>> {
    using Stored = ScriptCallback<A...>;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() {
        static const std::array<const TypeDesc*, sizeof...(A) + 1> args{&Marshal<Bare<A>>::desc()..., nullptr};
        static const TypeDesc d{ValueKind::Callback, true, -1, nullptr, args.data(), int(sizeof...(A))};
        return d;
    }
    static Stored read(lua_State* L, BindingCore* core, int idx) {
        LuaFunction fn = readFunction(L, core, idx, desc());
        if (!fn.valid()) return Stored();
        return Stored(LuaDelegate(std::move(fn), &ArgPusher<A...>::push, int(sizeof...(A))));
    }
    static Stored& use(Stored& s) { return s; }
    static void push(lua_State* L, BindingCore*, const Stored& v) {
        if (const LuaFunction* f = v.luaFunction()) {
            f->push(L);
        } else {
            lua_pushnil(L);
        }
    }
    static void assign(Stored& d, Stored& s) { d = std::move(s); }
};

template <class E>
inline const TypeDesc& eventDesc() {
    static const TypeDesc d{ValueKind::Event, false, typeSlot<E>()};
    return d;
}

// Events: the userdata holds a handle that shares the event's listener list, so listeners a script adds reach
// the widget's event. Assigning an event to an event field shares it too.
template <class E>
struct Marshal<E, std::enable_if_t<isEventClass<E>()>> {
    using Stored = E*;
    static constexpr int luaArgs = 1;
    static const TypeDesc& desc() { return eventDesc<E>(); }
    static E* read(lua_State* L, BindingCore*, int idx) {
        return static_cast<E*>(readEvent(L, idx, typeSlot<E>(), desc()));
    }
    static E& use(E* s) { return *s; }
    static void push(lua_State* L, BindingCore* core, const E& v) {
        pushEvent(L, core, typeSlot<E>(), typeSlot<typename E::Signature>(), v);
    }
    static void assign(E& d, E* s) { d.shareFrom(*s); }
};

// --- calls -----------------------------------------------------------------------------------------------------

template <class... A>
struct ArgList {
    static constexpr int count = (0 + ... + Marshal<Bare<A>>::luaArgs);
    // Lua stack offsets of each parameter relative to the first one.
    static constexpr std::array<int, sizeof...(A) + 1> offsets = [] {
        std::array<int, sizeof...(A) + 1> o{};
        int k = 0, i = 0;
        ((o[i++] = k, k += Marshal<Bare<A>>::luaArgs), ...);
        o[sizeof...(A)] = k;
        return o;
    }();
    using Tuple = std::tuple<typename Marshal<Bare<A>>::Stored...>;

    template <std::size_t... I>
    static Tuple readImpl([[maybe_unused]] lua_State* L, [[maybe_unused]] BindingCore* core,
                          [[maybe_unused]] int first, std::index_sequence<I...>) {
        // Braced initialisation evaluates left to right, so argument errors name the first bad argument.
        return Tuple{Marshal<Bare<A>>::read(L, core, first + offsets[I])...};
    }
    static Tuple read(lua_State* L, BindingCore* core, int first) {
        if (lua_gettop(L) > first - 1 + count) throwTooManyArguments(L, first - 1 + count);
        return readImpl(L, core, first, std::index_sequence_for<A...>{});
    }
    static void describe(std::vector<const TypeDesc*>& out) {
        (void)out;
        ((Marshal<Bare<A>>::luaArgs ? out.push_back(&Marshal<Bare<A>>::desc()) : void()), ...);
    }
};

// Pushes a call's result; returns the number of Lua values.
template <class R, class Call>
inline int pushResult(lua_State* L, BindingCore* core, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        decltype(auto) r = call();
        Marshal<Bare<R>>::push(L, core, r);
        return 1;
    }
}

template <class R>
inline const TypeDesc* resultDesc() {
    if constexpr (std::is_void_v<R>) {
        return &simpleDesc<ValueKind::Void>();
    } else {
        return &Marshal<Bare<R>>::desc();
    }
}

}  // namespace detail
// A typed callback that calls a Lua function C++ already holds (an empty reference gives an empty callback).
template <class... A>
ScriptCallback<A...> scriptCallbackFrom(LuaFunction fn) {
    if (!fn.valid()) return ScriptCallback<A...>();
    return ScriptCallback<A...>(detail::LuaDelegate(std::move(fn), &detail::ArgPusher<A...>::push, int(sizeof...(A))));
}

}  // namespace quarn::rt
