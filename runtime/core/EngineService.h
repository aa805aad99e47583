#pragma once
#include <cstdint>

namespace quarn::rt {

class Engine;

// The points of the frame at which engine services (physics, UI events, tweening, layout, rendering) run.
enum class FramePhase : std::uint32_t {
    PhysicsStep = 1u << 0,  // once per fixed step, after the components' fixed-update hooks
    Input = 1u << 1,        // pointer and touch events, before the update hooks
    Tween = 1u << 2,        // after the update hooks and timed routines
    Layout = 1u << 3,       // after the late-update hooks: layout and mesh rebuild
    Render = 1u << 4,       // optional drawing
    EndOfFrame = 1u << 5,   // after end-of-frame routines, before deferred destruction
};

constexpr std::uint32_t operator|(FramePhase a, FramePhase b) { return std::uint32_t(a) | std::uint32_t(b); }
constexpr std::uint32_t operator|(std::uint32_t a, FramePhase b) { return a | std::uint32_t(b); }

// A per-engine subsystem that the frame loop drives. An engine made from modules creates the services they
// declare up front (runtime/core/Module.h); a bare engine creates one on first use by Engine::service<T>(). Either
// way it is destroyed with the engine, after every scene has been torn down. phases() must name exactly the
// phases its declaration places it in.
class EngineService {
public:
    virtual ~EngineService() = default;
    // Which phases runPhase() wants, as a mask of FramePhase bits.
    virtual std::uint32_t phases() const { return 0; }
    virtual void runPhase(FramePhase phase) {}
    // Runs when the engine shuts down, after every scene has been torn down.
    virtual void onShutdown() {}
};

}  // namespace quarn::rt
