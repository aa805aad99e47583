/*
 * Moves values between the Lua stack and C++ and turns C++ exceptions into Lua error messages.
 * Bound values travel as userdata with a BoxHeader: an Object box holds just an id that is
 * resolved on each read, while a Value box carries the value itself behind the header. The read
 * functions check a stack slot and throw on a mismatch; the push functions leave one value on top.
 * Errors thrown here carry only an index or a class, and pushCurrentException() later builds the
 * text from them and the member, while the arguments are still on the stack.
 */
#include "runtime/script/ScriptMarshal.h"

#include <cxxabi.h>

#include <cstring>
#include <string>

#include "runtime/core/Errors.h"
#include "runtime/script/BindingCore.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"

namespace quarn::rt::detail {

namespace {

// Self is an object of the right class that has been destroyed.
struct DestroyedSelf {
    const ClassInfo* cls;
    ObjectId id;
};

// The expected count includes self for a method; pushTooManyMessage() takes it off again for a
// call with a colon.
struct TooManyArguments {
    int expected;
};

std::string className(const ClassInfo* c) { return c ? c->fullName() : std::string("?"); }

// The script-facing name of the value at idx: "nil", "no value", "number", or a bound class's name.
std::string actualTypeName(lua_State* L, int idx) {
    if (idx != 0 && lua_type(L, idx) == LUA_TNONE) return "no value";
    if (BoxHeader* b = toBox(L, idx)) return b->cls ? b->cls->fullName() : std::string("userdata");
    return luaL_typename(L, idx);
}

// Names a type as a script would see it, so a list is a "table". Class names are looked up by slot
// in the registry of the member's owner; without a member or owner the answer is just "object".
std::string expectedName(const TypeDesc* d, const MemberInfo* m) {
    if (!d) return "value";
    switch (d->kind) {
        case ValueKind::Boolean: return "boolean";
        case ValueKind::Integer:
        case ValueKind::Number: return "number";
        case ValueKind::String: return "string";
        case ValueKind::Callback:
        case ValueKind::Function: return "function";
        case ValueKind::List: return "table";
        case ValueKind::ClassRef: return "class";
        case ValueKind::Object:
        case ValueKind::Value:
        case ValueKind::Enum:
        case ValueKind::Event: {
            const ClassInfo* c = (m && m->owner) ? m->owner->registry().findBySlot(d->slot) : nullptr;
            return c ? c->fullName() : std::string("object");
        }
        default: return "value";
    }
}

// True when the running function was called with a colon, as in obj:Move(1). Written as
// obj.Move(obj, 1), self is an ordinary first argument and the numbers in messages must not be
// shifted.
bool calledAsMethod(lua_State* L) {
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar)) return false;
    if (!lua_getinfo(L, "n", &ar)) return false;
    return ar.namewhat && std::strcmp(ar.namewhat, "method") == 0;
}

