#pragma once
// Private to runtime/script: the per-raw-state data of the binding. Owned jointly by the LuaState, by an anchor
// userdata inside the raw state (so bound functions can use it for as long as the raw state lives) and by
// every LuaFunction; whichever goes last frees it. When the raw state is closed, the anchor's finalizer marks
// the core closed and from then on nothing touches Lua through it.
#include <lua.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt {

class ClassInfo;
class ClassRegistry;
struct FieldInfo;
struct MemberInfo;
class Component;

namespace detail {

struct RefSlot {
    int holders = 0;        // LuaFunction copies
    bool used = false;
    bool queued = false;    // in releaseQueue
    bool function = false;  // a function (also listed in the function-id table)
};

// What an instance __newindex needs, in one upvalue: the class's writable fields keyed by their interned name
// strings (anchored in the metatable, so the pointers stay valid), the class and the core.
struct SetterTable {
    struct BindingCore* core = nullptr;
    const ClassInfo* cls = nullptr;
    bool values = false;  // instances are value boxes (which may be entries of linked list tables)
    std::vector<std::pair<const char*, const FieldInfo*>> entries;
};

struct BindingCore : std::enable_shared_from_this<BindingCore>, CallState {
    lua_State* L = nullptr;  // the main thread; null once closed
    bool closed = false;
    std::shared_ptr<const ClassRegistry> registry;

    // Registry references of the binding's tables and helpers.
    int backMapRef = LUA_NOREF;         // ObjectId.index -> the object's userdata
    int refsRef = LUA_NOREF;            // slot -> referenced value
    int funcIdsRef = LUA_NOREF;         // function -> slot
    int tracebackRef = LUA_NOREF;       // message handler that records the traceback
    int enumCacheRef = LUA_NOREF;       // class slot -> { value -> enum userdata }
    int classTablesRef = LUA_NOREF;     // class index -> class table
    int factoriesRef = LUA_NOREF;       // { makeIndex, makeNewIndex, makeStaticIndex, makeStaticNewIndex }
    int objectEqRef = LUA_NOREF;        // the one __eq shared by all engine-object metatables
    int eventEqRef = LUA_NOREF;         // the one __eq shared by all event metatables
    int objectToStringRef = LUA_NOREF;
    int valueGcRef = LUA_NOREF;

    std::vector<int> metaRefBySlot;              // class slot -> registry ref of its instance metatable
    std::vector<const ClassInfo*> classBySlot;   // class slot -> class
    std::unordered_map<const void*, const ClassInfo*> classByType;  // TypeInfo* -> nearest registered class

    // Object back-map bookkeeping.
    std::size_t backMapCount = 0;
    std::uint32_t backMapHigh = 0;
    std::uint32_t sweepCursor = 1;
    int sweepBudget = 256;

    // Reference table bookkeeping.
    std::vector<RefSlot> slots = std::vector<RefSlot>(1);  // slot 0 is "none"
    std::vector<int> freeSlots;
    std::vector<int> releaseQueue;
    std::size_t functionCount = 0;  // function slots with holders
    std::size_t slotCount = 0;      // used slots
    std::size_t delegateCount = 0;

    // Engine -> Lua -> engine nesting: every call into Lua from C++ counts one level while it runs. A script
    // that reaches itself again through the engine (a listener invoking its own event) would otherwise recurse
    // until the native stack overflows; past kMaxCallDepth the call is refused with an error instead.
    static constexpr int kMaxCallDepth = 256;
    int callDepth = 0;
    struct CallDepthScope {
        BindingCore& core;
        explicit CallDepthScope(BindingCore& c);  // throws EngineError past kMaxCallDepth
        ~CallDepthScope() { --core.callDepth; }
        CallDepthScope(const CallDepthScope&) = delete;
        CallDepthScope& operator=(const CallDepthScope&) = delete;
    };
    // List tables linked to the fields they were read from (linkList): table -> { owner, key, snap, dirty }, weak
    // in the table; entry boxes of those tables -> their table, weak in the box; and `function(o, k, v) o[k] = v
    // end`, which writes a changed table back through the field's own setter.
    int linkedListsRef = LUA_NOREF;
    int listEntriesRef = LUA_NOREF;
    int assignRef = LUA_NOREF;
    // (linkedCount and flushing are in CallState: linked tables at the last flush, some may be collected since)

    std::string lastTrace;  // written by the message handler
    std::vector<int> moduleStack;
    std::deque<SetterTable> setterTables;
    std::deque<BoundMember> boundMembers;  // the upvalues of the bound closures (stable addresses)
    int recordedTop = 0;
    bool started = false;
    bool fastPaths = false;  // the members' fast paths were bound (the JIT was on)
    Ref<Component> routineHost;

    // --- references
    // A new holder for the value at idx (absolute or relative).
    int acquire(lua_State* L, int idx);
    void addHolder(int slot) noexcept;
    void dropHolder(int slot) noexcept;
    void pushRef(lua_State* L, int slot);
    // Releases at most `budget` of the queued references (the newest first); all of them by default.
    void collect(std::size_t budget = static_cast<std::size_t>(-1));

    // --- classes
    // Nearest registered class for an engine type; throws EngineError when there is none.
    const ClassInfo& classForType(const void* typeInfo);
    const ClassInfo* classOfSlot(int slot) const noexcept {
        return slot >= 0 && static_cast<std::size_t>(slot) < classBySlot.size() ? classBySlot[slot] : nullptr;
    }
    void pushMetatable(lua_State* L, int slot);

    // Calls the function below `nargs` arguments on top of L's stack with the traceback handler; throws
    // LuaError (the stack is restored below the function either way).
    void protectedCall(lua_State* L, int nargs, int nresults);

    // --- list tables (linkList in ScriptMarshal.h)
    void linkList(lua_State* L, int ownerIdx, const FieldInfo& field, int tableIdx);
    // A field of the value box at idx was set: a linked table holding that box has changed.
    void markListEntryChanged(lua_State* L, int idx);
    // Writes every linked table that scripts changed back into its field; errors are logged, never raised.
    void flushLists(lua_State* L);
};

inline int absIndex(lua_State* L, int idx) noexcept {
    return (idx > 0 || idx <= LUA_REGISTRYINDEX) ? idx : lua_gettop(L) + idx + 1;
}

// The text of an error value (strings and numbers as they are, other values described).
std::string errorText(lua_State* L, int idx);

}  // namespace detail
}  // namespace quarn::rt
