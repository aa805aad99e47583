#pragma once
// A timeline of tweens, nested sequences, callbacks and intervals played as one tween. Members must be fresh
// (not yet started, not in another sequence); the sequence owns them from then on, and each member reads its
// start value when the timeline reaches it. A member's own delay is a wait in front of it in the timeline.
// The timeline is laid out when the sequence starts, so members' settings made before that count; once
// started, a sequence cannot be changed. Members run on the sequence's clock (their own real-time setting and
// pause are ignored); a member with endless loops plays once in the timeline. Items at the same time run in the
// order they were added; a kill with completion plays the rest of the timeline at once, in that order.
//
// Loops: Restart puts every member back to its start value and replays the timeline. Yoyo plays it backwards on
// odd loops: members show their values at the mirrored time and callbacks fire again as the playhead passes
// them, while members' completion callbacks fire on forward passes only.
#include "runtime/tween/Tween.h"

namespace quarn::rt {

class TweenSequence : public Tween {
public:
    TweenSequence() noexcept = default;
    // A new empty sequence in the current engine's tween service.
    static TweenSequence create();

    // After everything added so far.
    TweenSequence& append(Tween member);
    // Beside the last tween added by append, join, insert or prepend (at its start time); at 0 when none.
    TweenSequence& join(Tween member);
    // At `time` seconds from the start of the timeline.
    TweenSequence& insert(float time, Tween member);
    // At the start; everything already placed moves later by the member's length.
    TweenSequence& prepend(Tween member);
    TweenSequence& appendCallback(TweenCallback callback);
    TweenSequence& joinCallback(TweenCallback callback);
    TweenSequence& insertCallback(float time, TweenCallback callback);
    TweenSequence& appendInterval(float seconds);
    TweenSequence& prependInterval(float seconds);

    // The Tween settings, returning the sequence for chaining.
    TweenSequence& setDelay(float seconds) { return static_cast<TweenSequence&>(Tween::setDelay(seconds)); }
    TweenSequence& setLoops(int loops, LoopType type = LoopType::Restart) {
        return static_cast<TweenSequence&>(Tween::setLoops(loops, type));
    }
    TweenSequence& setTarget(TweenTag tag) { return static_cast<TweenSequence&>(Tween::setTarget(tag)); }
    TweenSequence& setTarget(const Object* object) { return static_cast<TweenSequence&>(Tween::setTarget(object)); }
    TweenSequence& setUpdateOnRealTime(bool realTime = true) {
        return static_cast<TweenSequence&>(Tween::setUpdateOnRealTime(realTime));
    }
    TweenSequence& onStart(TweenCallback cb) { return static_cast<TweenSequence&>(Tween::onStart(std::move(cb))); }
    TweenSequence& onUpdate(TweenCallback cb) { return static_cast<TweenSequence&>(Tween::onUpdate(std::move(cb))); }
    TweenSequence& onComplete(TweenCallback cb) {
        return static_cast<TweenSequence&>(Tween::onComplete(std::move(cb)));
    }

private:
    friend class TweenService;
    using Tween::Tween;
};

}  // namespace quarn::rt
