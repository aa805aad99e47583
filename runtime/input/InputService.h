#pragma once
// The engine's input devices for one frame: mouse, touches, scroll wheel and gyroscope, polled by components
// and read by the UI event system. On a headless device all input is injected, either at once (the next frame
// sees it) or on a timeline of real times (an InputScript), so scripted runs and tests drive it exactly.
//
// Frame model: beginFrame() turns everything injected since the previous frame into this frame's state, in the
// order it was injected; queries then answer for the whole frame. The service calls it from its Input phase.
// The UI event system, which runs in the same phase and must see this frame's input whatever the order of the
// services, calls beginFrame() first itself: the call is idempotent per frame (keyed on the frame counter), so
// the second call does nothing. Injection during a frame is seen in the next frame.
//
// Conventions: positions are screen pixels with the origin at the bottom-left corner and y up, so the screen
// covers (0, 0) to (settings().screenWidth, settings().screenHeight); points outside are kept as given (a mouse
// can leave the window). Mouse buttons are 0 (left, also the simulated touch button), 1 (right), 2 (middle).
// Times are on the real-time clock (Clocks::realtimeSinceStartup), which runs on while game time is paused.
//
// Several events in one frame are all seen: a mouse button that goes down and up within one frame reports both
// getMouseButtonDown and getMouseButtonUp for that frame (and is not held afterwards). A touch keeps one phase
// per frame, so where a finger's events cannot share a frame (it begins and ends, or ends and begins again), the
// later ones move to the next frame: a tap within one frame is Began in one frame and Ended in the next.
//
// The primary pointer position is the mouse position. The first touch (one that begins while no touch is
// primary) moves it too, and, while simulateMouseWithTouches is on (the default, as on phones), its Began and
// Ended/Canceled press and release mouse button 0.
//
// Main thread only, like the rest of the engine. Get it with engine.service<InputService>().

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/input/Gyroscope.h"
#include "runtime/input/InputEvent.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class InputScript;
class GyroscopeSensor;

class InputService : public EngineService {
public:
    explicit InputService(Engine& engine);
    ~InputService() override;

    std::uint32_t phases() const override;
    void runPhase(FramePhase phase) override;

    // Applies the input of this frame, once per frame; later calls in the same frame do nothing.
    void beginFrame();
    // The frame (Clocks::frameCount) whose input the state holds.
    std::uint64_t stateFrame() const noexcept { return stateFrame_; }
    // The events that took effect in this frame, in order, for readers that replay a frame step by step (a press
    // and release in one frame at two points). Touch events moved to the next frame or dropped are not listed;
    // the mouse press or move that a touch simulates is not listed apart from the touch event itself.
    const std::vector<InputEvent>& frameEvents() const noexcept { return applied_; }

    // --- mouse and primary pointer
    Vector2 mousePosition() const noexcept { return mousePosition_; }
    // How far the mouse position moved during this frame.
    Vector2 mouseDelta() const noexcept { return mouseDelta_; }
    // The mouse position as a proportion of the screen: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 mouseViewportPosition() const;
    // Button 0..2 is held at the end of this frame's input; other numbers throw std::out_of_range.
    bool getMouseButton(int button) const;
    // The button went down (or up) during this frame, however briefly.
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    // Scroll wheel movement during this frame.
    Vector2 mouseScrollDelta() const noexcept { return scrollDelta_; }
    // Mouse button 0 or the primary touch is held (what "the primary button or touch is held" polls).
    bool primaryPointerHeld() const;
    // Mouse button 0 went down or the primary touch began during this frame.
    bool primaryPointerDown() const;

    // --- touches
    // Touches of this frame, in the order they began, including those that end in this frame.
    int touchCount() const noexcept { return static_cast<int>(touchStates_.size()); }
    // Index 0..touchCount()-1; other indices throw std::out_of_range.
    const Touch& getTouch(int index) const;
    // The finger that moves the primary pointer, or -1.
    int primaryFingerId() const noexcept { return primaryFinger_; }

