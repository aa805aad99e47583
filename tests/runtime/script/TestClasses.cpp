/*
 * Describes the test classes to the script binding, so that tests can reach their members from
 * Lua. The module descriptor carries a pointer to the registering function, and a registry built
 * from that descriptor runs it with the registry to fill. Names given here are the ones scripts
 * use, and the access flags narrow what a script may do with a field.
 */
#include "tests/runtime/script/TestClasses.h"

#include "runtime/script/ClassBuilder.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::rt::test {

// Counter is added ahead of SpecialCounter, which names it as its base.
void registerTestClasses(ClassRegistry& reg) {
    reg.add<Direction>("Direction")
        .value("Horizontal", Direction::Horizontal)
        .value("Vertical", Direction::Vertical);

    // The constructor entry makes the two-argument form callable from scripts, and its names
    // belong to the arguments in order.
    reg.add<Stats>("Stats")
        .module("quarn")
        .constructor<int, float>("stats with hits and a ratio", {"hits", "ratio"})
        .field("hits", &Stats::hits, "hits so far")
        .field("ratio", &Stats::ratio)
        .field("label", &Stats::label)
        .method("Doubled", &Stats::doubled, "twice the hits");

    reg.add<PointerData>("PointerData")
        .field("position", &PointerData::position)
        .field("pointerId", &PointerData::pointerId);

    // Fields are bound by member pointer, while tags goes through functions: reading it yields a
    // copy of the vector and writing it raises tagWrites. The length property has a getter alone.
    reg.add<Counter>("Counter")
        .base<Component>()
        .doc("counts")
        .field("count", &Counter::count, "the count")
        .field("speed", &Counter::speed)
        .field("precise", &Counter::precise)
        .field("label", &Counter::label)
        .field("flag", &Counter::flag)
        .field("secret", &Counter::secret, "scene files only", Access::SceneOnly)
        .field("visits", &Counter::visits, "how often", Access::ReadOnly)
        .field("direction", &Counter::direction)
        .field("target", &Counter::target)
        .field("values", &Counter::values)
        .field("history", &Counter::history)
        .property("tags", &Counter::tags, &Counter::setTags)
        .method("SumValues", &Counter::sumValues)
        .field("offset", &Counter::offset)
        .field("stats", &Counter::stats)
        .field("onCount", &Counter::onCount)
        .field("onPing", &Counter::onPing)
        .field("onDone", &Counter::onDone)
        .field("lastMessage", &Counter::lastMessage, Access::ReadOnly)
        .field("pings", &Counter::pings, Access::ReadOnly)
        .property("length", &Counter::length, "label length")
        .method("Add", &Counter::add, "adds n and returns the count", {"n"})
        .method("Describe", &Counter::describe, "prefix:n", {"prefix", "n"})
        .method("Fire", &Counter::fire, "invokes onCount", {"n"})
        .method("CallDone", &Counter::callDone, "calls onDone")
        .method("Message", &Counter::message, "records a message", {"argument"})
        .method("Ping", &Counter::ping, "counts pings")
        .staticMethod("Twice", &Counter::twice, "2n", {"n"});

    // Giving the owning class as the module nests the event under it for scripts, as it is nested
    // in C++.
    reg.add<Counter::CountEvent_int>("CountEvent_int")
        .module("Counter")
        .base<ScriptEvent<int>>()
        .constructor();

    reg.add<SpecialCounter>("SpecialCounter").base<Counter>().module("quarn").field("bonus", &SpecialCounter::bonus);

    reg.add<Collider>("Collider").base<Component>();
    // onTrigger is read-only as a field: the event object stays in place.
    reg.add<CallbackHost>("CallbackHost")
        .base<Component>()
        .field("none", &CallbackHost::none)
        .field("oneInt", &CallbackHost::oneInt)
        .field("twoInts", &CallbackHost::twoInts)
        .field("twoFloats", &CallbackHost::twoFloats)
        .field("oneString", &CallbackHost::oneString)
        .field("boolFloat", &CallbackHost::boolFloat)
        .field("collider", &CallbackHost::collider)
        .field("pointer", &CallbackHost::pointer)
        .field("sceneObject", &CallbackHost::sceneObject)
        .field("list", &CallbackHost::list)
        .field("onTrigger", &CallbackHost::onTrigger, Access::ReadOnly);
    // This is the type of CallbackHost::onTrigger.
    registerScriptEvent<Collider*>(reg, "ScriptEvent_Collider");

    // One throwing member is a method and the other a property getter, so both ways from Lua into
    // C++ meet an exception.
    reg.add<Thrower>("Thrower")
        .base<Component>()
        .method("Boom", &Thrower::boom, "throws", {"n"})
        .property("value", &Thrower::value, "throws");
}

// The descriptor is a function static, built on the first call, so later calls return a reference
// to the same object.
const ModuleDescriptor& testClassesModule() {
    static const ModuleDescriptor module{
        .name = "test.script",
        .dependencies = {&scriptModule},
        .registerClasses = &registerTestClasses,
    };
    return module;
}

}  // namespace quarn::rt::test
