/*
 * Builds the static script class Input on top of the engine's InputService. Every entry is a small
 * function that finds the service at the time of the call and forwards to it, so the class keeps
 * no state of its own. Queries read what the service holds for the current frame, while the Inject
 * entries and PlayScript queue events that a later beginFrame() applies, so a script does not see
 * its own injection until then. Names of phases and keys are turned into enum values first, and an
 * unknown name throws an EngineError before an event is queued or a key is read.
 */
#include "runtime/input/InputScriptClasses.h"

#include <string>
#include <cctype>
#include <optional>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/InputService.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt {

namespace {
// The lookup is repeated on each call instead of being kept in a variable, so the functions
// registered below act on whichever engine is current when a script calls them.
InputService& input() { return Engine::current().service<InputService>(); }

// Compares the name with touchPhaseName() of the listed phases, ignoring case, so "Began" and
// "began" give the same phase. The whole name must match; an abbreviation is refused.
TouchPhase phaseNamed(std::string_view name) {
    // A phase missing from this list is refused by name even if the enum has it.
    for (TouchPhase p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                         TouchPhase::Canceled}) {
        std::string_view known = touchPhaseName(p);
        // Equal length is what makes known[i] valid for each i below.
        if (name.size() == known.size()) {
            bool same = true;
            for (std::size_t i = 0; i < name.size(); ++i) {
                // The casts are needed because std::tolower is undefined for negative values such
                // as a signed char holds for bytes above 127.
                same &= std::tolower(static_cast<unsigned char>(name[i])) ==
                        std::tolower(static_cast<unsigned char>(known[i]));
            }
            if (same) return p;
        }
    }
    throw EngineError("Input.InjectTouch: unknown phase \"" + std::string(name) +
                      "\"; expected began, moved, stationary, ended or canceled");
}

// The member name goes into the message alone, so that a script author sees which call got the bad
// key, as in "Input.GetKeyDown: unknown key". The key name is handed to keyFromName() unchanged,
// so that function decides which spellings count.
Key keyNamed(std::string_view member, std::string_view name) {
    if (std::optional<Key> key = keyFromName(name)) return *key;
    throw EngineError("Input." + std::string(member) + ": unknown key \"" + std::string(name) +
                      "\"; expected backspace, delete, enter, tab, escape, left, right, up, down, home, end, shift "
                      "or control");
}
}  // namespace

