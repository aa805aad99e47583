/*
 * Holds Lua values for C++ in counted slots, runs calls from C++ into Lua, and carries script
 * edits of list tables back to the fields they came from. Dropping the last holder of a slot only
 * queues it; collect clears the Lua side later, so a holder can go away without touching the Lua
 * state. linkList records a list table with its owner, its field and a snapshot. When the
 * outermost protectedCall ends, flushLists looks for tables that differ from their snapshot or
 * were marked changed, and assigns them to their fields again.
 */
#include "runtime/script/BindingCore.h"

#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/core/TypeInfo.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/ScriptMarshal.h"

#include <optional>
#include <string>

namespace quarn::rt::detail {

// Functions share one slot per function, other values get a new slot on each call. Acquiring the
// same function twice gives one slot with two holders; acquiring the same table twice gives two
// slots with one holder each.
int BindingCore::acquire(lua_State* Ls, int idx) {
    // Made absolute first, because the pushes below would shift a relative index.
    idx = absIndex(Ls, idx);
    const bool isFunction = lua_type(Ls, idx) == LUA_TFUNCTION;
    if (isFunction) {
        lua_rawgeti(Ls, LUA_REGISTRYINDEX, funcIdsRef);
        lua_pushvalue(Ls, idx);
        lua_rawget(Ls, -2);
        int existing = lua_type(Ls, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(Ls, -1)) : 0;
        lua_pop(Ls, 2);
        if (existing > 0) {
            // The slot found may have no holders and still wait in the release queue; the new
            // holder makes collect pass over it.
            addHolder(existing);
            return existing;
        }
    }
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    RefSlot& s = slots[slot];
    s.used = true;
    s.holders = 1;
    s.queued = false;
    s.function = isFunction;
    ++slotCount;
    if (isFunction) ++functionCount;

    lua_rawgeti(Ls, LUA_REGISTRYINDEX, refsRef);
    lua_pushvalue(Ls, idx);
    lua_rawseti(Ls, -2, slot);
    lua_pop(Ls, 1);
    if (isFunction) {
        lua_rawgeti(Ls, LUA_REGISTRYINDEX, funcIdsRef);
        lua_pushvalue(Ls, idx);
        lua_pushinteger(Ls, slot);
        lua_rawset(Ls, -3);
        lua_pop(Ls, 1);
    }
    return slot;
}

void BindingCore::addHolder(int slot) noexcept {
    RefSlot& s = slots[slot];
    // functionCount covers functions that have a holder, while slotCount also covers slots waiting
    // for collect. A queued function that is taken again must therefore be counted again here.
    if (s.holders++ == 0 && s.function) ++functionCount;
}

void BindingCore::dropHolder(int slot) noexcept {
    // Zero, negative and out-of-range slots are ignored, as is a slot without holders.
    if (slot <= 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
    RefSlot& s = slots[slot];
    if (s.holders <= 0) return;
    if (--s.holders > 0) return;
    if (s.function) --functionCount;
    // A slot that was dropped, taken again and dropped once more before a collect is still in the
    // queue, and must not enter it twice. After closing, only the counts are kept.
    if (closed || s.queued) return;
    try {
        releaseQueue.push_back(slot);
        // Set only after the push succeeded: if the push throws, the flag stays false and a later
        // drop of the last holder can queue the slot.
        s.queued = true;
    } catch (...) {
        // Out of memory: the slot stays referenced (a leak, not a fault).
    }
}

// Leaves exactly one value on the stack; the slot table itself is taken out from under it.
void BindingCore::pushRef(lua_State* Ls, int slot) {
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, refsRef);
    lua_rawgeti(Ls, -1, slot);
    lua_remove(Ls, -2);
}

// The budget counts queue entries, including those skipped because they were taken again. With 5,
// 9, 7 queued and a budget of 2, slots 7 and 9 are handled and 5 waits.
void BindingCore::collect(std::size_t budget) {
    if (closed || !L) {
        releaseQueue.clear();
        return;
    }
    if (releaseQueue.empty() || budget == 0) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, refsRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, funcIdsRef);
    const int refs = lua_gettop(L) - 1, ids = refs + 1;
    // From the back, so that a partial collect leaves the rest in place without moving it; the queue keeps its
    // capacity, so steady-state frames allocate nothing here.
    for (std::size_t n = 0; n < budget && !releaseQueue.empty(); ++n) {
        const int slot = releaseQueue.back();
        releaseQueue.pop_back();
        RefSlot& s = slots[slot];
        s.queued = false;
        if (!s.used || s.holders > 0) continue;  // taken again before the release came
        // The function is the key of its id entry, so it has to be read from the slot before the
        // slot is cleared. A leftover id entry would make acquire hand out a slot that is free or
        // holds another value.
        if (s.function) {
            lua_rawgeti(L, refs, slot);
            lua_pushnil(L);
            lua_rawset(L, ids);
        }
        lua_pushnil(L);
        lua_rawseti(L, refs, slot);
        s.used = false;
        s.function = false;
        --slotCount;
        freeSlots.push_back(slot);
    }
    lua_pop(L, 2);
}

