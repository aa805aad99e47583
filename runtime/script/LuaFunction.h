#pragma once
// A C++ reference to a Lua value held in the binding's reference table (a function, or a routine's thread).
#include <memory>

struct lua_State;

namespace quarn::rt {

namespace detail {
struct BindingCore;
}

// Copies share the reference; the value stays alive while any copy does. Dropping the last copy does not touch
// Lua: the reference is queued and LuaState::collect() releases it (copies may be dropped anywhere, inside Lua
// calls and finalizers included). A reference outlives its state safely: once the raw state is closed it reads
// as released. Main thread only.
class LuaFunction {
public:
    LuaFunction() noexcept = default;
    LuaFunction(const LuaFunction& other) noexcept;
    LuaFunction(LuaFunction&& other) noexcept;
    LuaFunction& operator=(const LuaFunction& other) noexcept;
    LuaFunction& operator=(LuaFunction&& other) noexcept;
    ~LuaFunction();

    // Takes a reference to the value at `index` of L's stack (L: the state or one of its threads). Functions
    // are shared: referencing the same Lua function twice uses one slot of the reference table.
    static LuaFunction fromStack(const std::shared_ptr<detail::BindingCore>& core, lua_State* L, int index);

    // False when empty, released, or its state has been closed.
    bool valid() const noexcept;
    explicit operator bool() const noexcept { return valid(); }
    // Drops this copy's reference (queued for collect()); the handle becomes empty.
    void release() noexcept;

    // Pushes the value onto L (nil when not valid). L must belong to the same Lua state.
    void push(lua_State* L) const;
    // The main thread of the state the reference belongs to, or null when it is gone.
    lua_State* mainThread() const noexcept;

    int slot() const noexcept { return slot_; }
    const std::shared_ptr<detail::BindingCore>& core() const noexcept { return core_; }
    // Same slot of the same state: the same Lua function.
    friend bool operator==(const LuaFunction& a, const LuaFunction& b) noexcept {
        return a.core_ == b.core_ && a.slot_ == b.slot_;
    }

private:
    LuaFunction(std::shared_ptr<detail::BindingCore> core, int slot) noexcept
        : core_(std::move(core)), slot_(slot) {}
    std::shared_ptr<detail::BindingCore> core_;
    int slot_ = 0;
};

}  // namespace quarn::rt