    // Whether the device reports touches (the headless device is a phone: yes). Without touch, injected touches
    // are refused (at once) or dropped with a warning (from the timeline).
    bool touchSupported() const noexcept { return touchSupported_; }
    void setTouchSupported(bool supported) noexcept { touchSupported_ = supported; }
    // With multi-touch off, a finger that goes down while another touch is down is ignored until it lifts.
    bool multiTouchEnabled() const noexcept { return multiTouchEnabled_; }
    void setMultiTouchEnabled(bool enabled) noexcept { multiTouchEnabled_ = enabled; }
    bool simulateMouseWithTouches() const noexcept { return simulateMouseWithTouches_; }
    void setSimulateMouseWithTouches(bool simulate) noexcept { simulateMouseWithTouches_ = simulate; }
    // A touch that begins within multiTapTime real seconds and multiTapDistance pixels of where the previous
    // tap ended counts one more tap.
    double multiTapTime() const noexcept { return multiTapTime_; }
    void setMultiTapTime(double seconds) noexcept { multiTapTime_ = seconds; }
    float multiTapDistance() const noexcept { return multiTapDistance_; }
    void setMultiTapDistance(float pixels) noexcept { multiTapDistance_ = pixels; }

    // --- keyboard: the editing keys (see Key) and the text typed. A text field reads frameEvents() to replay
    // text and keys in the order they came; frameText() is all of this frame's text at once.
    bool getKey(Key key) const noexcept { return keyHeld_[int(key)]; }
    bool getKeyDown(Key key) const noexcept { return keyWentDown_[int(key)]; }
    bool getKeyUp(Key key) const noexcept { return keyWentUp_[int(key)]; }
    // The text typed during this frame, UTF-8.
    std::string_view frameText() const noexcept { return frameText_; }

    // --- gyroscope
    Gyroscope& gyro() noexcept { return gyro_; }
    const Gyroscope& gyro() const noexcept { return gyro_; }
    // A device back end hands over its motion sensor here (null detaches it: back to injected readings). The
    // gyroscope stays switched on across the change where the new sensor can run. While it is on, the sensor is
    // read once per frame, after the frame's injected events.
    void setGyroscopeSensor(std::unique_ptr<GyroscopeSensor> sensor);
    GyroscopeSensor* gyroscopeSensor() const noexcept { return gyroSensor_.get(); }

    // --- injection, seen from the next beginFrame() on. Each throws std::invalid_argument for an event that
    // cannot happen (see InputEvent::validate, and a touch while touchSupported() is false) and then queues
    // nothing. A touch event that does not fit the finger's state when it is applied (moved or ended while not
    // down, began while down) is dropped with a warning, or, for a second began, taken as a move.
    void inject(const InputEvent& event);
    void injectMouseMove(Vector2 position) { inject(InputEvent::mouseMove(position)); }
    void injectMouseDown(int button, Vector2 position) { inject(InputEvent::mouseDown(button, position)); }
    void injectMouseUp(int button, Vector2 position) { inject(InputEvent::mouseUp(button, position)); }
    void injectScroll(Vector2 delta) { inject(InputEvent::scroll(delta)); }
    void injectTouch(int fingerId, TouchPhase phase, Vector2 position) {
        inject(InputEvent::touch(fingerId, phase, position));
    }
    void injectGyroAttitude(Quaternion attitude) { inject(InputEvent::gyroAttitude(attitude)); }
    void injectGyroRotationRate(Vector3 rate) { inject(InputEvent::gyroVector(GyroReading::RotationRate, rate)); }
    void injectGyroRotationRateUnbiased(Vector3 rate) {
        inject(InputEvent::gyroVector(GyroReading::RotationRateUnbiased, rate));
    }
    void injectGyroGravity(Vector3 gravity) { inject(InputEvent::gyroVector(GyroReading::Gravity, gravity)); }
    void injectGyroUserAcceleration(Vector3 a) { inject(InputEvent::gyroVector(GyroReading::UserAcceleration, a)); }
    // Text typed, as UTF-8: one Text event per code point. Throws std::invalid_argument, queueing nothing, for
    // malformed UTF-8 or a control character (new lines and tabs are keys).
    void injectText(std::string_view utf8);
    // A key pressed and released (both seen in the next frame), or only one of the two.
    void injectKeyPress(Key key) {
        inject(InputEvent::keyDown(key));
        inject(InputEvent::keyUp(key));
    }
    void injectKeyDown(Key key) { inject(InputEvent::keyDown(key)); }
    void injectKeyUp(Key key) { inject(InputEvent::keyUp(key)); }
    // The code points of UTF-8 text, refusing what injectText refuses; for the input script and window back ends.
    static void decodeText(std::string_view utf8, std::vector<char32_t>& out);

