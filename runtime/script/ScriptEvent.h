#pragma once
// An event with a listener list, invoked with zero, one or two typed arguments: the member type layer widgets
// use for their script-facing events (`ScriptEvent<int> onItemSelect;`). C++ code adds std::function
// listeners; scripts add Lua functions (AddListener, RemoveListener, RemoveAllListeners, Invoke).
//
// Listeners run in the order they were added. Adding or removing listeners while the event is being invoked is
// safe: a removed listener is not called again (even later in the same pass), an added one is first called on
// the next invoke. A Lua listener's error propagates out of invoke() as LuaError and the remaining listeners of
// that pass are skipped.
//
// Copies: copying a ScriptEvent in C++ (a template copy of a widget) copies its current listeners into a new,
// independent list. When a script assigns an event to a widget's event field, the field shares the script's
// event instead (both names then reach the same list), as scripts expect of objects.
// Nothing is allocated until the first listener is added or the event is handed to Lua.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "runtime/script/ScriptCallback.h"

namespace quarn::rt {

struct MemberInfo;

namespace detail {

class ScriptEventCore;

class NativeListenerBase {
public:
    virtual ~NativeListenerBase() = default;
    virtual void call(const void* args) = 0;
    virtual std::unique_ptr<NativeListenerBase> clone() const = 0;
};

// The untyped part of every ScriptEvent.
class ScriptEventBase {
public:
    using ListenerId = std::uint32_t;

    // Removes a C++ listener by the id addListener() returned. Unknown ids are ignored.
    void removeListener(ListenerId id);
    void removeAllListeners();
    // Listeners that will run on the next invoke (C++ and Lua).
    std::size_t listenerCount() const noexcept;

    // --- used by the binding
    void addLuaListener(const LuaDelegate& listener);
    // Removes every listener that is this Lua function.
    void removeLuaListener(const LuaFunction& fn);
    // Makes this handle use other's listener list (creating it first if needed).
    void shareFrom(const ScriptEventBase& other);
    bool sharesWith(const ScriptEventBase& other) const noexcept { return core_ && core_ == other.core_; }
    // Identifies the listener list (after making sure there is one).
    const void* identity() const;
    // Names the listener list after the member that handed it to scripts, unless it has a name already.
    void nameIfUnnamed(const MemberInfo& member);
    // "Button.onClick", or empty for an event no property has handed out.
    std::string name() const;

    // Invocations of one event nested inside its own listeners, at most; the next one raises EngineError
    // naming the event instead of recursing until the native stack overflows.
    static constexpr int kMaxNestedInvocations = 64;

protected:
    ScriptEventBase() noexcept;
    ScriptEventBase(const ScriptEventBase& other);
    ScriptEventBase& operator=(const ScriptEventBase& other);
    ScriptEventBase(ScriptEventBase&& other) noexcept;
    ScriptEventBase& operator=(ScriptEventBase&& other) noexcept;
    ~ScriptEventBase();

    ListenerId addNative(std::unique_ptr<NativeListenerBase> listener);
    void invokeWith(const void* args);

private:
    ScriptEventCore& ensureCore() const;
    mutable std::shared_ptr<ScriptEventCore> core_;
};

template <class... A>
class NativeListener final : public NativeListenerBase {
public:
    explicit NativeListener(std::function<void(A...)> fn) : fn_(std::move(fn)) {}
    void call(const void* args) override { std::apply(fn_, *static_cast<const ArgRefs<A...>*>(args)); }
    std::unique_ptr<NativeListenerBase> clone() const override { return std::make_unique<NativeListener>(fn_); }

private:
    std::function<void(A...)> fn_;
};

}  // namespace detail

template <class... A>
class ScriptEvent : public detail::ScriptEventBase {
    static_assert(sizeof...(A) <= 2, "script events take zero, one or two arguments");

public:
    // The typed event class of this argument list; nested event types of widgets derive from it and it is
    // their registered base.
    using Signature = ScriptEvent<A...>;

    ScriptEvent() noexcept = default;
    ScriptEvent(const ScriptEvent&) = default;
    ScriptEvent& operator=(const ScriptEvent&) = default;
    ScriptEvent(ScriptEvent&&) noexcept = default;
    ScriptEvent& operator=(ScriptEvent&&) noexcept = default;

    ListenerId addListener(std::function<void(A...)> listener) {
        return addNative(std::make_unique<detail::NativeListener<A...>>(std::move(listener)));
    }
    void invoke(A... args) {
        detail::ArgRefs<A...> refs(args...);
        invokeWith(&refs);
    }
};

}  // namespace quarn::rt
