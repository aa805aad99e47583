/*
 * Implements the Tween handle, which finds its record through a service serial, a slot index and a
 * generation instead of keeping a pointer. Methods look the record up on each call, so on a stale
 * handle setters do nothing and getters return a default, though bad arguments still throw.
 * Settings are split between the TweenRecord, with its flags, ease, delay and loops, and a
 * TweenCold, with callbacks, curve, tag and ease parameters. Flag bits in the record mirror what
 * the cold part holds, so the two must change together. Setters return the handle so that calls
 * can be chained.
 */
#include "runtime/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/core/Object.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/internal/EaseFunctions.h"
#include "runtime/tween/internal/TweenRecord.h"

namespace quarn::rt {

TweenService* Tween::service() const noexcept { return TweenService::find(serial_); }

// A non-null result also means that service() is non-null, which is why the methods below use
// service() unchecked once they have a record.
TweenRecord* Tween::record() const noexcept {
    TweenService* s = service();
    return s ? s->resolve(index_, generation_) : nullptr;
}

bool Tween::isValid() const noexcept { return record() != nullptr; }

bool Tween::isActive() const noexcept {
    const TweenRecord* r = record();
    return r && r->state == TweenState::Active;
}

// A paused tween stays in the Active state, so isActive() is still true for it while this is
// false.
bool Tween::isPlaying() const noexcept {
    const TweenRecord* r = record();
    return r && r->state == TweenState::Active && !(r->flags & tweenflag::Paused);
}

// A stale handle also gives false, so false does not prove that the tween is still running.
bool Tween::isComplete() const noexcept {
    const TweenRecord* r = record();
    return r && (r->flags & tweenflag::CompleteFired);
}

bool Tween::hasStarted() const noexcept {
    const TweenRecord* r = record();
    return r && (r->flags & tweenflag::Started);
}

bool Tween::isSequence() const noexcept {
    const TweenRecord* r = record();
    return r && r->kind == TweenKind::Sequence;
}

Tween& Tween::setEase(Ease ease) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        if (r->kind == TweenKind::Sequence) return *this;  // a sequence's timeline always runs evenly
        r->ease = ease;
        // A plain ease drops the parameters and curve of an earlier setEase. Without a cold part
        // there is nothing to drop.
        if (TweenCold* c = service()->coldIf(index_)) {
            c->easeOvershoot = Easing::kUseDefault;
            c->easePeriod = Easing::kUseDefault;
            // The Curve flag is tested here, so it must not be cleared until after this block.
            if (r->flags & tweenflag::Curve) c->curve.clear();
        }
        r->flags &= static_cast<std::uint16_t>(~tweenflag::Curve);
        // An Unset ease set after the start resolves now rather than never.
        if (ease == Ease::Unset && (r->flags & tweenflag::Started)) r->ease = service()->defaultEase();
        // Tests r->ease and not the argument, because an Unset ease may just have been replaced by
        // the service's default.
        if (detail::easeTakesParameters(r->ease)) {
            r->flags |= tweenflag::ParamEase;
        } else {
            r->flags &= static_cast<std::uint16_t>(~tweenflag::ParamEase);
        }
    }
    return *this;
}

Tween& Tween::setEase(Ease ease, float overshootOrAmplitude, float period) {
    // Must come first, since it resets both parameters to kUseDefault and would wipe the values
    // stored below.
    setEase(ease);
    if (TweenRecord* r = record(); r && r->kind == TweenKind::Tween) {
        TweenCold& c = service()->cold(index_);
        c.easeOvershoot = overshootOrAmplitude;
        c.easePeriod = period;
    }
    return *this;
}

// Leaves r->ease as it is and marks the curve with a flag; a later setEase with a plain ease
// clears both flag and curve. Sequences are left alone.
Tween& Tween::setEase(const KeyframeCurve& curve) {
    if (TweenRecord* r = record(); r && r->kind == TweenKind::Tween) {
        service()->touched(index_);
        service()->cold(index_).curve = curve;
        r->flags |= tweenflag::Curve;
    }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // A delay that never ends would make the tween's own time infinity minus infinity.
    if (std::isinf(seconds) && seconds > 0) throw std::invalid_argument("a tween's delay must be a finite number of seconds");
    if (TweenRecord* r = record()) {
        // A running tween keeps its progress; the delay only counts before the start.
        service()->touched(index_);
        const double position = service()->syncPosition(index_);
        const float old = r->delay;
        r->delay = seconds > 0 ? seconds : 0.0f;  // also turns NaN into 0
        // The position of a started tween includes the delay, so it shifts by the difference. With
        // a delay of 1 and a position of 1.5, the tween is 0.5 in; a new delay of 3 moves the
        // position to 3.5, still 0.5 in.
        if ((r->flags & tweenflag::Started) && !(r->flags & tweenflag::Nested)) r->position = position - old + r->delay;
    }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        // Any negative count is stored as -1 and 0 becomes a single play, so r->loops is never 0
        // after this.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
        if (r->loops == 1) {
            r->flags &= static_cast<std::uint16_t>(~tweenflag::MultiLoop);
        } else {
            r->flags |= tweenflag::MultiLoop;
        }
    }
    return *this;
}

Tween& Tween::setTarget(TweenTag tag) {
    if (record()) {
        TweenCold& c = service()->cold(index_);
        c.tag = tag;
        // Records that a tag was given, so even an empty tag counts as set.
        c.tagSet = true;
    }
    return *this;
}

