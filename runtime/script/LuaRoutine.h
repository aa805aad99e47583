#pragma once
// A timed routine whose body is a Lua coroutine. Each resume runs the coroutine to its next yield and maps
// what it yielded to a RoutineWait:
//   nothing or nil                    -> next frame
//   a number s                        -> s seconds of game time (negative or NaN: next frame)
//   Routine.FixedStep                 -> the next physics step
//   Routine.EndOfFrame                -> the end of this frame
//   Routine.RealSeconds, s            -> s seconds of real time
// Anything else is an error. Finishing the function ends the routine; a Lua error ends it and is thrown as
// LuaError (the engine logs it).
#include <memory>

#include "runtime/core/Routine.h"
#include "runtime/script/LuaFunction.h"

namespace quarn::rt {

class LuaRoutine final : public RoutineBody {
public:
    // `thread` references a coroutine whose stack holds the function and `argCount` arguments above it.
    LuaRoutine(LuaFunction thread, int argCount) noexcept : thread_(std::move(thread)), argCount_(argCount) {}
    RoutineWait resume() override;

    // The markers scripts yield (as light userdata).
    static void* fixedStepMarker() noexcept;
    static void* endOfFrameMarker() noexcept;
    static void* realSecondsMarker() noexcept;

private:
    LuaFunction thread_;
    int argCount_;
    bool started_ = false;
};

}  // namespace quarn::rt