void pushWithWhere(lua_State* L, const std::string& message) {
    // Level 1 is the function that called the running one, so the message starts with the script's
    // own position where Lua knows it.
    luaL_where(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
}

std::string memberLabel(const MemberInfo* m) {
    if (!m) return "?";
    if (!m->owner) return m->name;
    return m->owner->fullName() + "." + m->name;
}

void pushArgumentMessage(lua_State* L, const MemberInfo* m, const ArgumentError& e) {
    std::string detail =
        !e.problem.empty() ? e.problem : expectedName(e.expected, m) + " expected, got " + actualTypeName(L, e.index);
    std::string message;
    // Assigning a field has no argument number worth showing, so the message names the field and
    // its class instead.
    if (m && (m->kind == MemberKind::Field || m->kind == MemberKind::StaticField)) {
        message = "bad value for '" + m->name + "' of " + className(m->owner) + " (" + detail + ")";
    } else {
        int narg = e.index;
        const bool method = m && m->kind == MemberKind::Method && calledAsMethod(L);
        // Self sits at index 1, so in a colon call the bad value at index 3 is the script's
        // argument #2, and index 1 becomes 0, which is reported as a bad self.
        if (method) --narg;
        const std::string name = m ? m->name : std::string("?");
        if (method && narg == 0) {
            message = "calling '" + name + "' on bad self (" + detail + ")";
        } else {
            message = "bad argument #" + std::to_string(narg) + " to '" + name + "' (" + detail + ")";
        }
    }
    pushWithWhere(L, message);
}

void pushMemberMessage(lua_State* L, const MemberInfo* m, const char* what) {
    const std::string label = memberLabel(m);
    // A message that names the member itself ("UITweenSequence.Play on '/Panel': ...") needs no second label.
    if (std::strncmp(what, label.c_str(), label.size()) == 0 && (what[label.size()] == ' ' || what[label.size()] == ':')) {
        // The character after the label must end the name: with the label "Button.on", a text
        // starting "Button.onClick:" does not count as labelled. Reading that character stays in
        // bounds because the whole label has matched before it.
        pushWithWhere(L, what);
        return;
    }
    pushWithWhere(L, label + ": " + what);
}

void pushDestroyedMessage(lua_State* L, const MemberInfo* m, const DestroyedSelf& e) {
    // Uses the class of the dead object, not the member's owner, so an inherited method called on
    // a destroyed Button is reported under Button.
    pushWithWhere(L, e.cls->fullName() + "." + (m ? m->name : std::string("?")) + ": " +
                         destroyedObjectText(e.cls->name(), e.id));
}

void pushTooManyMessage(lua_State* L, const MemberInfo* m, const TooManyArguments& e) {
    int got = lua_gettop(L);
    int expected = e.expected;
    // Both numbers lose self together: obj:Move(1, 2, 3) with 4 values on the stack and 3 expected
    // reads "2 expected, got 3".
    if (m && m->kind == MemberKind::Method && calledAsMethod(L)) {
        --got;
        --expected;
    }
    pushWithWhere(L, "wrong number of arguments to '" + (m ? m->name : std::string("?")) + "' (" +
                         std::to_string(expected) + " expected, got " + std::to_string(got) + ")");
}

void pushLuaErrorMessage(lua_State* L, const LuaError& e) {
    // A Lua error from a nested call: keep its text (it already says where it happened).
    lua_pushstring(L, e.what());
}

}  // namespace

void flushListsBeforeCall(lua_State* L, BindingCore* core) { core->flushLists(L); }

// Throws while any fast call is open. LuaDelegate::call() asks this before it touches the Lua
// stack, so nothing has to be undone there.
void refuseInsideFastCall(const CallState& calls) {
    if (calls.fastCalls != 0) {
        throw EngineError("a script cannot be called from inside a fast call (the member runs again through the "
                          "C API, where it can)");
    }
}

// Must be called from inside a catch block, since it rethrows the exception in flight to find its
// type. Handlers are tried in order, so the specific types stand before std::exception. Leaves the
// finished message on top of the stack and does not raise the Lua error itself.
void pushCurrentException(lua_State* L, const MemberInfo& info) {
    try {
        throw;
    } catch (const ArgumentError& e) {
        pushArgumentMessage(L, &info, e);
    } catch (const DestroyedSelf& e) {
        pushDestroyedMessage(L, &info, e);
    } catch (const TooManyArguments& e) {
        pushTooManyMessage(L, &info, e);
    } catch (const LuaError& e) {
        pushLuaErrorMessage(L, e);
    } catch (const std::exception& e) {
        pushMemberMessage(L, &info, e.what());
    } catch (...) {
        // LuaJIT raises Lua errors as foreign exceptions on some targets: they must pass through untouched.
        if (!abi::__cxa_current_exception_type()) throw;
        pushMemberMessage(L, &info, "unknown C++ exception");
    }
}

