/*
 * Turns queued input events into the state that the rest of the engine polls for one frame.
 * Injection fills pending_ and scheduling fills timeline_; beginFrame() clears the one-frame
 * flags, gathers carried-over, due and injected events in work_, and sends them through apply()
 * one by one. Held buttons, held keys and live touches last from frame to frame, while deltas,
 * down and up flags and text last for one. Touch events that cannot share a frame with earlier
 * ones of their finger go to deferred_ and come first in the next frame. An attached gyroscope
 * sensor is read last and so overrides injected readings.
 */
#include "runtime/input/InputService.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/Utf8.h"
#include "runtime/input/GyroscopeSensor.h"
#include "runtime/input/InputScript.h"

namespace quarn::rt {

namespace {
// Real times are sums of frame steps; a due time equal to the clock up to rounding counts as reached.
constexpr double kTimeSlack = 1e-9;

// A touch that is over stays in touchStates_ until the next beginFrame(), so readers can see its
// last phase.
bool isOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

bool contains(const std::vector<int>& fingers, int fingerId) {
    return std::find(fingers.begin(), fingers.end(), fingerId) != fingers.end();
}
}  // namespace

InputService::InputService(Engine& engine) : engine_(engine) {
    // Room for a busy frame up front, so that steady play never grows a queue.
    pending_.reserve(64);
    deferred_.reserve(64);
    work_.reserve(128);
    applied_.reserve(128);
    touchStates_.reserve(16);
    blockedFingers_.reserve(16);
    ignoredFingers_.reserve(16);
    frameText_.reserve(64);
    decoded_.reserve(64);
}

// Defined here because destroying the unique_ptr needs the complete GyroscopeSensor, which the
// header only declares.
InputService::~InputService() = default;

std::uint32_t InputService::phases() const { return std::uint32_t(FramePhase::Input); }

void InputService::runPhase(FramePhase phase) {
    if (phase == FramePhase::Input) beginFrame();
}

void InputService::beginFrame() {
    const Clocks& clocks = engine_.clocks();
    const std::uint64_t frame = clocks.frameCount();
    // stateFrame_ starts with all bits set, so frame 0 is not mistaken for one already handled.
    if (frame == stateFrame_) return;
    // Set before the events are applied, because markChanged() and new touches compare with or
    // store this number.
    stateFrame_ = frame;
    // Read once, so all events of the frame share one time, whatever time they were scheduled for.
    const double now = clocks.realtimeSinceStartup();

    // held_ is left alone here: a button stays held over frames until a release event arrives.
    for (int b = 0; b < 3; ++b) wentDown_[b] = wentUp_[b] = false;
    for (int k = 0; k < kKeyCount; ++k) keyWentDown_[k] = keyWentUp_[k] = false;
    frameText_.clear();
    mouseDelta_ = Vector2::zero();
    scrollDelta_ = Vector2::zero();
    primaryBeganThisFrame_ = false;
    // Touches that ended in the previous frame have been seen and leave now. This must come before
    // the loop below, which would otherwise turn them back into Stationary ones.
    std::erase_if(touchStates_, [](const TouchState& s) { return isOver(s.touch.phase); });
    // A finger that rests sends no events, so Stationary is the starting point and a move in this
    // frame overrides it. It also replaces last frame's Began, which lets a deferred Ended be
    // applied now.
    for (TouchState& s : touchStates_) {
        s.touch.phase = TouchPhase::Stationary;
        s.touch.deltaPosition = Vector2::zero();
        s.touch.deltaTime = 0;
    }
    // Carried-over events get a fresh try in this frame. ignoredFingers_ is kept, since a refusal
    // lasts until the finger lifts.
    blockedFingers_.clear();
    applied_.clear();

    // This frame's events in order: those carried over from the last frame, the timeline's due ones, then the
    // ones injected at once. Carried-over events that still do not fit go back to deferred_ for the next frame.
    work_.swap(deferred_);
    // After the swap, deferred_ holds work_'s old buffer. It must be empty before the events are
    // applied, because applyTouch() may defer some of them again.
    deferred_.clear();
    std::size_t due = 0;
    // The timeline is sorted, so the first event not yet due ends the search. The slack matters
    // when, for example, ten steps of 0.1 add up to 0.9999999999999999 and an event is due at 1.0:
    // it is delivered now, not a frame late.
    while (due < timeline_.size() && timeline_[due].time <= now + kTimeSlack) {
        const InputEvent& e = timeline_[due].event;
        // Touch support is checked at delivery, as it may change after scheduling. A dropped event
        // still counts in due and so leaves the timeline.
        if (e.type == InputEventType::Touch && !touchSupported_) {
            Log::warning("input: a scheduled touch of finger " + std::to_string(e.index) +
                         " was dropped because this device has no touch input (setTouchSupported(true) enables it)");
        } else {
            work_.push_back(e);
        }
        ++due;
    }
    // One erase for the whole batch shifts the remaining events a single time.
    timeline_.erase(timeline_.begin(), timeline_.begin() + std::ptrdiff_t(due));
    work_.insert(work_.end(), pending_.begin(), pending_.end());
    pending_.clear();

    // apply() may add to deferred_ and applied_ but does not touch work_, so this loop's iterators
    // stay valid.
    for (const InputEvent& e : work_) apply(e, now);
    work_.clear();
    readGyroscopeSensor();
}

// --- gyroscope ----------------------------------------------------------------------------------------------------

void InputService::setGyroscopeSensor(std::unique_ptr<GyroscopeSensor> sensor) {
    // The old sensor is switched off while it is still attached. gyro_ holds a bare pointer to the
    // sensor that gyroSensor_ owns, so the pointer has to be renewed before setEnabled() is called
    // again.
    const bool wasOn = gyro_.enabled();
    gyro_.setEnabled(false);
    gyroSensor_ = std::move(sensor);
    gyro_.sensor_ = gyroSensor_.get();
    gyro_.setEnabled(wasOn);
}

void InputService::readGyroscopeSensor() {
    if (!gyroSensor_ || !gyro_.enabled_) return;
    GyroscopeSensor::Reading r;
    // When the sensor has nothing to give, the previous readings stay in force.
    if (!gyroSensor_->read(r)) return;
    // The attitude is kept as a unit quaternion, as for injected ones: (0, 0, 0, 2) is stored as
    // (0, 0, 0, 1).
    gyro_.attitude_ = Quaternion::normalize(r.attitude);
    gyro_.rotationRate_ = r.rotationRate;
    gyro_.rotationRateUnbiased_ = r.rotationRateUnbiased;
    gyro_.gravity_ = r.gravity;
    gyro_.userAcceleration_ = r.userAcceleration;
}

// --- mouse --------------------------------------------------------------------------------------------------------

void InputService::checkButton(int button) {
    // The number is used directly as an index into three-element arrays, so callers check it
    // first.
    if (button < 0 || button > 2) {
        throw std::out_of_range("mouse button " + std::to_string(button) +
                                " does not exist; use 0 (left), 1 (right) or 2 (middle)");
    }
}

bool InputService::getMouseButton(int button) const {
    checkButton(button);
    return held_[button];
}

bool InputService::getMouseButtonDown(int button) const {
    checkButton(button);
    return wentDown_[button];
}

bool InputService::getMouseButtonUp(int button) const {
    checkButton(button);
    return wentUp_[button];
}

// The primary finger is tested apart from button 0, so a touch counts even while
// simulateMouseWithTouches_ is off.
bool InputService::primaryPointerHeld() const { return held_[0] || primaryFinger_ >= 0; }

bool InputService::primaryPointerDown() const { return wentDown_[0] || primaryBeganThisFrame_; }

Vector2 InputService::mouseViewportPosition() const {
    const RuntimeSettings& s = engine_.settings();
    // The lower bound of 1 avoids a division by zero for an empty screen. On a screen 1080 wide, x
    // = 540 gives 0.5; a point outside the screen gives a value outside 0 to 1.
    return {mousePosition_.x / float(std::max(1, s.screenWidth)), mousePosition_.y / float(std::max(1, s.screenHeight))};
}

void InputService::moveMouse(Vector2 to) {
    // The delta adds up over the frame and must be taken before the position changes: moves from x
    // = 100 to 150 and then 120 give 50 - 30 = 20. A jump to a new primary touch counts as
    // movement too.
    mouseDelta_ += to - mousePosition_;
    mousePosition_ = to;
}

void InputService::pressMouse(int button) {
    // A second press without a release between reports no new down, so wentDown_ marks real
    // changes.
    if (held_[button]) return;
    held_[button] = true;
    wentDown_[button] = true;
}

void InputService::releaseMouse(int button) {
    // Likewise, releasing a button that is not held reports no up.
    if (!held_[button]) return;
    held_[button] = false;
    wentUp_[button] = true;
}

// --- touches ------------------------------------------------------------------------------------------------------

const Touch& InputService::getTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("getTouch(" + std::to_string(index) + "): there are " + std::to_string(touchCount()) +
                                " touches in this frame; use an index from 0 to touchCount() - 1");
    }
    // The reference points into touchStates_, which beginFrame() changes, so it should not be kept
    // past the frame.
    return touchStates_[std::size_t(index)].touch;
}