    // --- timeline. An event is delivered by the first beginFrame() at which the real-time clock has reached its
    // time (events of one frame in time order, then the ones injected at once); a time already past is
    // delivered in the next frame. Throws std::invalid_argument for a time that is not finite or a bad event.
    void scheduleAt(double realTimeSeconds, const InputEvent& event);
    // Schedules every event of the script at origin + its time.
    void scheduleScript(const InputScript& script, double originSeconds = 0);
    // Events scheduled but not yet delivered.
    std::size_t scheduledCount() const noexcept { return timeline_.size(); }
    // The real time of the last scheduled event not yet delivered, or -1 if there is none.
    double lastScheduledTime() const noexcept;
    void clearSchedule() noexcept;

private:
    struct Timed {
        double time;
        InputEvent event;
    };
    struct TouchState {
        Touch touch;
        double lastChange = 0;          // real time of the frame in which the touch last changed
        std::uint64_t changedFrame = 0; // that frame
    };

    void apply(const InputEvent& e, double now);
    void readGyroscopeSensor();
    void applyTouch(const InputEvent& e, double now);
    void moveTouch(TouchState& s, Vector2 to, double now);
    void markChanged(TouchState& s, double now);
    void deferTouch(const InputEvent& e);
    void moveMouse(Vector2 to);
    void pressMouse(int button);
    void releaseMouse(int button);
    TouchState* findTouch(int fingerId);
    bool isBlocked(int fingerId) const;
    bool isIgnored(int fingerId) const;
    void forget(std::vector<int>& fingers, int fingerId);
    static void checkButton(int button);

    Engine& engine_;
    std::uint64_t stateFrame_ = ~std::uint64_t(0);

    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scrollDelta_;
    bool held_[3] = {};
    bool wentDown_[3] = {};
    bool wentUp_[3] = {};

    std::vector<TouchState> touchStates_;  // this frame's touches, in the order they began
    std::vector<int> blockedFingers_;  // fingers whose remaining events of this frame wait for the next frame
    std::vector<int> ignoredFingers_;  // fingers refused while multi-touch is off, until they lift
    int primaryFinger_ = -1;
    bool primaryBeganThisFrame_ = false;
    bool touchSupported_ = true;
    bool multiTouchEnabled_ = true;
    bool simulateMouseWithTouches_ = true;
    double multiTapTime_ = 0.5;
    float multiTapDistance_ = 60.0f;
    double lastTapEnd_ = -1e30;
    Vector2 lastTapPosition_;
    int lastTapCount_ = 0;

    bool keyHeld_[kKeyCount] = {};
    bool keyWentDown_[kKeyCount] = {};
    bool keyWentUp_[kKeyCount] = {};
    std::string frameText_;
    std::vector<char32_t> decoded_;

    Gyroscope gyro_;
    std::unique_ptr<GyroscopeSensor> gyroSensor_;

    std::vector<InputEvent> pending_;   // injected at once, for the next frame
    std::vector<InputEvent> deferred_;  // carried over from the last frame
    std::vector<InputEvent> work_;      // this frame's events, in order
    std::vector<InputEvent> applied_;   // those of them that took effect
    std::vector<Timed> timeline_;       // not yet delivered, sorted by time (stable)
};

}  // namespace quarn::rt
