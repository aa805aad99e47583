#pragma once
// Small classes the binding tests register: a component with one member of every kind, a derived component, a
// value class, an enumeration, a nested event type and a component that throws.
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Module.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/ScriptCallback.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn::rt::test {

enum class Direction { Horizontal = 0, Vertical = 1 };

// A value class (copied into Lua).
struct Stats {
    int hits = 0;
    float ratio = 0.5f;
    std::string label = "stats";
    Stats() = default;
    Stats(int h, float r) : hits(h), ratio(r) {}
    int doubled() const { return static_cast<int>(2LL * hits); }  // wraps (modular since C++20), no overflow
};

// The data of a pointer-like event, handed to scripts as a value.
struct PointerData {
    Vector2 position;
    int pointerId = 0;
};

class Counter : public Component {
    QUARN_OBJECT(Counter, Component)
public:
    // An event type nested in the widget (script name Counter.CountEvent_int).
    struct CountEvent_int : ScriptEvent<int> {};

    int count = 0;
    float speed = 1.5f;
    double precise = 0.25;
    std::string label = "counter";
    bool flag = false;
    int secret = 7;        // scene-only
    int visits = 0;        // read-only for scripts
    Direction direction = Direction::Horizontal;
    Ref<SceneObject> target;
    std::vector<int> values;
    std::vector<Stats> history;
    Vector3 offset{1, 2, 3};
    Stats stats;
    CountEvent_int onCount;
    ScriptEvent<> onPing;
    ScriptCallback<> onDone;
    std::string lastMessage;
    int pings = 0;

    int add(int n) {
        count = static_cast<int>(static_cast<long long>(count) + n);  // wraps instead of overflowing
        return count;
    }
    std::string describe(std::string_view prefix, int n) const { return std::string(prefix) + ":" + std::to_string(n); }
    int length() const { return static_cast<int>(label.size()); }
    int sumValues() const {
        long long sum = 0;
        for (int v : values) sum += v;
        return static_cast<int>(sum);
    }
    // A list behind a getter and a setter (the setter sorts nothing, it just counts its calls).
    std::vector<std::string> tags() const { return tags_; }
    void setTags(const std::vector<std::string>& t) {
        tags_ = t;
        ++tagWrites;
    }
    int tagWrites = 0;
    void setLength(int) {}
    void fire(int n) { onCount.invoke(n); }
    void callDone() { onDone(); }
    void message(std::string_view argument) { lastMessage = std::string(argument); }
    void ping() { ++pings; }
    static int twice(int n) { return static_cast<int>(2LL * n); }

private:
    std::vector<std::string> tags_;
};

class SpecialCounter : public Counter {
    QUARN_OBJECT(SpecialCounter, Counter)
public:
    int bonus = 3;
};

// Every member throws a C++ exception.
class Thrower : public Component {
    QUARN_OBJECT(Thrower, Component)
public:
    int boom(int) { throw std::runtime_error("boom went the method"); }
    int value() const { throw std::logic_error("no value today"); }
};

// Stands for a 2D collider in trigger callbacks.
class Collider : public Component {
    QUARN_OBJECT(Collider, Component)
};

// A callback field of every shape scripts may set, and an event with an object argument.
class CallbackHost : public Component {
    QUARN_OBJECT(CallbackHost, Component)
public:
    ScriptCallback<> none;
    ScriptCallback<int> oneInt;
    ScriptCallback<int, int> twoInts;
    ScriptCallback<float, float> twoFloats;
    ScriptCallback<std::string> oneString;
    ScriptCallback<bool, float> boolFloat;
    ScriptCallback<Collider*> collider;
    ScriptCallback<const PointerData&> pointer;
    ScriptCallback<SceneObject*> sceneObject;
    ScriptCallback<std::vector<int>> list;
    ScriptEvent<Collider*> onTrigger;
};

// Registers the classes above (with the module placements the tests expect) into `reg`.
void registerTestClasses(ClassRegistry& reg);
// The module of the classes above, over the engine's classes.
const ModuleDescriptor& testClassesModule();

}  // namespace quarn::rt::test