// Finds touches that ended in this frame as well, which is how applyTouch() knows to defer a new
// Began. The pointer does not survive an insertion into touchStates_.
InputService::TouchState* InputService::findTouch(int fingerId) {
    for (TouchState& s : touchStates_) {
        if (s.touch.fingerId == fingerId) return &s;
    }
    return nullptr;
}

bool InputService::isBlocked(int fingerId) const { return contains(blockedFingers_, fingerId); }

bool InputService::isIgnored(int fingerId) const { return contains(ignoredFingers_, fingerId); }

void InputService::forget(std::vector<int>& fingers, int fingerId) { std::erase(fingers, fingerId); }

// Holds back this event and, through the block, the finger's later ones, so their order is kept.
// For began, ended, began in one frame, the first is applied now, the ended in the next frame, and
// the second began in the one after.
void InputService::deferTouch(const InputEvent& e) {
    if (!isBlocked(e.index)) blockedFingers_.push_back(e.index);
    deferred_.push_back(e);
}

void InputService::markChanged(TouchState& s, double now) {
    // Only the first change in a frame sets deltaTime. If the touch last changed at 1.0 and moves
    // twice at 1.1, the first move gives 0.1; a second update would overwrite it with 0.
    if (s.changedFrame == stateFrame_) return;
    s.touch.deltaTime = float(now - s.lastChange);
    s.lastChange = now;
    s.changedFrame = stateFrame_;
}