// Registration itself uses no engine; the service is looked up when a script calls an entry. The
// lambdas capture nothing, which lets the leading + turn them into plain function pointers. The
// names in braces follow the order of the lambda's parameters, so change both together.
void registerInputClasses(ClassRegistry& reg) {
    reg.addStatic("Input")
        .doc("Pointer, touch and gyroscope state of this frame (screen pixels, origin bottom-left), and injection "
             "for headless runs: injected input takes effect in the next frame.")
        .staticProperty("mousePosition", +[] { return input().mousePosition(); },
                        "the primary pointer position (the first touch moves it too)")
        .staticProperty("touchCount", +[] { return input().touchCount(); }, "touches of this frame")
        .staticMethod("GetMouseButton", +[](int button) { return input().getMouseButton(button); },
                      "button 0..2 is held", {"button"})
        .staticMethod("GetMouseButtonDown", +[](int button) { return input().getMouseButtonDown(button); },
                      "button 0..2 went down this frame", {"button"})
        .staticMethod("GetMouseButtonUp", +[](int button) { return input().getMouseButtonUp(button); },
                      "button 0..2 went up this frame", {"button"})
        .staticMethod("GetTouchPosition", +[](int index) { return input().getTouch(index).position; },
                      "position of touch 0..touchCount-1", {"index"})
        .staticMethod("InjectMouseMove", +[](float x, float y) { input().injectMouseMove(Vector2(x, y)); },
                      "moves the mouse in the next frame", {"x", "y"})
        .staticMethod("InjectMouseDown",
                      +[](int button, float x, float y) { input().injectMouseDown(button, Vector2(x, y)); },
                      "presses a mouse button at a point in the next frame", {"button", "x", "y"})
        .staticMethod("InjectMouseUp",
                      +[](int button, float x, float y) { input().injectMouseUp(button, Vector2(x, y)); },
                      "releases a mouse button at a point in the next frame", {"button", "x", "y"})
        .staticMethod("InjectScroll", +[](float dx, float dy) { input().injectScroll(Vector2(dx, dy)); },
                      "scrolls the wheel in the next frame", {"dx", "dy"})
        .staticMethod("InjectTouch",
                      +[](int finger, std::string_view phase, float x, float y) {
                          // phaseNamed() returns before injectTouch() is entered, so a misspelled
                          // phase throws and leaves the queue as it was.
                          input().injectTouch(finger, phaseNamed(phase), Vector2(x, y));
                      },
                      "a touch event (phase: began, moved, stationary, ended, canceled) in the next frame",
                      {"finger", "phase", "x", "y"})
        .staticProperty("gyroSupported", +[] { return input().gyro().supported(); },
                        "the device has a gyroscope")
        .staticProperty("gyroEnabled", +[] { return input().gyro().enabled(); },
                        +[](bool on) { input().gyro().setEnabled(on); },
                        "the gyroscope is switched on (switching on does nothing on a device without one)")
        .staticProperty("gyroAttitude", +[] { return input().gyro().attitude(); },
                        "the device's attitude, a unit quaternion")
        .staticProperty("gyroRotationRate", +[] { return input().gyro().rotationRate(); },
                        "rotation rate about the device axes, radians per second")
        .staticProperty("gyroRotationRateUnbiased", +[] { return input().gyro().rotationRateUnbiased(); },
                        "rotation rate with the sensor's bias removed, radians per second")
        .staticProperty("gyroGravity", +[] { return input().gyro().gravity(); }, "gravity in the device's frame, in g")
        .staticProperty("gyroUserAcceleration", +[] { return input().gyro().userAcceleration(); },
                        "acceleration the user gives the device, in g")
        .staticMethod("InjectGyroAttitude",
                      +[](float x, float y, float z, float w) { input().injectGyroAttitude(Quaternion(x, y, z, w)); },
                      "the device attitude in the next frame (normalised; not all four zero)", {"x", "y", "z", "w"})
        .staticMethod("InjectGyroRotationRate",
                      +[](float x, float y, float z) { input().injectGyroRotationRate(Vector3(x, y, z)); },
                      "the rotation rate in rad/s in the next frame (the unbiased rate too)", {"x", "y", "z"})
        .staticMethod("InjectGyroRotationRateUnbiased",
                      +[](float x, float y, float z) { input().injectGyroRotationRateUnbiased(Vector3(x, y, z)); },
                      "only the unbiased rotation rate in rad/s, in the next frame", {"x", "y", "z"})
        .staticMethod("InjectGyroGravity",
                      +[](float x, float y, float z) { input().injectGyroGravity(Vector3(x, y, z)); },
                      "gravity in g in the next frame", {"x", "y", "z"})
        .staticMethod("InjectGyroUserAcceleration",
                      +[](float x, float y, float z) { input().injectGyroUserAcceleration(Vector3(x, y, z)); },
                      "user acceleration in g in the next frame", {"x", "y", "z"})
        .staticProperty("inputString", +[] { return std::string(input().frameText()); },
                        "the text typed during this frame (UTF-8)")
        .staticMethod("GetKey", +[](std::string_view key) { return input().getKey(keyNamed("GetKey", key)); },
                      "an editing key (\"enter\", \"backspace\", \"shift\" ...) is held", {"key"})
        .staticMethod("GetKeyDown",
                      +[](std::string_view key) { return input().getKeyDown(keyNamed("GetKeyDown", key)); },
                      "the key went down this frame", {"key"})
        .staticMethod("GetKeyUp", +[](std::string_view key) { return input().getKeyUp(keyNamed("GetKeyUp", key)); },
                      "the key went up this frame", {"key"})
        .staticMethod("InjectText", +[](std::string_view text) { input().injectText(text); },
                      "types text (UTF-8, printable characters) in the next frame", {"text"})
        .staticMethod("InjectKey", +[](std::string_view key) { input().injectKeyPress(keyNamed("InjectKey", key)); },
                      "presses and releases an editing key in the next frame", {"key"})
        .staticMethod("PlayScript",
                      +[](std::string_view text) {
                          // The origin must come from the same real-time clock that beginFrame()
                          // compares due times with.
                          Engine& e = Engine::current();
                          input().scheduleScript(InputScript::parse(text, "Input.PlayScript"),
                                                 e.clocks().realtimeSinceStartup());
                      },
                      "plays an input script (lines like \"0.1 down 540 960\"), its times counted from now",
                      {"script"});
}

}  // namespace quarn::rt
