/*
 * Implements a counted handle to a slot of the binding's reference table, where slot 0 means
 * empty. Copies add a holder, moves pass theirs on, and release() gives it back. The shared core
 * outlives the closed Lua state, so late handles can still check its closed flag.
 */
#include "runtime/script/LuaFunction.h"

#include "runtime/script/BindingCore.h"

namespace quarn::rt {

LuaFunction::LuaFunction(const LuaFunction& other) noexcept : core_(other.core_), slot_(other.slot_) {
    if (core_ && slot_) core_->addHolder(slot_);
}

LuaFunction::LuaFunction(LuaFunction&& other) noexcept : core_(std::move(other.core_)), slot_(other.slot_) {
    // Emptied so that the source's destructor does not drop the holder that has just moved here.
    other.slot_ = 0;
}

LuaFunction& LuaFunction::operator=(const LuaFunction& other) noexcept {
    if (this != &other) {
        if (other.core_ && other.slot_) other.core_->addHolder(other.slot_);
        release();
        core_ = other.core_;
        slot_ = other.slot_;
    }
    return *this;
}

LuaFunction& LuaFunction::operator=(LuaFunction&& other) noexcept {
    // Without this test a self-move would release the reference and leave the handle empty.
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
        slot_ = other.slot_;
        other.slot_ = 0;
    }
    return *this;
}

LuaFunction::~LuaFunction() { release(); }

LuaFunction LuaFunction::fromStack(const std::shared_ptr<detail::BindingCore>& core, lua_State* L, int index) {
    if (!core || core->closed) return LuaFunction();
    int slot = core->acquire(L, index);
    // The private constructor adds no holder: the handle takes over the one from acquire().
    return LuaFunction(core, slot);
}

bool LuaFunction::valid() const noexcept {
    return core_ && slot_ && !core_->closed && core_->slots[static_cast<std::size_t>(slot_)].used;
}

// Safe to repeat, since the slot is zeroed after the first drop.
void LuaFunction::release() noexcept {
    if (core_ && slot_) core_->dropHolder(slot_);
    core_.reset();
    slot_ = 0;
}

void LuaFunction::push(lua_State* L) const {
    if (!valid()) {
        lua_pushnil(L);
        return;
    }
    core_->pushRef(L, slot_);
}

lua_State* LuaFunction::mainThread() const noexcept { return (core_ && !core_->closed) ? core_->L : nullptr; }

}  // namespace quarn::rt