Tween& Tween::setTarget(const Object* object) { return setTarget(TweenTag::of(object)); }

namespace {
void setFlag(TweenRecord& r, std::uint16_t flag, bool on) {
    if (on) {
        r.flags |= flag;
    } else {
        // The cast is needed because ~ promotes the 16-bit flag to int.
        r.flags &= static_cast<std::uint16_t>(~flag);
    }
}
}  // namespace

Tween& Tween::setUpdateOnRealTime(bool realTime) {
    if (TweenRecord* r = record()) {
        // Runs before the flag changes, while the record still shows which clock the tween has
        // been using.
        service()->retime(index_, realTime);
        setFlag(*r, tweenflag::RealTime, realTime);
    }
    return *this;
}

Tween& Tween::setTimeScale(float scale) {
    // Checked on stale handles too, so a wrong value is caught where it is written.
    if (!(scale >= 0) || std::isinf(scale)) {
        // The negated comparison also brings NaN here, because NaN >= 0 is false. A scale of 0 is
        // allowed.
        throw std::invalid_argument("a tween's time scale must be a finite number of 0 or more");
    }
    if (record()) service()->setTimeScale(index_, scale);
    return *this;
}

Tween& Tween::setRelative(bool relative) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        if (relative) {
            // A rotation tween reads this bit when it captures its start, so a change after that
            // leaves its end as already computed.
            r->options |= TweenProperty::kRelative;
        } else {
            r->options &= static_cast<std::uint16_t>(~TweenProperty::kRelative);
        }
    }
    return *this;
}

Tween& Tween::setSnapping(bool snapping) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        if (snapping) {
            r->options |= TweenProperty::kSnapping;
        } else {
            r->options &= static_cast<std::uint16_t>(~TweenProperty::kSnapping);
        }
    }
    return *this;
}

Tween& Tween::onStart(TweenCallback callback) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        // The callback must be tested before the move below empties it. Passing an empty callback
        // clears the flag and so removes the earlier one.
        setFlag(*r, tweenflag::HasStart, static_cast<bool>(callback));
        service()->cold(index_).onStart = std::move(callback);
    }
    return *this;
}

Tween& Tween::onUpdate(TweenCallback callback) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        // Tested before the move, as in onStart.
        setFlag(*r, tweenflag::HasUpdate, static_cast<bool>(callback));
        service()->cold(index_).onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::onComplete(TweenCallback callback) {
    if (TweenRecord* r = record()) {
        service()->touched(index_);
        // Tested before the move, as in onStart.
        setFlag(*r, tweenflag::HasComplete, static_cast<bool>(callback));
        service()->cold(index_).onComplete = std::move(callback);
    }
    return *this;
}

void Tween::kill(bool complete) {
    if (record()) service()->killRecord(index_, complete);
}

void Tween::pause() {
    if (TweenRecord* r = record(); r && r->state == TweenState::Active) {
        service()->touched(index_);
        // Brings the position up to date while the tween still counts as running; once Paused is
        // set, the time since the last update could no longer be told from paused time.
        service()->syncPosition(index_);
        r->flags |= tweenflag::Paused;
    }
}

// Clears only the Paused flag and leaves the state alone, so it does not restart a tween that has
// ended.
void Tween::play() {
    if (TweenRecord* r = record()) r->flags &= static_cast<std::uint16_t>(~tweenflag::Paused);
}

Tween& Tween::goTo(double seconds) {
    // Only NaN is refused; infinite values go on to jump().
    if (std::isnan(seconds)) throw std::invalid_argument("a tween can only go to a number of seconds, not NaN");
    if (record()) service()->jump(index_, seconds);
    return *this;
}

float Tween::duration() const noexcept {
    TweenRecord* r = record();
    if (!r) return 0;
    const TweenCold* c = service()->coldIf(index_);
    if (r->kind == TweenKind::Sequence && c && !c->laidOut) {
        // Until a sequence is laid out, its record does not yet hold the final length, so the
        // service works it out on request.
        return static_cast<float>(service()->foldedDuration(index_));
    }
    return r->duration;
}

float Tween::delay() const noexcept {
    const TweenRecord* r = record();
    return r ? r->delay : 0.0f;
}

int Tween::loops() const noexcept {
    const TweenRecord* r = record();
    // 0 means a stale handle, as setLoops stores either -1 or a count of at least 1.
    return r ? r->loops : 0;
}

double Tween::elapsed() const noexcept {
    const TweenRecord* r = record();
    if (!r) return 0.0;
    const double position = service()->syncPosition(index_);
    // The frame that saw the end may have come later than the end itself.
    if ((r->flags & tweenflag::CompleteFired) && r->loops > 0 && r->duration >= 0 && !std::isinf(r->duration)) {
        // With a delay of 1, a duration of 2 and 3 loops the end is at 7, so a last frame that
        // landed on 7.02 reads as 7. Endless loops and infinite durations have no such end and
        // skip this.
        return std::min(position, double(r->delay) + double(r->duration) * r->loops);
    }
    return position;
}

void Tween::holdRecord(bool held) const noexcept {
    if (TweenService* s = service()) s->hold(index_, generation_, held);
}

// A stale handle reads as normal speed, 1, where duration, delay and loops give 0.
float Tween::timeScale() const noexcept { return record() ? service()->timeScaleOf(index_) : 1.0f; }

TweenTag Tween::target() const noexcept { return record() ? service()->tagOf(index_) : TweenTag{}; }

}  // namespace quarn::rt
