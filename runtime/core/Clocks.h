#pragma once
#include <cstdint>

namespace quarn::rt {

// Game time (scaled by the time scale; 0 pauses it) and the real-time clock (seconds since start-up, ignoring the
// scale). In headless runs both are simulated: each Engine::tick(dt) advances real time by dt and game time by
// dt × timeScale, so tests can pause game time while real time runs on.
class Clocks {
public:
    double deltaTime() const noexcept { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    // Game seconds of a frame, smoothed: each frame moves it a fifth of the way to that frame's deltaTime (the first
    // frame sets it), so single slow frames barely show while a lasting change of frame rate comes through.
    double smoothDeltaTime() const noexcept { return smoothDeltaTime_; }
    double time() const noexcept { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledDeltaTime() const noexcept { return unscaledDeltaTime_; }
    double unscaledTime() const noexcept { return unscaledTime_; }
    double realtimeSinceStartup() const noexcept { return realtime_; }
    double fixedTime() const noexcept { return fixedTime_; }
    std::uint64_t frameCount() const noexcept { return frameCount_; }

    // The range of the time scale: 0 pauses, kMaxTimeScale is a hundred times real speed. A larger scale
    // would make one frame's game time absurd, and an infinite one would leave every game clock infinite for
    // good (tweens and timed routines would never move again once the scale is set back).
    static constexpr double kMaxTimeScale = 100;
    double timeScale() const noexcept { return timeScale_; }
    // Negative and NaN scales count as 0 (paused), scales above kMaxTimeScale (infinity too) as kMaxTimeScale.
    void setTimeScale(double scale) { timeScale_ = scale >= 0 ? (scale <= kMaxTimeScale ? scale : kMaxTimeScale) : 0; }
    double fixedDeltaTime() const noexcept { return fixedDeltaTime_; }
    void setFixedDeltaTime(double dt) { fixedDeltaTime_ = dt > 1e-4 ? dt : 1e-4; }  // NaN falls to the floor too
    // A single frame never advances game time by more than this (a long stall must not explode physics).
    double maximumDeltaTime() const noexcept { return maximumDeltaTime_; }
    void setMaximumDeltaTime(double dt) { maximumDeltaTime_ = dt > 0 ? dt : 0.3333333; }  // and NaN to the default
    bool inFixedStep() const noexcept { return inFixedStep_; }

private:
    friend class Engine;
    double deltaTime_ = 0, smoothDeltaTime_ = 0, time_ = 0, unscaledDeltaTime_ = 0, unscaledTime_ = 0, realtime_ = 0;
    double fixedTime_ = 0, fixedAccumulator_ = 0;
    double timeScale_ = 1, fixedDeltaTime_ = 0.02, maximumDeltaTime_ = 0.3333333;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace quarn::rt
