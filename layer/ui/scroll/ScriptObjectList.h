#pragma once
// A list of engine objects that a component uses and a script may fill: the picker wheel's ring of items. C++
// reads it by index; scripts see a plain Lua sequence (1-based, #, ipairs and table.insert work) that is shared,
// not copied: the table a script reads, or assigns, is the list itself. Changes a script makes to that table in
// place are picked up the next time the component uses the list (sync, at the start of each of its operations
// and frame steps); changes the component makes are written into the table at once. An element that is neither
// nil nor a T is refused with an error naming the field and the element.
//
// Entries are weak: a destroyed object reads as null. A list can be absent (a script assigned nil), which is not
// the same as empty. Copies (template copies of the component) keep the entries but share no table.
// Main thread only. Reading the list and sync allocate nothing; sync reads every element of a shared table, so
// it costs one table read per entry once a script has touched the list, and nothing before.

#include <string_view>
#include <vector>

#include "layer/ui/scroll/internal/ObjectListCore.h"

namespace quarn {

template <class T>
class ScriptObjectList : public detail::ObjectListCore {
public:
    ScriptObjectList() = default;

    // The entry at `index` (0-based), null when it is nil or destroyed. `index` must be in 0 .. size() − 1.
    T* at(int index) const noexcept { return static_cast<T*>(entry(index)); }
    rt::ObjectId idAt(int index) const noexcept { return entryId(index); }

    void add(T* item) { append(item); }
    void clear() { clearEntries(); }
    // Replaces the entries (and makes the list present) or, with `present` false, makes it absent.
    void assign(std::vector<rt::Ref<T>> items, bool present = true) {
        std::vector<rt::Ref<rt::Object>> entries(items.begin(), items.end());
        replaceEntries(std::move(entries), present);
    }
    void reserveEntries(std::size_t n) { reserve(n); }

    // Picks up in-place changes of the script's table; `field` names the list in errors ("Wheel.Items").
    void sync(std::string_view field) { ObjectListCore::sync(T::staticType(), field); }
};

}  // namespace quarn