// The result is cached by the address of the type info, after the step to the visible base. A
// failed lookup throws and is not cached.
const ClassInfo& BindingCore::classForType(const void* typeInfo) {
    auto it = classByType.find(typeInfo);
    if (it != classByType.end()) return *it->second;
    const auto& type = *static_cast<const TypeInfo*>(typeInfo);
    const ClassInfo* cls = registry ? registry->findForType(type) : nullptr;
    while (cls && cls->sceneOnly()) cls = cls->base();  // scripts see a scene-only class as its visible base
    if (!cls) {
        throw EngineError(std::string("the engine class ") + type.name +
                          " (and none of its bases) is registered with the script binding");
    }
    classByType.emplace(typeInfo, cls);
    return *cls;
}

void BindingCore::pushMetatable(lua_State* Ls, int slot) {
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, metaRefBySlot[static_cast<std::size_t>(slot)]);
}

BindingCore::CallDepthScope::CallDepthScope(BindingCore& c) : core(c) {
    refuseInsideFastCall(core);
    if (core.callDepth >= kMaxCallDepth) {
        throw EngineError("calls from the engine into Lua are nested " + std::to_string(kMaxCallDepth) +
                          " deep: a script reaches itself again through the engine without end (a listener that "
                          "invokes its own event, or callbacks that call each other)");
    }
    // Raised after everything that can throw: the destructor does not run for a constructor that
    // threw, so an earlier increase would stay.
    ++core.callDepth;
}

// Expects the function and its arguments on top of the stack, and replaces them with the results
// or throws with them removed. With 5 values on the stack and 2 arguments, the function is at 3;
// the handler goes in at 3 and moves it to 4. On success, removing the handler puts the first
// result at 3; on failure the stack is cut to 2.
void BindingCore::protectedCall(lua_State* Ls, int nargs, int nresults) {
    const int fn = lua_gettop(Ls) - nargs;
    std::optional<CallDepthScope> depth;
    try {
        depth.emplace(*this);
    } catch (...) {
        lua_settop(Ls, fn - 1);  // the function and its arguments, as a failed call leaves the stack
        throw;
    }
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, tracebackRef);
    lua_insert(Ls, fn);
    // Cleared before the call so that a failure cannot report the trace of an earlier one.
    lastTrace.clear();
    const int status = lua_pcall(Ls, nargs, nresults, fn);
    // The outermost call from C++ (this one's depth level is still counted): what the script changed in list
    // tables reaches the fields now.
    const bool outermost = callDepth == 1;
    if (status != 0) {
        std::string message = status == LUA_ERRMEM ? std::string("not enough memory") : errorText(Ls, -1);
        std::string trace = std::move(lastTrace);
        lastTrace.clear();
        lua_settop(Ls, fn - 1);
        // A script that failed may have changed lists before the error, and those changes are
        // written back as well. The message was copied above, so the stack can be cut first.
        if (outermost) flushLists(Ls);
        throw LuaError(message, std::move(trace));
    }
    lua_remove(Ls, fn);
    if (outermost) flushLists(Ls);
}

// --- list tables --------------------------------------------------------------------------------------------

namespace {

// Same length and the same entries (raw equality: the same userdata, strings, numbers).
bool sameEntries(lua_State* L, int a, int b) {
    // Changing {a, b} to {b, a} is noticed at index 1. A change inside an entry's own box is not,
    // since the box stays the same userdata; markListEntryChanged covers that case.
    const std::size_t n = lua_objlen(L, a);
    if (lua_objlen(L, b) != n) return false;
    for (std::size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, a, static_cast<int>(i));
        lua_rawgeti(L, b, static_cast<int>(i));
        const bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        if (!same) return false;
    }
    return true;
}

