#pragma once
#include <coroutine>
#include <exception>
#include <memory>

#include "runtime/core/SmallBlockPool.h"

namespace quarn::rt {

// What a timed routine waits for before it is resumed again.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, FixedStep, EndOfFrame, Done };
    Kind kind = Kind::NextFrame;
    double seconds = 0;

    static RoutineWait nextFrame() { return {Kind::NextFrame, 0}; }
    static RoutineWait gameSeconds(double s) { return {Kind::GameSeconds, s}; }
    static RoutineWait realSeconds(double s) { return {Kind::RealSeconds, s}; }
    static RoutineWait fixedStep() { return {Kind::FixedStep, 0}; }
    static RoutineWait endOfFrame() { return {Kind::EndOfFrame, 0}; }
    static RoutineWait done() { return {Kind::Done, 0}; }
};

// The body of a timed routine: each resume() runs it up to its next wait. C++ coroutines (Routine below) and Lua
// coroutines (the script binding) both implement it.
class RoutineBody {
public:
    virtual ~RoutineBody() = default;
    virtual RoutineWait resume() = 0;
};

// A C++20 coroutine usable as a timed routine:
//   Routine blink(Image* img) { for (;;) { img->setEnabled(!img->enabled()); co_await waitSeconds(0.5); } }
// Its frame is allocated once when the coroutine is created (from the routine frame pool, so a warmed-up game
// starts routines without the heap); resuming it allocates nothing.
class Routine final : public RoutineBody {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return detail::allocateSmallBlock(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::freeSmallBlock(frame, size); }

        RoutineWait wait = RoutineWait::done();
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { wait = RoutineWait::done(); }
        void unhandled_exception() noexcept {
            error = std::current_exception();
            wait = RoutineWait::done();
        }
        std::suspend_always await_transform(RoutineWait w) noexcept {
            wait = w;
            return {};
        }
    };

    static void* operator new(std::size_t size) { return detail::allocateSmallBlock(size); }
    static void operator delete(void* self, std::size_t size) noexcept { detail::freeSmallBlock(self, size); }

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() override {
        if (handle_) handle_.destroy();
    }

    RoutineWait resume() override {
        if (!handle_ || handle_.done()) return RoutineWait::done();
        handle_.resume();
        if (auto e = handle_.promise().error) {
            handle_.promise().error = nullptr;
            std::rethrow_exception(e);
        }
        return handle_.done() ? RoutineWait::done() : handle_.promise().wait;
    }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

inline RoutineWait nextFrame() { return RoutineWait::nextFrame(); }
inline RoutineWait waitSeconds(double s) { return RoutineWait::gameSeconds(s); }
inline RoutineWait waitRealSeconds(double s) { return RoutineWait::realSeconds(s); }
inline RoutineWait nextFixedStep() { return RoutineWait::fixedStep(); }
inline RoutineWait endOfFrame() { return RoutineWait::endOfFrame(); }

// Identifies a started routine for stopRoutine(); zero is none.
struct RoutineHandle {
    unsigned id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace quarn::rt
