#pragma once
// What the C functions behind the fast paths share (their contract is FastPathApi.h): the checks the C API
// path makes, answered as "not done" instead of an error, so that the member's C API function can raise it.
#include "runtime/core/Object.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/script/FastPathApi.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt::fast {

constexpr int kDone = 0;
constexpr int kNotDone = 1;

// A fast call is a few nanoseconds: the helpers below are inlined into each C function whatever the optimiser's
// budget says (a call each was a measurable share).

// The live engine object of type T (or derived) held by the binding's userdata at `box`; null otherwise. The type
// is read off the box's class, which is the object's own registered class or a base of it, so no virtual call
// asks the object.
template <class T>
[[gnu::always_inline]] inline T* object(const void* box) noexcept {
    const auto* b = static_cast<const detail::BoxHeader*>(box);
    if (!b || b->magic != detail::kBoxMagic || b->storage != detail::BoxStorage::Object) return nullptr;
    const TypeInfo* type = b->cls->objectType();
    if (!type || !type->isA(T::staticType())) return nullptr;
    return static_cast<T*>(ObjectTable::resolve(b->id));
}

// The value of exactly class V held by the binding's userdata at `box`; null otherwise (a derived value class
// takes the C API path, which converts it).
template <class V>
[[gnu::always_inline]] inline const V* value(const void* box) noexcept {
    const auto* b = static_cast<const detail::BoxHeader*>(box);
    static const int slot = typeSlot<V>();
    if (!b || b->magic != detail::kBoxMagic || b->storage != detail::BoxStorage::Value || !b->cls ||
        b->cls->slot() != slot) {
        return nullptr;
    }
    return static_cast<const V*>(detail::boxPayload(const_cast<detail::BoxHeader*>(b)));
}

// The contents of a result userdata the wrapper made for V.
template <class V>
[[gnu::always_inline]] inline V& result(void* box) noexcept {
    return *static_cast<V*>(detail::boxPayload(static_cast<detail::BoxHeader*>(box)));
}

// Runs `work` (which answers whether it did the member's work) as one fast call: while it runs, engine code
// that would call into Lua refuses (an FFI call must not re-enter the VM), and an exception, that refusal
// included, answers "not done". List tables a script changed must reach their fields before any member runs:
// the C API path does that, so a fast call with tables waiting is not done either.
template <class Work>
[[gnu::always_inline]] inline int run(void* calls, Work&& work) noexcept {
    auto* state = static_cast<detail::CallState*>(calls);
    if (state->linkedCount != 0) return kNotDone;
    ++state->fastCalls;
    int answer = kNotDone;
    try {
        answer = work() ? kDone : kNotDone;
    } catch (...) {
        answer = kNotDone;
    }
    --state->fastCalls;
    if (answer == kDone) ++state->fastCallsDone;
    return answer;
}

}  // namespace quarn::rt::fast