void InputService::moveTouch(TouchState& s, Vector2 to, double now) {
    // A move to the same point is no movement: the phase stays Stationary and deltaTime stays 0.
    if (to == s.touch.position) return;
    // A touch that began in this frame reports where it is now, but no movement yet.
    if (s.touch.phase != TouchPhase::Began) {
        s.touch.deltaPosition += to - s.touch.position;
        s.touch.phase = TouchPhase::Moved;
        markChanged(s, now);
    }
    s.touch.position = to;
    // The mouse follows the primary finger, including one that began in this frame.
    if (s.touch.fingerId == primaryFinger_) moveMouse(to);
}

void InputService::applyTouch(const InputEvent& e, double now) {
    const int finger = e.index;
    const Vector2 at = e.position();
    // Once one event of a finger waits for the next frame, the rest of its events of this frame wait behind it.
    if (isBlocked(finger)) {
        deferred_.push_back(e);
        return;
    }
    TouchState* s = findTouch(finger);
    if (s && isOver(s->touch.phase)) {  // the touch ends in this frame; whatever follows is for the next one
        deferTouch(e);
        return;
    }

    switch (e.phase) {
        case TouchPhase::Began: {
            if (s) {
                Log::warning("input: finger " + std::to_string(finger) + " began while already down; taken as a move");
                moveTouch(*s, at, now);
                // Listed as Moved, which is how it was taken, so a reader replaying frameEvents()
                // does not see a second began.
                applied_.push_back(InputEvent::touch(finger, TouchPhase::Moved, at));
                return;
            }
            // A refused finger stays refused, without a warning, until its ended or canceled event
            // arrives.
            if (isIgnored(finger)) return;
            if (!multiTouchEnabled_ && !touchStates_.empty()) {
                // Only touches that end in this frame can be left here (a live one would have been found above or
                // is another finger): a live one means this finger is refused until it lifts; ended ones leave
                // at the next frame, when this finger may begin.
                bool anotherDown = std::any_of(touchStates_.begin(), touchStates_.end(),
                                               [](const TouchState& t) { return !isOver(t.touch.phase); });
                if (anotherDown) {
                    ignoredFingers_.push_back(finger);
                } else {
                    deferTouch(e);
                }
                return;
            }
            TouchState& t = touchStates_.emplace_back();
            t.touch.fingerId = finger;
            t.touch.position = at;
            t.touch.phase = TouchPhase::Began;
            // With the defaults, a tap that ended at 1.0 with count 1 makes a touch beginning at
            // 1.4 and 30 pixels away count 2; one beginning at 1.6 starts again at 1. The initial
            // lastTapEnd_ lies so far back that the first touch gets 1.
            t.touch.tapCount = (now - lastTapEnd_ <= multiTapTime_ + kTimeSlack &&
                                Vector2::distance(at, lastTapPosition_) <= multiTapDistance_)
                                   ? lastTapCount_ + 1
                                   : 1;
            // The first later change measures its deltaTime from this moment.
            t.lastChange = now;
            t.changedFrame = stateFrame_;
            // A finger becomes primary just when none is; a further finger leaves the mouse alone.
            if (primaryFinger_ < 0) {
                primaryFinger_ = finger;
                primaryBeganThisFrame_ = true;
                moveMouse(at);
                if (simulateMouseWithTouches_) pressMouse(0);
            }
            applied_.push_back(e);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!s) {
                if (!isIgnored(finger)) {
                    Log::warning("input: finger " + std::to_string(finger) + " moved but is not down; dropped");
                }
                return;
            }
            // Both phases go by position: a Stationary event at a new point moves the touch, and a
            // Moved one at the same point leaves its phase as it is.
            moveTouch(*s, at, now);
            applied_.push_back(e);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!s) {
                if (isIgnored(finger)) {
                    // Lifting ends the refusal, so the finger's next began is looked at afresh.
                    forget(ignoredFingers_, finger);
                } else {
                    Log::warning("input: finger " + std::to_string(finger) + " lifted but is not down; dropped");
                }
                return;
            }
            if (s->touch.phase == TouchPhase::Began) {  // let the Began be seen for one frame first
                deferTouch(e);
                return;
            }
            moveTouch(*s, at, now);
            // Set after moveTouch(), which would otherwise replace the final phase with Moved.
            s->touch.phase = e.phase;
            // Needed when the finger lifts where it was, since moveTouch() then returns early;
            // after a real move it changes nothing.
            markChanged(*s, now);
            // A canceled touch leaves the tap record as it was, so it does not add to a multi-tap.
            if (e.phase == TouchPhase::Ended) {
                lastTapEnd_ = now;
                lastTapPosition_ = at;
                lastTapCount_ = s->touch.tapCount;
            }
            if (finger == primaryFinger_) {
                // Another finger still down is not promoted; the next touch to begin becomes
                // primary.
                primaryFinger_ = -1;
                if (simulateMouseWithTouches_) releaseMouse(0);
            }
            applied_.push_back(e);
            return;
    }
}