void linkList(lua_State* L, BindingCore* core, int ownerIdx, const FieldInfo& field, int tableIdx) {
    core->linkList(L, ownerIdx, field, tableIdx);
}

// Keeps the address of the descriptor, not a copy, so the descriptor must live until the message
// has been built.
void throwArgumentError(int index, const TypeDesc& expected) { throw ArgumentError(index, &expected); }

void throwArgumentProblem(int index, std::string problem) { throw ArgumentError(index, nullptr, std::move(problem)); }

// Called after self was refused, to find out why. A box of a fitting class means that the object
// behind it is gone; anything else is a plain type mismatch.
void throwBadSelf(lua_State* L, int idx, const ClassInfo* expected) {
    BoxHeader* b = toBox(L, idx);
    if (b && b->storage == BoxStorage::Object && b->cls && b->cls->isA(expected)) {
        throw DestroyedSelf{b->cls, b->id};  // right class, but the object is gone
    }
    throw ArgumentError(idx, nullptr, className(expected) + " expected, got " + actualTypeName(L, idx));
}

void throwTooManyArguments(lua_State*, int expected) { throw TooManyArguments{expected}; }

// Climbs from the box's class to the target, letting each toBase hook adjust the pointer, because
// a base part need not start at the same address as the whole value. Returns the payload unchanged
// when the classes are equal, and null when the target is not an ancestor or a step has no hook.
void* castValue(BoxHeader* box, const ClassInfo* target) noexcept {
    const ClassInfo* c = box->cls;
    void* p = boxPayload(box);
    while (c && c != target) {
        if (!c->base() || !c->hooks().toBase) return nullptr;
        p = c->hooks().toBase(p);
        c = c->base();
    }
    return c ? p : nullptr;
}

// Gives a live object the same userdata on repeated pushes while the back-map still has it, so
// scripts can compare objects and use them as table keys. Null and dead objects become nil.
void pushObject(lua_State* L, BindingCore* core, Object* object) {
    if (!object || !object->alive()) {
        lua_pushnil(L);
        return;
    }
    const ObjectId id = object->id();
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->backMapRef);
    lua_rawgeti(L, -1, static_cast<int>(id.index));
    // The back-map holds only the binding's object userdata (or nil), so no type check is needed.
    if (auto* b = static_cast<BoxHeader*>(lua_touserdata(L, -1))) {
        // Indexes are reused, so finding an entry is not enough: the full id must match for the
        // box to stand for this object.
        if (b->id == id) {
            lua_remove(L, -2);
            return;
        }
        // The slot's previous object died and was not swept yet; its entry is replaced below.
        --core->backMapCount;
        lua_pop(L, 1);
        lua_pushnil(L);
        // Cleared now although a new box will overwrite it, since classForType() below may throw
        // and the map must still agree with backMapCount.
        lua_rawseti(L, -2, static_cast<int>(id.index));
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    const ClassInfo& cls = core->classForType(&object->type());  // may throw: nothing is pushed yet
    auto* b = static_cast<BoxHeader*>(lua_newuserdata(L, sizeof(BoxHeader)));
    b->magic = kBoxMagic;
    b->storage = BoxStorage::Object;
    b->cls = &cls;
    b->id = id;
    core->pushMetatable(L, cls.slot());
    lua_setmetatable(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->backMapRef);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, static_cast<int>(id.index));
    lua_pop(L, 1);
    ++core->backMapCount;
    // Tracks the highest index stored so far; it is never lowered here.
    if (id.index > core->backMapHigh) core->backMapHigh = id.index;
}

