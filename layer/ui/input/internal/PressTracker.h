#pragma once
// One press of the pointer as the long-press and press-and-drag components track it, and what they measure it
// with: the real-time clock (which runs on while game time is scaled or paused) and the primary pointer position
// (the mouse position, which the first touch also moves).

#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {
class Image;
class SceneObject;
}  // namespace quarn::rt

namespace quarn::detail {

// Seconds since start-up on the current engine's real-time clock.
double realNow();
// The primary pointer position in screen pixels, z 0.
rt::Vector3 pointerPosition();
// The screen's size in pixels as the engine's settings give it.
rt::Vector2 screenSize();

// The press state: whether a press is tracked, when it went down and where; from these, how far the pointer has
// drifted, where a hold stands between the click time and the long-press time, and when a repeating long press
// is due. When and where the last press went down stay after the tracking ends (a later release is measured from
// them); before any press they are start-up and (0, 0). Components hold it in an rt::Transient, so that a copy
// made from a template starts idle.
class PressTracker {
public:
    // Where a tracked hold stands in a frame: the pointer drifted beyond the limit (the tracking has ended); the
    // hold is shorter than the click time; it is filling towards the long-press time (fill 0..1, both ends
    // included); or it has passed the long-press time.
    enum class Stage { Drifted, Short, Filling, Elapsed };
    struct Progress {
        Stage stage;
        float fill;  // set while Filling
    };
    // What the release of a tracked click-and-long-press means: drifted beyond the limit, a click (shorter than
    // the click time), too long for a click and too short for a long press, or a long press (from the long-press
    // time on, that time included).
    enum class Outcome { Drifted, Click, Early, LongPress };

    // Starts (or restarts) tracking a press that went down now at `screen` pixels; no repeat has fired yet.
    void start(rt::Vector2 screen);
    // Ends the tracking.
    void stop() noexcept { tracking_ = false; }
    bool tracking() const noexcept { return tracking_; }

    // Where the last press went down (screen pixels, z 0).
    const rt::Vector3& position() const noexcept { return position_; }
    // Real seconds since the last press went down.
    double elapsed() const;
    // Straight-line distance in screen pixels between where the last press went down and the primary pointer.
    float drift() const;
    // Strictly farther than `limit` pixels: a drift of exactly the limit keeps the press.
    bool driftedBeyond(float limit) const { return drift() > limit; }
    // Ends the tracking if the pointer has drifted beyond `limit`; true if it did.
    bool cancelIfDrifted(float limit);

    // The frame check of a tracked click-and-long-press (see Stage).
    Progress progress(double clickTime, double longClickTime, float limit);
    // Ends a tracked click-and-long-press on its release and says what the release means (see Outcome).
    Outcome end(double clickTime, double longClickTime, float limit);

    // The repeating long press, whether or not a press is tracked: true when one is due now, that is when the
    // pointer is within `limit`, the press is at least `longClickTime` old, and either none has fired yet in this
    // press or the last one is at least `interval` ago. A due repeat is recorded before it is returned, so that a
    // listener calling this again in the same moment gets false.
    bool repeatDue(double longClickTime, float limit, double interval);

private:
    bool tracking_ = false;
    double startTime_ = 0;
    rt::Vector3 position_;
    double lastRepeat_ = 0;  // real seconds; 0 while none has fired in this press
};

// The progress indicator of the two click-and-long-press components: shows the object (if it is hidden) and
// sets the fill (not clamped), or hides the object (if it is shown) and leaves the fill as it is. Either may be
// missing.
void playLongPressEffect(rt::SceneObject* indicator, rt::Image* fill, float fillValue);
void stopLongPressEffect(rt::SceneObject* indicator);

// Follows a press frame by frame while it lasts, so that a press component costs a frame nothing between
// presses: `step` runs on `owner` now and then once a frame (in the timed-routine phase, right after the update
// hooks) for as long as it returns true. A new press stops the follower of the previous one; a component that is
// switched off stops it too (as every routine on it). Call it from the press handler with the tracking started.
template <class T>
class PressFollower final : public rt::RoutineBody {
public:
    // One per press: from the small-block pool, so pressing takes no heap once warm.
    static void* operator new(std::size_t size) { return rt::detail::allocateSmallBlock(size); }
    static void operator delete(void* self, std::size_t size) noexcept { rt::detail::freeSmallBlock(self, size); }

    PressFollower(T& owner, bool (T::*step)()) : owner_(owner.id()), step_(step) {}
    rt::RoutineWait resume() override {
        T* o = rt::objectCast<T>(rt::ObjectTable::resolve(owner_));
        return o && (o->*step_)() ? rt::RoutineWait::nextFrame() : rt::RoutineWait::done();
    }

private:
    rt::ObjectId owner_;
    bool (T::*step_)();
};

template <class T>
void followPress(T& owner, bool (T::*step)(), rt::RoutineHandle& follower) {
    owner.stopRoutine(follower);
    follower = {};
    if (!owner.isActiveAndEnabled()) return;  // nothing runs on a component that is off
    follower = owner.startRoutine(std::make_unique<PressFollower<T>>(owner, step));
}

}  // namespace quarn::detail