// --- events -------------------------------------------------------------------------------------------------------

void InputService::apply(const InputEvent& e, double now) {
    // Touch events are left to applyTouch(), which lists them once they take effect and not when
    // they are deferred or dropped.
    if (e.type != InputEventType::Touch) applied_.push_back(e);
    switch (e.type) {
        case InputEventType::MouseMove: moveMouse(e.position()); break;
        case InputEventType::MouseDown:
            moveMouse(e.position());
            pressMouse(e.index);
            break;
        case InputEventType::MouseUp:
            moveMouse(e.position());
            releaseMouse(e.index);
            break;
        case InputEventType::Scroll: scrollDelta_ += e.position(); break;
        case InputEventType::Touch: applyTouch(e, now); break;
        case InputEventType::Text: appendUtf8(frameText_, e.codePoint()); break;
        case InputEventType::KeyDown:
            // Unlike a mouse button, a key that is already held reports a down again when another
            // KeyDown arrives. The index is not checked here, because events are validated before
            // they are queued.
            keyHeld_[e.index] = true;
            keyWentDown_[e.index] = true;
            break;
        case InputEventType::KeyUp:
            keyHeld_[e.index] = false;
            keyWentUp_[e.index] = true;
            break;
        case InputEventType::Gyro:
            switch (e.reading) {
                case GyroReading::Attitude: gyro_.attitude_ = Quaternion::normalize(e.quaternion()); break;
                case GyroReading::RotationRate:
                    gyro_.rotationRate_ = e.vector();
                    gyro_.rotationRateUnbiased_ = e.vector();
                    break;
                case GyroReading::RotationRateUnbiased: gyro_.rotationRateUnbiased_ = e.vector(); break;
                case GyroReading::Gravity: gyro_.gravity_ = e.vector(); break;
                case GyroReading::UserAcceleration: gyro_.userAcceleration_ = e.vector(); break;
            }
            break;
    }
}

