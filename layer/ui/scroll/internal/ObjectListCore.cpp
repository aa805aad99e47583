/*
 * Keeps a C++ vector of object handles and a Lua table in step. The table is reached through a
 * closure kept in holder_, which pushTable or readTable sets up; until then the C++ edits touch
 * the vector alone. Edits from C++ go to both sides at once, while edits a script makes in the
 * table reach the vector only when sync compares the two. Replacing or changing entries raises
 * version_, so a caller can detect a change by comparing numbers.
 */
#include "layer/ui/scroll/internal/ObjectListCore.h"

#include <lua.hpp>

#include <string>

#include "runtime/core/Errors.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::detail {

namespace {

// The closure's single upvalue is the shared table, so a reference to the closure keeps the table
// alive, and pushShared can read the upvalue without calling it.
int returnUpvalue(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

// What the value at idx is, for messages: the class of a binding value, else the Lua type.
std::string describe(lua_State* L, int idx) {
    if (rt::detail::BoxHeader* b = rt::detail::toBox(L, idx)) {
        if (b->cls) return b->cls->fullName();
    }
    return lua_typename(L, lua_type(L, idx));
}

// The handle of the element at idx: nil and destroyed objects give their (empty or stale) handle; anything that
// is not a `type` gives false.
bool elementId(lua_State* L, int idx, const rt::TypeInfo& type, rt::ObjectId& out) {
    if (lua_isnil(L, idx)) {
        out = rt::ObjectId{};
        return true;
    }
    rt::detail::BoxHeader* b = rt::detail::toBox(L, idx);
    if (!b || b->storage != rt::detail::BoxStorage::Object) return false;
    // The type can only be checked while the object still resolves; a stale handle passes whatever
    // its class was.
    if (rt::Object* o = rt::ObjectTable::resolve(b->id); o && !o->isA(type)) return false;
    out = b->id;
    return true;
}

}  // namespace

// The target keeps its own shared table, which is emptied and refilled, so scripts already holding
// it see the copied entries.
ObjectListCore& ObjectListCore::operator=(const ObjectListCore& other) {
    if (this != &other) replaceEntries(other.entries_, other.present_);
    return *this;
}

bool ObjectListCore::pushShared(lua_State* L, const rt::detail::BindingCore* core) const {
    if (!holder_.valid()) return false;
    // A table belongs to one Lua state, so a different core gets false and pushTable then builds a
    // new table there.
    if (core && holder_.core().get() != core) return false;
    holder_.push(L);           // the holder function
    lua_getupvalue(L, -1, 1);  // the table
    lua_remove(L, -2);
    return true;
}

void ObjectListCore::pushTable(lua_State* L, rt::detail::BindingCore* core) const {
    if (!present_) {
        lua_pushnil(L);
        return;
    }
    if (pushShared(L, core)) return;
    lua_createtable(L, size(), 0);
    const int table = lua_gettop(L);
    for (int i = 0; i < size(); ++i) {
        rt::detail::pushObject(L, core, entry(i));
        lua_rawseti(L, table, i + 1);
    }
    share(L, core, table);
}

void ObjectListCore::share(lua_State* L, rt::detail::BindingCore* core, int table) const {
    lua_pushvalue(L, table);
    lua_pushcclosure(L, &returnUpvalue, 1);
    static const rt::TypeDesc functionDesc{rt::ValueKind::Function};
    holder_ = rt::detail::readFunction(L, core, -1, functionDesc);
    lua_pop(L, 1);
}

void ObjectListCore::readTable(lua_State* L, rt::detail::BindingCore* core, int idx, const rt::TypeInfo& type,
                               const rt::TypeDesc& desc) {
    // Made absolute because the loop pushes elements, which would shift a relative index: with
    // five values on the stack, -1 becomes 5.
    idx = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    entries_.clear();
    holder_.release();
    if (lua_isnoneornil(L, idx)) {
        present_ = false;
        return;
    }
    const int n = rt::detail::readTableLength(L, idx, desc);
    entries_.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        rt::ObjectId id;
        const bool ok = elementId(L, -1, type, id);
        if (!ok) {
            std::string problem = "element " + std::to_string(i) + ": " + type.name + " expected, got " + describe(L, -1);
            lua_pop(L, 1);
            rt::detail::throwArgumentProblem(idx, std::move(problem));
        }
        lua_pop(L, 1);
        entries_.push_back(rt::Ref<rt::Object>::fromId(id));
    }
    present_ = true;
    share(L, core, idx);
}