// Checks the type of the object itself, not the class noted in the box. With allowNil a destroyed
// object reads as null, just like nil; without it the error says that the object was destroyed.
Object* readObject(lua_State* L, int idx, const TypeInfo& type, const TypeDesc& desc, bool allowNil) {
    if (lua_isnoneornil(L, idx)) {
        if (allowNil) return nullptr;
        throwArgumentError(idx, desc);
    }
    BoxHeader* b = toBox(L, idx);
    if (!b || b->storage != BoxStorage::Object) throwArgumentError(idx, desc);
    Object* o = ObjectTable::resolve(b->id);
    if (!o) {
        if (allowNil) return nullptr;
        throwArgumentProblem(idx, destroyedObjectText(b->cls->name(), b->id));
    }
    if (!o->isA(type)) throwArgumentError(idx, desc);
    return o;
}

// First half of making a value: leaves an unfinished box on the stack and returns the raw bytes
// behind its header. The caller constructs the value there and then calls finishValueBox() with
// the box on top again.
void* newValueBox(lua_State* L, BindingCore* core, int slot, std::size_t size) {
    const ClassInfo* cls = core->classOfSlot(slot);
    if (!cls || core->metaRefBySlot[static_cast<std::size_t>(slot)] == LUA_NOREF) {
        throw EngineError("a value of a class that is not registered with the script binding cannot go to Lua");
    }
    auto* b = static_cast<BoxHeader*>(lua_newuserdata(L, sizeof(BoxHeader) + size));
    b->magic = 0;  // not ours until finished: a throwing constructor leaves inert bytes
    b->storage = BoxStorage::Value;
    b->cls = cls;
    b->id = ObjectId{};
    return boxPayload(b);
}

void finishValueBox(lua_State* L, BindingCore* core, int slot) {
    auto* b = static_cast<BoxHeader*>(lua_touserdata(L, -1));
    // From here on the box counts as a bound value, so the payload must be fully constructed. The
    // metatable follows only now, so its __gc never meets a half-built value.
    b->magic = kBoxMagic;
    core->pushMetatable(L, slot);
    lua_setmetatable(L, -2);
    if (auto hold = b->cls->hooks().scriptHold) hold(boxPayload(b), true);  // the __gc above lets go again
}

// Accepts the class itself or one derived from it. The result points into the userdata for an
// exact match, so use it only while Lua still holds the value.
void* readValue(lua_State* L, int idx, int slot, const TypeDesc& desc) {
    BoxHeader* b = toBox(L, idx);
    if (b && b->storage == BoxStorage::Value) {
        if (b->cls->slot() == slot) return boxPayload(b);  // the common case needs no lookup
        const ClassInfo* target = b->cls->registry().findBySlot(slot);
        if (target) {
            if (void* p = castValue(b, target)) return p;
        }
    }
    throwArgumentError(idx, desc);
}

// Works like readValue(), but first requires an event class, so other values are refused before
// any cast.
void* readEvent(lua_State* L, int idx, int slot, const TypeDesc& desc) {
    BoxHeader* b = toBox(L, idx);
    if (b && b->storage == BoxStorage::Value && b->cls->hooks().isEvent) {
        if (b->cls->slot() == slot) return boxPayload(b);  // the common case needs no lookup
        const ClassInfo* target = b->cls->registry().findBySlot(slot);
        if (target) {
            if (void* p = castValue(b, target)) return p;
        }
    }
    throwArgumentError(idx, desc);
}

// Gives Lua a new handle on the event's list, not a copy of its listeners: a listener added by the
// script is seen by the C++ event too. If the event's own class is not registered, the fallback
// class is used for the handle.
void pushEvent(lua_State* L, BindingCore* core, int slot, int fallbackSlot, const ScriptEventBase& event) {
    const ClassInfo* cls = core->classOfSlot(slot);
    if (!cls) {
        cls = core->classOfSlot(fallbackSlot);
        slot = fallbackSlot;
    }
    if (!cls || !cls->hooks().construct) {
        throw EngineError("an event of a class that is not registered with the script binding cannot go to Lua");
    }
    void* p = newValueBox(L, core, slot, cls->valueSize());
    cls->hooks().construct(p);  // an empty handle: no listener list is made
    finishValueBox(L, core, slot);
    cls->hooks().asEvent(p)->shareFrom(event);
}