void InputService::inject(const InputEvent& event) {
    // Both checks come before the push, so a refused event leaves the queue unchanged.
    event.validate();
    if (event.type == InputEventType::Touch && !touchSupported_) {
        throw std::invalid_argument("cannot inject a touch: this device has no touch input "
                                    "(setTouchSupported(true) enables it)");
    }
    pending_.push_back(event);
}

// Strict decoder: a malformed sequence throws, naming the 1-based byte where it starts. out may
// then hold the code points read so far, so callers must not use it after a throw.
void InputService::decodeText(std::string_view utf8, std::vector<char32_t>& out) {
    out.clear();
    auto bad = [&](std::size_t at) {
        throw std::invalid_argument("text is not valid UTF-8 (byte " + std::to_string(at + 1) + " of " +
                                    std::to_string(utf8.size()) + ")");
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes, or -1 if it cannot start a
        // sequence. For the bytes C3 A9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29
        // gives U+00E9.
        int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
        // The sign is tested first, since casting -1 to std::size_t would wrap.
        if (extra < 0 || i + std::size_t(extra) >= utf8.size()) bad(i);  // a stray or truncated sequence
        char32_t cp = extra == 0 ? b0 : char32_t(b0 & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + std::size_t(k)]);
            if ((b & 0xC0) != 0x80) bad(i);
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 80, for example, decode to 0, which is below the two-byte minimum of 0x80.
        if (cp < kMin[extra]) bad(i);  // overlong form
        InputEvent::text(cp).validate();
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
}

void InputService::injectText(std::string_view utf8) {
    // The whole text is decoded and validated before the first push, so bad text queues nothing
    // and the loop can bypass inject().
    decodeText(utf8, decoded_);
    for (char32_t cp : decoded_) pending_.push_back(InputEvent::text(cp));
}

// --- timeline -----------------------------------------------------------------------------------------------------

void InputService::scheduleAt(double realTimeSeconds, const InputEvent& event) {
    // NaN would break the sorted order that beginFrame() and the search below rely on.
    if (!std::isfinite(realTimeSeconds)) {
        throw std::invalid_argument("cannot schedule input at time " + std::to_string(realTimeSeconds) +
                                    ": the time must be a finite number of seconds");
    }
    event.validate();
    // upper_bound places the event after those with the same time, so equal times are delivered in
    // the order they were scheduled: a new 2 among 1, 2, 2, 3 goes just before the 3.
    auto at = std::upper_bound(timeline_.begin(), timeline_.end(), realTimeSeconds,
                               [](double t, const Timed& x) { return t < x.time; });
    timeline_.insert(at, Timed{realTimeSeconds, event});
}

void InputService::scheduleScript(const InputScript& script, double originSeconds) {
    if (!std::isfinite(originSeconds)) {
        throw std::invalid_argument("cannot schedule an input script at origin " + std::to_string(originSeconds) +
                                    ": the origin must be a finite number of seconds");
    }
    // All entries are checked before one is added, so a bad event leaves the timeline unchanged.
    for (const InputScript::Entry& entry : script.entries()) entry.event.validate();
    timeline_.reserve(timeline_.size() + script.entries().size());
    for (const InputScript::Entry& entry : script.entries()) {
        timeline_.push_back(Timed{originSeconds + entry.time, entry.event});
    }
    // Restores the order after appending. A stable sort keeps lines with equal times in script
    // order, behind events scheduled earlier for the same time.
    std::stable_sort(timeline_.begin(), timeline_.end(), [](const Timed& a, const Timed& b) { return a.time < b.time; });
}

// The last element is the latest because the timeline is kept sorted.
double InputService::lastScheduledTime() const noexcept { return timeline_.empty() ? -1.0 : timeline_.back().time; }

// Drops timed events alone; those already in pending_ or deferred_ are still applied in the next
// frame.
void InputService::clearSchedule() noexcept { timeline_.clear(); }

}  // namespace quarn::rt
