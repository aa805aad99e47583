#pragma once
// A volume that can glide: a level, or a straight ramp from one level to another between two frames of the
// mixer's output clock. Evaluated at any frame without state changes, so a fade reads the same from the mixer's
// inner loop and from a script between frames, and reaches its target exactly at its end frame.

#include <cstdint>

namespace quarn::rt {

class AudioFade {
public:
    explicit AudioFade(float level = 1.0f) : from_(level), to_(level) {}

    // The level at output frame `now`.
    float valueAt(std::int64_t now) const noexcept {
        if (now >= end_) return to_;
        if (now <= start_) return from_;
        const double t = static_cast<double>(now - start_) / static_cast<double>(end_ - start_);
        return from_ + (to_ - from_) * static_cast<float>(t);
    }
    // A ramp is still under way at `now`.
    bool activeAt(std::int64_t now) const noexcept { return now < end_; }
    // The level the fade ends at (the level itself when there is no ramp).
    float target() const noexcept { return to_; }

    // Holds `level` from now on, cancelling any ramp.
    void set(float level) noexcept {
        from_ = to_ = level;
        start_ = end_ = 0;
    }
    // Ramps from the level at `now` to `target` over `frames` frames (0: at once). A ramp already under way is
    // replaced from where it stands, so there is no jump.
    void start(float target, std::int64_t now, std::int64_t frames) noexcept {
        if (frames <= 0) {
            set(target);
            return;
        }
        from_ = valueAt(now);
        to_ = target;
        start_ = now;
        end_ = now + frames;
    }

private:
    float from_;
    float to_;
    std::int64_t start_ = 0;
    std::int64_t end_ = 0;
};

}  // namespace quarn::rt