bool deadObjectBox(lua_State* L, int idx) {
    // An owner that is a value box, or no userdata at all, counts as alive; only an object box
    // whose id no longer resolves is dead.
    const auto* b = static_cast<const BoxHeader*>(lua_touserdata(L, idx));
    return b && b->magic == kBoxMagic && b->storage == BoxStorage::Object && !ObjectTable::resolve(b->id);
}

}  // namespace

// Anything but a table is ignored. Linking a table again replaces its record, which gives it a
// fresh snapshot and drops the changed mark.
void BindingCore::linkList(lua_State* Ls, int ownerIdx, const FieldInfo& field, int tableIdx) {
    if (closed || linkedListsRef == LUA_NOREF || lua_type(Ls, tableIdx) != LUA_TTABLE) return;
    ownerIdx = absIndex(Ls, ownerIdx);
    tableIdx = absIndex(Ls, tableIdx);
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, linkedListsRef);
    const int linked = lua_gettop(Ls);
    lua_pushvalue(Ls, tableIdx);
    lua_createtable(Ls, 0, 4);
    lua_pushvalue(Ls, ownerIdx);
    lua_setfield(Ls, -2, "owner");
    lua_pushstring(Ls, field.name.c_str());
    lua_setfield(Ls, -2, "key");
    const std::string label = (field.owner ? field.owner->fullName() + "." : std::string()) + field.name;
    lua_pushlstring(Ls, label.data(), label.size());
    lua_setfield(Ls, -2, "label");
    const int n = static_cast<int>(lua_objlen(Ls, tableIdx));
    lua_createtable(Ls, n, 0);
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, listEntriesRef);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(Ls, tableIdx, i);
        // Value boxes can change in place without the snapshot showing it, so each is mapped back
        // to its table. A box found in two lists belongs to the one linked last.
        if (const BoxHeader* b = toBox(Ls, -1); b && b->storage == BoxStorage::Value) {
            lua_pushvalue(Ls, -1);
            lua_pushvalue(Ls, tableIdx);
            lua_rawset(Ls, -4);  // this entry box belongs to the table
        }
        lua_rawseti(Ls, -3, i);
    }
    lua_pop(Ls, 1);
    lua_setfield(Ls, -2, "snap");
    lua_rawset(Ls, linked);
    lua_pop(Ls, 1);
    // Linking a table again counts it again, so this can be too high until flushLists sets it to
    // the records it finds. It serves as a quick test for zero.
    ++linkedCount;
}

// Goes from the entry's box to its list table, and from the table to its record, which gets the
// mark. A box that belongs to no linked list changes nothing.
void BindingCore::markListEntryChanged(lua_State* Ls, int idx) {
    if (linkedCount == 0 || listEntriesRef == LUA_NOREF) return;
    idx = absIndex(Ls, idx);
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, listEntriesRef);
    lua_pushvalue(Ls, idx);
    lua_rawget(Ls, -2);
    if (lua_istable(Ls, -1)) {
        lua_rawgeti(Ls, LUA_REGISTRYINDEX, linkedListsRef);
        lua_pushvalue(Ls, -2);
        lua_rawget(Ls, -2);
        if (lua_istable(Ls, -1)) {
            lua_pushboolean(Ls, 1);
            lua_setfield(Ls, -2, "dirty");
        }
        lua_pop(Ls, 2);
    }
    lua_pop(Ls, 2);
}

