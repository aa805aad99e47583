/*
 * Keeps an event's listeners in a list behind a shared pointer, so that several handles can use
 * one list or a copy can get its own. ensureCore() makes the list on first need; the removal
 * methods and listenerCount() take a missing list as an empty one. invokeWith() walks the list by
 * index and counts the open passes in invoking. While that count is above zero, remove() only
 * marks entries, and the outermost pass drops them through compact() when it ends.
 */
#include "runtime/script/ScriptEvent.h"

#include <algorithm>
#include <vector>

#include "runtime/core/Errors.h"
#include "runtime/script/ClassInfo.h"
#include "runtime/script/LuaFunction.h"

namespace quarn::rt::detail {

class ScriptEventCore {
public:
    struct Listener {
        ScriptEventBase::ListenerId id = 0;
        LuaDelegate lua;
        // Decides the kind of listener: when set, invokeWith() calls it, and when null it calls
        // lua instead.
        std::unique_ptr<NativeListenerBase> native;
        bool removed = false;
    };

    std::vector<Listener> listeners;
    std::string name;  // see nameIfUnnamed
    // Entries not marked removed. During a pass this can be lower than listeners.size(), so counts
    // and emptiness checks use it and not the vector.
    std::size_t live = 0;
    int invoking = 0;
    bool dirty = false;
    ScriptEventBase::ListenerId nextId = 1;

    ScriptEventBase::ListenerId add(Listener l) {
        l.id = nextId++;
        // Zero is the id of an entry that was never added, so the counter skips it when it wraps
        // around.
        if (nextId == 0) nextId = 1;
        listeners.push_back(std::move(l));
        ++live;
        return listeners.back().id;
    }

    // Removes one entry: at once, or (while invoking) by marking it so the running pass skips it.
    void remove(std::size_t i) {
        // A marked entry stays in the vector until the pass ends; removing it twice would lower
        // live twice.
        if (listeners[i].removed) return;
        --live;
        if (invoking > 0) {
            listeners[i].removed = true;
            dirty = true;
        } else {
            listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    template <class Pred>
    void removeIf(Pred pred) {
        // Runs from the back because remove() may erase at once: erasing index 2 shifts only
        // entries above it, which have been visited already.
        for (std::size_t i = listeners.size(); i-- > 0;) {
            if (!listeners[i].removed && pred(listeners[i])) remove(i);
        }
    }

    void compact() {
        listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [](const Listener& l) { return l.removed; }),
                        listeners.end());
        dirty = false;
    }

    // Copies the entries in order but numbers them anew from 1: live ids 1 and 3 become 1 and 2.
    // An id is therefore good only for the list that gave it out. The name is not copied, so the
    // new list can be named after another member.
    std::shared_ptr<ScriptEventCore> clone() const {
        auto c = std::make_shared<ScriptEventCore>();
        c->listeners.reserve(live);
        for (const Listener& l : listeners) {
            if (l.removed) continue;
            Listener copy;
            copy.lua = l.lua;
            if (l.native) copy.native = l.native->clone();
            c->add(std::move(copy));
        }
        return c;
    }
};

ScriptEventBase::ScriptEventBase() noexcept = default;

ScriptEventBase::ScriptEventBase(const ScriptEventBase& other) {
    if (other.core_ && other.core_->live > 0) core_ = other.core_->clone();
}

ScriptEventBase& ScriptEventBase::operator=(const ScriptEventBase& other) {
    if (this != &other) {
        core_ = (other.core_ && other.core_->live > 0) ? other.core_->clone() : nullptr;
    }
    return *this;
}

ScriptEventBase::ScriptEventBase(ScriptEventBase&& other) noexcept = default;
ScriptEventBase& ScriptEventBase::operator=(ScriptEventBase&& other) noexcept = default;
ScriptEventBase::~ScriptEventBase() = default;

// Const because core_ is mutable: handing an event to Lua through a const reference may still have
// to create its list.
ScriptEventCore& ScriptEventBase::ensureCore() const {
    if (!core_) core_ = std::make_shared<ScriptEventCore>();
    return *core_;
}

ScriptEventBase::ListenerId ScriptEventBase::addNative(std::unique_ptr<NativeListenerBase> listener) {
    ScriptEventCore::Listener l;
    l.native = std::move(listener);
    return ensureCore().add(std::move(l));
}

void ScriptEventBase::addLuaListener(const LuaDelegate& listener) {
    if (!listener.valid()) return;
    ScriptEventCore::Listener l;
    l.lua = listener;
    ensureCore().add(std::move(l));
}

void ScriptEventBase::removeListener(ListenerId id) {
    if (!core_) return;
    core_->removeIf([id](const ScriptEventCore::Listener& l) { return l.id == id; });
}

void ScriptEventBase::removeLuaListener(const LuaFunction& fn) {
    if (!core_) return;
    core_->removeIf([&fn](const ScriptEventCore::Listener& l) { return l.lua.valid() && l.lua.function() == fn; });
}

void ScriptEventBase::removeAllListeners() {
    if (!core_) return;
    core_->removeIf([](const ScriptEventCore::Listener&) { return true; });
}

std::size_t ScriptEventBase::listenerCount() const noexcept { return core_ ? core_->live : 0; }

// Drops this handle's own list, with its listeners unless another handle holds it. The other list
// is created first, since sharing a null pointer would leave the two handles to make separate
// lists later.
void ScriptEventBase::shareFrom(const ScriptEventBase& other) {
    other.ensureCore();
    core_ = other.core_;
}

const void* ScriptEventBase::identity() const { return &ensureCore(); }

void ScriptEventBase::nameIfUnnamed(const MemberInfo& member) {
    ScriptEventCore& c = ensureCore();
    if (!c.name.empty()) return;
    c.name = member.owner ? member.owner->fullName() + "." + member.name : member.name;
}

std::string ScriptEventBase::name() const { return core_ ? core_->name : std::string(); }

void ScriptEventBase::invokeWith(const void* args) {
    if (!core_ || core_->live == 0) return;
    std::shared_ptr<ScriptEventCore> keep = core_;  // a listener may drop this event's last handle
    ScriptEventCore& c = *keep;
    // With the limit at 64, 64 passes may be open at once and the next call throws before it
    // counts itself.
    if (c.invoking >= kMaxNestedInvocations) {
        throw EngineError((c.name.empty() ? std::string("an event") : "the event " + c.name) +
                          " was invoked from inside its own listeners " + std::to_string(kMaxNestedInvocations) +
                          " times over: a listener that invokes its own event (or events that invoke each other) "
                          "would recurse without end");
    }
    // Ends the pass in a destructor so that a listener's exception also lowers the count. Only the
    // outermost pass compacts, as inner ones would shift entries under the indexes of the passes
    // around them.
    struct Pass {
        ScriptEventCore& c;
        explicit Pass(ScriptEventCore& core) : c(core) { ++c.invoking; }
        ~Pass() {
            if (--c.invoking == 0 && c.dirty) c.compact();
        }
    } pass(c);
    // Listeners added during the pass wait for the next invoke; the vector may grow, so index, never iterate.
    const std::size_t n = c.listeners.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (c.listeners[i].removed) continue;
        if (NativeListenerBase* native = c.listeners[i].native.get()) {
            native->call(args);  // the listener object is heap-owned and stays while the pass runs
        } else {
            LuaDelegate lua = c.listeners[i].lua;  // a copy: the entry may move while Lua runs
            lua.call(args);
        }
    }
}

}  // namespace quarn::rt::detail
