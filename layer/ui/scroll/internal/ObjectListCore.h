#pragma once
// The untyped half of ScriptObjectList: the entries as object handles, and the script's table they are shared
// with once a script has read or assigned the list. Private to this folder.
//
// The table is held for as long as the list shares it: a script may change it in place and drop its last
// reference to it before the owner looks again (`table.insert(wheel.Items, x)` does exactly that), and such a
// change must still be seen. Held through a small function that returns it, as the binding keeps references to
// functions.
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/core/Ref.h"
#include "runtime/script/LuaFunction.h"

struct lua_State;

namespace quarn::rt {
struct TypeInfo;
struct TypeDesc;
namespace detail {
struct BindingCore;
}
}  // namespace quarn::rt

namespace quarn::detail {

class ObjectListCore {
public:
    ObjectListCore() = default;
    // A copy (the component of a template copy) has the entries but shares no script table.
    ObjectListCore(const ObjectListCore& other) : entries_(other.entries_), present_(other.present_) {}
    ObjectListCore& operator=(const ObjectListCore& other);
    ObjectListCore(ObjectListCore&&) noexcept = default;
    ObjectListCore& operator=(ObjectListCore&&) noexcept = default;

    int size() const noexcept { return static_cast<int>(entries_.size()); }
    // False once a script assigned nil (or a scene file null): the list is absent, not empty.
    bool present() const noexcept { return present_; }
    // Changes whenever the entries change, by C++ or by a script's table.
    std::uint64_t version() const noexcept { return version_; }

    // --- the binding's side (internal/ScriptObjectListMarshal.h)
    // Pushes the shared table (made from the entries on first use), or nil for an absent list.
    void pushTable(lua_State* L, rt::detail::BindingCore* core) const;
    // Reads the table (or nil) at idx, which the list then shares. Throws the binding's ArgumentError for an
    // element that is neither nil nor a `type`.
    void readTable(lua_State* L, rt::detail::BindingCore* core, int idx, const rt::TypeInfo& type,
                   const rt::TypeDesc& desc);
    // Takes over entries and table from a list made by readTable.
    void adopt(ObjectListCore& from);

protected:
    rt::Object* entry(int index) const noexcept { return entries_[static_cast<std::size_t>(index)].get(); }
    rt::ObjectId entryId(int index) const noexcept { return entries_[static_cast<std::size_t>(index)].id(); }
    // C++ changes; a shared table gets the same change at once.
    void append(rt::Object* object);
    void clearEntries();
    void replaceEntries(std::vector<rt::Ref<rt::Object>> entries, bool present);
    // Picks up what a script changed in the shared table since the last call. Throws rt::EngineError naming
    // `field` and the element when an element is neither nil nor a `type`; the entries are left as they were.
    void sync(const rt::TypeInfo& type, std::string_view field);
    void reserve(std::size_t n) { entries_.reserve(n); }

private:
    // Pushes the shared table onto L; false (nothing pushed) when there is none, its state is closed or it
    // belongs to another Lua state than `core` (null: any).
    bool pushShared(lua_State* L, const rt::detail::BindingCore* core) const;
    // Shares the table at stack index `table` from now on.
    void share(lua_State* L, rt::detail::BindingCore* core, int table) const;

    std::vector<rt::Ref<rt::Object>> entries_;
    bool present_ = true;
    std::uint64_t version_ = 1;
    mutable rt::LuaFunction holder_;  // returns the shared table
};

}  // namespace quarn::detail