void BindingCore::flushLists(lua_State* Ls) {
    if (linkedCount == 0 || flushing || closed || !Ls) return;
    // A write-back can lead back into this function; the inner call then returns at once and
    // leaves its changes to a later pass.
    flushing = true;
    const int top = lua_gettop(Ls);
    // A write-back sets a field of its owner, which may itself be an entry of another linked table: go on until a
    // pass finds nothing more to write (nesting is shallow; the bound keeps a cycle from spinning).
    for (int pass = 0; pass < 8; ++pass) {
        lua_rawgeti(Ls, LUA_REGISTRYINDEX, linkedListsRef);
        const int linked = lua_gettop(Ls);
        lua_pushnil(Ls);  // becomes the list of changed tables on the first one
        const int list = lua_gettop(Ls);
        bool changed = false;
        std::size_t live = 0;
        lua_pushnil(Ls);
        while (lua_next(Ls, linked) != 0) {  // key: the table, value: its entry
            const int entry = lua_gettop(Ls), table = entry - 1;
            lua_getfield(Ls, entry, "owner");
            const bool dead = deadObjectBox(Ls, -1);
            lua_pop(Ls, 1);
            if (dead) {
                // Only the record is popped. The key stays on the stack for the next lua_next, and
                // a copy of it is used to clear the entry.
                lua_pop(Ls, 1);
                lua_pushvalue(Ls, table);
                lua_pushnil(Ls);
                lua_rawset(Ls, linked);  // clearing the current key during a traversal is allowed
                continue;
            }
            ++live;
            lua_getfield(Ls, entry, "dirty");
            bool dirty = lua_toboolean(Ls, -1) != 0;
            lua_pop(Ls, 1);
            if (!dirty) {
                lua_getfield(Ls, entry, "snap");
                dirty = !sameEntries(Ls, table, lua_gettop(Ls));
                lua_pop(Ls, 1);
            }
            if (dirty) {
                // The list is made on the first change, so a pass without changes creates no
                // table. Writing waits until the traversal is over, because a setter may link new
                // tables and lua_next does not allow new keys meanwhile.
                if (!changed) {
                    lua_newtable(Ls);
                    lua_replace(Ls, list);
                    changed = true;
                }
                lua_pushvalue(Ls, table);
                lua_rawseti(Ls, list, static_cast<int>(lua_objlen(Ls, list)) + 1);
            }
            lua_pop(Ls, 1);
        }
        linkedCount = live;
        // The usual way out: one edited list is written in the first pass, and the second finds
        // its fresh snapshot equal and stops.
        if (!changed) {
            lua_settop(Ls, top);
            break;
        }
        const int n = static_cast<int>(lua_objlen(Ls, list));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(Ls, list, i);
            const int table = lua_gettop(Ls);
            lua_pushvalue(Ls, table);
            lua_rawget(Ls, linked);
            const int entry = lua_gettop(Ls);
            // The record is looked up again because earlier write-backs in this pass may have
            // changed the linked tables.
            if (!lua_istable(Ls, entry)) {
                lua_settop(Ls, list);
                continue;
            }
            // Cleared before the assignment, so that a mark set while the setter runs is kept for
            // the next pass.
            lua_pushboolean(Ls, 0);
            lua_setfield(Ls, entry, "dirty");
            // owner[key] = table, through the field's setter (which links the table afresh).
            lua_rawgeti(Ls, LUA_REGISTRYINDEX, tracebackRef);
            const int handler = lua_gettop(Ls);
            lua_rawgeti(Ls, LUA_REGISTRYINDEX, assignRef);
            lua_getfield(Ls, entry, "owner");
            lua_getfield(Ls, entry, "key");
            lua_pushvalue(Ls, table);
            if (lua_pcall(Ls, 3, 0, handler) != 0) {
                // The error value was on top; the label pushed here moves it to -2.
                lua_getfield(Ls, entry, "label");
                std::string key = errorText(Ls, -1);
                std::string message = errorText(Ls, -2);
                // An exception leaving from here would skip the reset of flushing, and each later
                // flush would return at once.
                try {
                    Log::error("the changes a script made to the list '" + key + "' could not be applied: " +
                               message);
                } catch (...) {
                }
                // Taken as it is now, so the same fault is reported once.
                lua_pushvalue(Ls, table);
                lua_rawget(Ls, linked);
                if (lua_istable(Ls, -1)) {
                    // The script's table keeps its contents; the field is tried again once the
                    // table differs from this snapshot or an entry is marked.
                    lua_createtable(Ls, 0, 0);
                    const int snap = lua_gettop(Ls);
                    const int m = static_cast<int>(lua_objlen(Ls, table));
                    for (int k = 1; k <= m; ++k) {
                        lua_rawgeti(Ls, table, k);
                        lua_rawseti(Ls, snap, k);
                    }
                    lua_setfield(Ls, -2, "snap");
                }
            }
            lua_settop(Ls, list);
        }
        lua_settop(Ls, top);
    }
    lua_settop(Ls, top);
    flushing = false;
}

std::string errorText(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        std::size_t n = 0;
        // lua_tolstring turns a number into a string in place, so it works on a copy and the
        // caller's value keeps its type. An error value of 42 reads "42"; a table reads "(error
        // object is a table value)".
        lua_pushvalue(L, idx);
        const char* s = lua_tolstring(L, -1, &n);
        std::string out(s, n);
        lua_pop(L, 1);
        return out;
    }
    return std::string("(error object is a ") + lua_typename(L, t) + " value)";
}

}  // namespace quarn::rt::detail