// Counts on from this list's own version instead of taking the other's, so the number can't repeat
// one already seen here.
void ObjectListCore::adopt(ObjectListCore& from) {
    entries_ = std::move(from.entries_);
    present_ = from.present_;
    holder_ = std::move(from.holder_);
    ++version_;
}

void ObjectListCore::append(rt::Object* object) {
    entries_.emplace_back(object);
    present_ = true;
    ++version_;
    if (lua_State* L = holder_.mainThread()) {
        if (!pushShared(L, nullptr)) return;
        rt::detail::pushObject(L, holder_.core().get(), object);
        // The vector has already grown, so size() is the new entry's one-based Lua index: the
        // third entry goes to slot 3.
        lua_rawseti(L, -2, size());
        lua_pop(L, 1);
    }
}

void ObjectListCore::clearEntries() {
    entries_.clear();
    ++version_;
    if (lua_State* L = holder_.mainThread()) {
        if (!pushShared(L, nullptr)) return;
        // Empties the table in place, from the last slot down, so that the script's references to
        // it stay valid.
        for (int i = static_cast<int>(lua_objlen(L, -1)); i > 0; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
        lua_pop(L, 1);
    }
}

void ObjectListCore::replaceEntries(std::vector<rt::Ref<rt::Object>> entries, bool present) {
    clearEntries();
    present_ = present;
    if (!present_) {
        // An absent list stops sharing: the script's old table, just emptied, no longer affects
        // it.
        holder_.release();
        return;
    }
    for (const auto& e : entries) append(e.get());
    if (entries.empty()) ++version_;
}

// Works in two passes. The first only compares and checks types, so a bad element throws before
// any entry is touched; the second copies. With entries A, B and a table A, C, D, the lengths 3
// and 2 differ, C and D are checked, then all three are stored and the version rises by one.
void ObjectListCore::sync(const rt::TypeInfo& type, std::string_view field) {
    lua_State* L = holder_.mainThread();
    if (!L) return;
    const int top = lua_gettop(L);
    if (!pushShared(L, nullptr)) return;
    const int table = top + 1;
    const int n = static_cast<int>(lua_objlen(L, table));
    bool changed = n != size();
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, table, i);
        // The usual case first: the element is still the entry it was, which was checked when it came in.
        const rt::ObjectId known = i <= size() ? entries_[static_cast<std::size_t>(i - 1)].id() : rt::ObjectId{};
        if (i <= size()) {
            rt::detail::BoxHeader* b = rt::detail::toBox(L, -1);
            const bool same = b ? (b->storage == rt::detail::BoxStorage::Object && b->id == known)
                                : (lua_isnil(L, -1) && known.isNone());
            if (same) {
                lua_pop(L, 1);
                continue;
            }
        }
        rt::ObjectId id;
        if (!elementId(L, -1, type, id)) {
            std::string message = std::string(field) + "[" + std::to_string(i) + "]: a " + type.name +
                                  " expected, got " + describe(L, -1);
            lua_settop(L, top);
            throw rt::EngineError(message);
        }
        lua_pop(L, 1);
        changed = changed || id != known;
    }
    if (changed) {
        entries_.resize(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, table, i);
            rt::ObjectId id;
            // The result can be ignored: the first pass accepted these same elements, and raw
            // reads run no script code in between.
            elementId(L, -1, type, id);
            lua_pop(L, 1);
            entries_[static_cast<std::size_t>(i - 1)] = rt::Ref<rt::Object>::fromId(id);
        }
        present_ = true;
        ++version_;
    }
    lua_settop(L, top);
}

}  // namespace quarn::detail