// Looks at the value just pushed for a field and names its listener list if it is an event; other
// values are left alone.
void nameFieldEvent(lua_State* L, const MemberInfo& field) {
    BoxHeader* b = toBox(L, -1);
    if (b && b->storage == BoxStorage::Value && b->cls->hooks().isEvent) {
        b->cls->hooks().asEvent(boxPayload(b))->nameIfUnnamed(field);
    }
}

// Caches one userdata per class and number, so equal enum values are the same Lua object and also
// work as table keys. The cache is a table of tables, first by slot and then by value, and the
// inner one is made on first use.
void pushEnum(lua_State* L, BindingCore* core, int slot, std::int64_t value) {
    const ClassInfo* cls = core->classOfSlot(slot);
    if (!cls) throw EngineError("an enumeration that is not registered with the script binding cannot go to Lua");
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->enumCacheRef);
    lua_rawgeti(L, -1, slot);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, slot);
    }
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        // The stack holds cache, inner table, userdata. The userdata takes the cache's place and
        // the pop drops the table, leaving one value.
        lua_replace(L, -3);
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 1);
    auto* b = static_cast<BoxHeader*>(lua_newuserdata(L, sizeof(BoxHeader) + sizeof(std::int64_t)));
    b->magic = kBoxMagic;
    b->storage = BoxStorage::Value;
    b->cls = cls;
    b->id = ObjectId{};
    *static_cast<std::int64_t*>(boxPayload(b)) = value;
    core->pushMetatable(L, slot);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_pushvalue(L, -2);
    // Five values are on the stack here: cache, inner table, userdata, number, userdata. Index -4
    // is therefore the inner table.
    lua_rawset(L, -4);
    lua_replace(L, -3);
    lua_pop(L, 1);
}

std::int64_t readEnum(lua_State* L, BindingCore* core, int idx, int slot, const TypeDesc& desc) {
    // Tests the actual type, as lua_isnumber would also accept numeric strings: the string "2" is
    // looked up as a name, not read as the number 2.
    if (lua_type(L, idx) == LUA_TNUMBER) return numberToInteger<std::int64_t>(lua_tonumber(L, idx));
    if (lua_type(L, idx) == LUA_TSTRING) {
        // By name, as scene files give them.
        const ClassInfo* cls = core ? core->classOfSlot(slot) : nullptr;
        if (!cls) throwArgumentError(idx, desc);
        std::size_t n = 0;
        const char* text = lua_tolstring(L, idx, &n);
        const std::string_view name(text, n);
        if (const EnumValueInfo* v = cls->findEnumValue(name)) return v->value;
        std::string names;
        for (const EnumValueInfo& v : cls->enumValues()) names += (names.empty() ? "" : ", ") + v.name;
        throwArgumentProblem(idx, cls->fullName() + " has no value named '" + std::string(name) + "' (" + names + ")");
    }
    BoxHeader* b = toBox(L, idx);
    if (b && b->storage == BoxStorage::Value && b->cls->slot() == slot && b->cls->kind() == ClassKind::Enumeration) {
        return *static_cast<std::int64_t*>(boxPayload(b));
    }
    throwArgumentError(idx, desc);
}

// Takes a class name or a class table, which is known by the __class pointer in its metatable.
const ClassInfo* readClass(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        const char* name = lua_tostring(L, idx);
        const ClassInfo* c = core->registry ? core->registry->find(name) : nullptr;
        if (c && c->sceneOnly()) c = nullptr;  // scripts do not see scene-only classes
        if (!c) throwArgumentProblem(idx, std::string("no class is named '") + name + "'");
        return c;
    }
    if (lua_istable(L, idx) && lua_getmetatable(L, idx)) {
        lua_pushliteral(L, "__class");
        // A raw read, so a metatable with an __index of its own cannot run code or supply an
        // inherited value.
        lua_rawget(L, -2);
        auto* c = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        if (c && lua_type(L, idx) == LUA_TTABLE) return c;
    }
    throwArgumentError(idx, desc);
}

