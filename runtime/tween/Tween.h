#pragma once
// A handle to one tween (or, through TweenSequence, to a sequence) of the tween service. Handles are small
// values: copying one copies the reference, not the tween. A handle whose tween has ended and been recycled,
// or whose service is gone, is stale: queries say "not active" and every operation does nothing.
#include <cstdint>

#include "runtime/tween/Easing.h"
#include "runtime/tween/InlineFunction.h"
#include "runtime/tween/TweenTag.h"

namespace quarn::rt {

class Object;
class KeyframeCurve;
class TweenService;
struct TweenRecord;

using TweenCallback = InlineFunction<void()>;
using TweenValueCallback = InlineFunction<void(float)>;

// Callbacks that throw are logged and stop their tween (without completion); the other tweens go on.

// How a tween with more than one loop repeats: from the start each time, back and forth, or adding the change
// again on every loop (0 -> 10, 10 -> 20, ...). Sequences treat Incremental as Restart.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

class Tween {
public:
    Tween() noexcept = default;

    // True until the tween completes or is killed (a tween waiting for its first update or its delay is active).
    bool isActive() const noexcept;
    // Active and not paused.
    bool isPlaying() const noexcept;
    // True once it has run to its end (also when completed by a kill with completion); false for one killed
    // without completing. An ended tween's record is recycled in the update that sees it ended, after which a
    // plain C++ handle is stale and this reads false; a record held by a script handle (holdRecord) stays
    // readable until the script lets go of it (of a tween that ended before its first update, it may then be
    // recycled before the next update).
    bool isComplete() const noexcept;
    // True once it has passed its delay and read its start value.
    bool hasStarted() const noexcept;
    bool isSequence() const noexcept;
    // The handle refers to a tween record that has not been recycled (active or just ended).
    bool isValid() const noexcept;
    explicit operator bool() const noexcept { return isActive(); }

    // --- settings (best made before the tween starts; a sequence lays out its members' delays, durations and loops
    // when it starts). The ease of a sequence is ignored: its timeline always runs evenly.
    Tween& setEase(Ease ease);
    // Back: overshoot; elastic: amplitude and period; flash: number of flashes and power (see Easing.h).
    Tween& setEase(Ease ease, float overshootOrAmplitude, float period = Easing::kUseDefault);
    Tween& setEase(const KeyframeCurve& curve);
    // Negative and NaN delays count as 0; an infinite one throws std::invalid_argument.
    Tween& setDelay(float seconds);
    // loops: 1 or more, or -1 for endless; 0 counts as 1.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& setTarget(TweenTag tag);
    Tween& setTarget(const Object* object);
    // Runs on the unscaled real-time clock instead of game time (ignored for a tween inside a sequence).
    Tween& setUpdateOnRealTime(bool realTime = true);
    // How fast this tween's own time runs (its delay included) against its clock: 2 plays twice as fast, 0 holds
    // it where it is. Can change while it runs; the progress so far is kept. Ignored for a tween inside a sequence
    // (the sequence's own scale counts). Throws std::invalid_argument for a negative, infinite or NaN scale.
    Tween& setTimeScale(float scale);
    // The end value counts from the start value (end = start + given end).
    Tween& setRelative(bool relative = true);
    // Rounds the value to whole numbers before it is written (pixel snapping).
    Tween& setSnapping(bool snapping = true);
    Tween& onStart(TweenCallback callback);
    Tween& onUpdate(TweenCallback callback);
    // Runs once, when the tween reaches its end (or is killed with completion). Not run when killed otherwise, nor
    // when its target is destroyed. A member of a looping sequence completes once per forward pass of the timeline.
    Tween& onComplete(TweenCallback callback);

    // --- control
    // Stops the tween. With `complete`, it first jumps to its end value and runs its completion callback (a
    // sequence moves every member to its end, in timeline order). Killing an ended tween does nothing.
    void kill(bool complete = false);
    void complete() { kill(true); }
    // Holds a tween or sequence where it is (members follow their sequence and ignore this); play resumes it.
    void pause();
    void play();
    // Moves the tween to `seconds` of its own time after its delay (loops follow one another: 2.5 is halfway
    // through the third loop of a 1 s tween), clamped to 0 .. its end. A tween that has not begun starts now,
    // reading its start values; what follows goes on from the new place (a paused tween stays paused). Forward or
    // back, the jump skips the callbacks in between (a sequence's callbacks, its members' callbacks) but runs the
    // tween's own update callback, and reaching the end completes it (its completion callback runs). A sequence
    // jumped back is first put back to its start. A tween inside a sequence ignores this (its sequence places
    // it). Throws std::invalid_argument for NaN.
    Tween& goTo(double seconds);

    // --- reading
    float duration() const noexcept;  // one loop, seconds (a sequence: its laid-out length)
    float delay() const noexcept;
    int loops() const noexcept;
    float timeScale() const noexcept;
    // Seconds since the tween's first update, delay included, on its own clock; a completed tween reads its whole
    // length (delay + loops × duration).
    double elapsed() const noexcept;

    // For script bindings: while held, the tween's record is not recycled when the tween ends, so this handle (and
    // its copies) still reads the outcome. Each hold(true) must be matched by one hold(false); both do nothing on
    // a stale handle. A record that has been held goes back to the pool once its tween has ended and no hold is
    // left, without waiting for an update: scripts make and drop tweens in bursts, sometimes with no update in
    // between.
    void holdRecord(bool held) const noexcept;
    TweenTag target() const noexcept;

    friend bool operator==(const Tween& a, const Tween& b) noexcept {
        return a.serial_ == b.serial_ && a.index_ == b.index_ && a.generation_ == b.generation_;
    }

protected:
    friend class TweenService;
    Tween(std::uint32_t serial, std::uint32_t index, std::uint32_t generation) noexcept
        : serial_(serial), index_(index), generation_(generation) {}
    // The service and record for this handle, or null when stale.
    TweenService* service() const noexcept;
    TweenRecord* record() const noexcept;

    std::uint32_t serial_ = 0;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace quarn::rt
