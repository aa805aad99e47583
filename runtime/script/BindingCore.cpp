#include "runtime/script/BindingCore.h"

#include "runtime/core/Errors.h"
#include "runtime/core/TypeInfo.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"

#include <optional>
#include <string>

namespace quarn::rt::detail {

int BindingCore::acquire(lua_State* Ls, int idx) {
    idx = absIndex(Ls, idx);
    const bool isFunction = lua_type(Ls, idx) == LUA_TFUNCTION;
    if (isFunction) {
        lua_rawgeti(Ls, LUA_REGISTRYINDEX, funcIdsRef);
        lua_pushvalue(Ls, idx);
        lua_rawget(Ls, -2);
        int existing = lua_type(Ls, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(Ls, -1)) : 0;
        lua_pop(Ls, 2);
        if (existing > 0) {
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
    if (s.holders++ == 0 && s.function) ++functionCount;
}

void BindingCore::dropHolder(int slot) noexcept {
    if (slot <= 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
    RefSlot& s = slots[slot];
    if (s.holders <= 0) return;
    if (--s.holders > 0) return;
    if (s.function) --functionCount;
    if (closed || s.queued) return;
    try {
        releaseQueue.push_back(slot);
        s.queued = true;
    } catch (...) {
        // Out of memory: the slot stays referenced (a leak, not a fault).
    }
}

void BindingCore::pushRef(lua_State* Ls, int slot) {
    lua_rawgeti(Ls, LUA_REGISTRYINDEX, refsRef);
    lua_rawgeti(Ls, -1, slot);
    lua_remove(Ls, -2);
}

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
    if (core.callDepth >= kMaxCallDepth) {
        throw EngineError("calls from the engine into Lua are nested " + std::to_string(kMaxCallDepth) +
                          " deep: a script reaches itself again through the engine without end (a listener that "
                          "invokes its own event, or callbacks that call each other)");
    }
    ++core.callDepth;
}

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
    lastTrace.clear();
    const int status = lua_pcall(Ls, nargs, nresults, fn);
    if (status != 0) {
        std::string message = status == LUA_ERRMEM ? std::string("not enough memory") : errorText(Ls, -1);
        std::string trace = std::move(lastTrace);
        lastTrace.clear();
        lua_settop(Ls, fn - 1);
        throw LuaError(message, std::move(trace));
    }
    lua_remove(Ls, fn);
}

std::string errorText(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        std::size_t n = 0;
        lua_pushvalue(L, idx);
        const char* s = lua_tolstring(L, -1, &n);
        std::string out(s, n);
        lua_pop(L, 1);
        return out;
    }
    return std::string("(error object is a ") + lua_typename(L, t) + " value)";
}

}  // namespace quarn::rt::detail