void pushClass(lua_State* L, BindingCore* core, const ClassInfo* cls) {
    if (!cls) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->classTablesRef);
    // Lua arrays start at 1, so the class with index 0 is at position 1.
    lua_rawgeti(L, -1, cls->index() + 1);
    lua_remove(L, -2);
}

// Stricter than Lua arithmetic: the string "1.5" is refused, not converted.
double readNumber(lua_State* L, int idx, const TypeDesc& desc) {
    if (lua_type(L, idx) != LUA_TNUMBER) throwArgumentError(idx, desc);
    return lua_tonumber(L, idx);
}

// The view points at memory owned by Lua and is valid only while the string stays reachable, for
// example in its stack slot. Copy it to keep it longer. It may contain zero bytes, as the length
// comes from Lua.
std::string_view readString(lua_State* L, int idx, const TypeDesc& desc) {
    int t = lua_type(L, idx);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) throwArgumentError(idx, desc);
    std::size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);  // numbers become strings in their stack slot, as in Lua
    return std::string_view(s, n);
}

bool readBoolean(lua_State* L, int idx, const TypeDesc& desc) {
    if (lua_type(L, idx) != LUA_TBOOLEAN) throwArgumentError(idx, desc);
    return lua_toboolean(L, idx) != 0;
}

int readTableLength(lua_State* L, int idx, const TypeDesc& desc) {
    if (lua_type(L, idx) != LUA_TTABLE) throwArgumentError(idx, desc);
    // The raw length, without __len. For a table with holes Lua may give any border, so elements
    // after a nil can be left out.
    return static_cast<int>(lua_objlen(L, idx));
}

// Moves an element's error to the table argument that holds it, giving for example "element 3:
// number expected". In nested lists the inner text is kept, so the path builds up as "element 2:
// element 3: number expected".
void rethrowElementError(const ArgumentError& e, int tableIndex, int element) {
    std::string inner = e.problem;
    if (inner.empty()) {
        inner = (e.expected ? expectedName(e.expected, nullptr) : std::string("value")) + " expected";
    }
    throw ArgumentError(tableIndex, nullptr, "element " + std::to_string(element) + ": " + inner);
}

// Nil or a missing argument gives an empty function, not an error. The core must already be owned
// by a shared_ptr, which shared_from_this() needs.
LuaFunction readFunction(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc) {
    if (lua_isnoneornil(L, idx)) return LuaFunction();
    if (lua_type(L, idx) != LUA_TFUNCTION) throwArgumentError(idx, desc);
    return LuaFunction::fromStack(core->shared_from_this(), L, idx);
}

namespace {
int returnHeldTable(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}
}  // namespace

// Keeps a table by wrapping it in a small closure that has it as its upvalue, so a LuaFunction can
// hold the reference. The script's own table is kept, not a copy, and later changes to it are
// visible.
ScriptTableRef readTable(lua_State* L, BindingCore* core, int idx, const TypeDesc& desc) {
    if (lua_isnoneornil(L, idx)) return ScriptTableRef();
    if (lua_type(L, idx) != LUA_TTABLE) throwArgumentError(idx, desc);
    lua_pushvalue(L, idx);
    lua_pushcclosure(L, &returnHeldTable, 1);
    LuaFunction holder = readFunction(L, core, lua_gettop(L), desc);
    lua_pop(L, 1);
    return ScriptTableRef(std::move(holder));
}

void pushTable(lua_State* L, const ScriptTableRef& table) {
    if (!table.valid()) {
        lua_pushnil(L);
        return;
    }
    table.holder().push(L);
    // Calling the holder runs returnHeldTable(), whose single result replaces the function on the
    // stack.
    lua_call(L, 0, 1);
}

}  // namespace quarn::rt::detail
