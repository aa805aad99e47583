/*
 * Follows the class registry from declaration to use. Builders declare classes, finalize resolves
 * their bases and reports the faults it finds together, and the finished registry then serves
 * lookups, scene fields, messages and the API reference. A mistake visible within one declaration
 * throws at once, while one that depends on other classes waits for finalize. The Registry tests
 * share the fixture's registry, and the RegistryChecks tests build their own so that a faulty
 * declaration stays local.
 */
#include <sstream>

#include "runtime/core/Errors.h"
#include "runtime/script/ApiReference.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/FieldValue.h"
#include "runtime/script/ScriptMessages.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

namespace {

// Registration faults, each in a registry of its own.
struct Loose : Component {
    // One field and one getter without parameters are enough to provoke duplicate names and a
    // wrong parameter count.
    QUARN_OBJECT(Loose, Component)
public:
    int a = 0;
    int get() const { return a; }
};
struct Other : Component {
    QUARN_OBJECT(Other, Component)
};

// Returns the text of the finalize error, or a marker when nothing was thrown, so that a failed
// search prints something readable.
std::string finalizeError(ClassRegistry& reg) {
    try {
        reg.finalize();
    } catch (const EngineError& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

using Registry = ScriptFixture;

TEST_F(Registry, SummaryListsEachClassWithNameModuleBaseAndKind) {
    struct Row {
        const char* name;
        const char* module;
        const char* base;
        ClassKind kind;
    };
    // The module column holds the part before the dot, whether that is a module, as in
    // quarn.Stats, or an enclosing class, as in Counter.CountEvent_int.
    const Row expected[] = {
        {"Object", "", "", ClassKind::Plain},
        {"SceneObject", "", "Object", ClassKind::Plain},
        {"Component", "", "Object", ClassKind::Component},
        {"Vector3", "", "", ClassKind::Plain},
        {"ScriptEvent_int", "", "", ClassKind::EventType},
        {"Time", "", "", ClassKind::Static},
        {"Direction", "", "", ClassKind::Enumeration},
        {"quarn.Stats", "quarn", "", ClassKind::Plain},
        {"Counter", "", "Component", ClassKind::Component},
        {"Counter.CountEvent_int", "Counter", "ScriptEvent_int", ClassKind::EventType},
        {"quarn.SpecialCounter", "quarn", "Counter", ClassKind::Component},
    };
    auto rows = registry->summary();
    // Only the listed rows are looked up, by name, so further classes or another order in the
    // summary do not break the test.
    for (const Row& r : expected) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& s) { return s.scriptName == r.name; });
        // Must be an ASSERT: the lines below dereference the iterator, which is invalid for a
        // class that was not found.
        ASSERT_NE(it, rows.end()) << r.name;
        EXPECT_EQ(it->module, r.module) << r.name;
        EXPECT_EQ(it->base, r.base) << r.name;
        EXPECT_EQ(it->kind, r.kind) << r.name;
    }
    // Lookup by script name and lookup by C++ type must lead to the same ClassInfo object, since
    // the pointers are compared.
    EXPECT_EQ(registry->find("quarn.SpecialCounter"), registry->findClass<SpecialCounter>());
}

TEST_F(Registry, LookupsIncludeInheritedMembersAndUnregisteredSubclasses) {
    const ClassInfo* special = registry->findClass<SpecialCounter>();
    ASSERT_NE(special, nullptr);
    EXPECT_NE(special->findMethod("Add"), nullptr);
    // A method found through a subclass still reports the class that declared it as its owner.
    EXPECT_EQ(special->findMethod("Add")->owner, registry->findClass<Counter>());
    EXPECT_NE(special->findField("enabled"), nullptr);
    EXPECT_EQ(special->findField("nosuch"), nullptr);
    // An engine type nobody registered maps to its nearest registered base.
    EXPECT_EQ(registry->findForType(Other::staticType()), registry->findClass<Component>());
}

TEST(RegistryChecks, FinalizeNamesEveryProblemAtOnce) {
    // One registry collects four faults: a missing base, the cycle A to B to A, a name used twice,
    // and an instance property on a static class. A finalize that stopped at the first would fail
    // the later searches.
    ClassRegistry reg;
    reg.add<Loose>("Loose").base("Missing");
    reg.addStatic("A").base("B");
    reg.addStatic("B").base("A");
    reg.addStatic("Twice");
    // The C++ type is new and only the script name is taken, so add accepts it and the clash is
    // left for finalize.
    reg.add<Other>("Twice").base("A");
    reg.add<Component>("Component").staticClass().property("enabled", &Component::enabled);
    std::string e = finalizeError(reg);
    EXPECT_NE(e.find("Loose: no class is named Missing (its base)"), std::string::npos) << e;
    EXPECT_NE(e.find("its bases form a cycle"), std::string::npos) << e;
    EXPECT_NE(e.find("two classes are named Twice"), std::string::npos) << e;
    EXPECT_NE(e.find("Component: a static class cannot have the instance field enabled"), std::string::npos) << e;
}

TEST(RegistryChecks, MistakesInADeclarationAreRefusedAtOnce) {
    ClassRegistry reg;
    auto b = reg.add<Loose>("Loose").base<Component>();
    // The first field call is accepted and the second throws, because the name a is then taken
    // within the class.
    EXPECT_THROW(b.field("a", &Loose::a).field("a", &Loose::a), EngineError);
    // Fields, properties and methods share one set of names, so a method cannot reuse the name of
    // a property.
    EXPECT_THROW(b.property("get", &Loose::get).method("get", &Loose::get), EngineError);
    try {
        // Get differs in case from the property get, so the name is free and the fault is the
        // count: two parameter names for a getter that takes none.
        b.method("Get", &Loose::get, "", {"one", "two"});
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot register Loose.Get: 2 parameter names given for 0 parameters");
    }
    // Another script name does not help, because the C++ type is already declared in this
    // registry.
    EXPECT_THROW(reg.add<Loose>("LooseAgain"), EngineError);  // one declaration per C++ type
}

TEST(RegistryChecks, NothingCanBeAddedAfterFinalize) {
    ClassRegistry reg;
    // The base is added only on the next line. This works because bases are resolved by name in
    // finalize, so classes may be declared in any order.
    reg.add<Loose>("Loose").base("Component");
    reg.add<Component>("Component");
    reg.finalize();
    EXPECT_TRUE(reg.finalized());
    EXPECT_THROW(reg.addStatic("Late"), EngineError);
}

TEST_F(Registry, SceneFilesSetFieldsByNameWhateverTheirAccess) {
    Counter* c = makeCounter(nullptr);
    SceneObject* other = SceneObject::create("other");
    const ClassInfo& cls = *registry->findClass<Counter>();
    std::string error;
    // A fractional number is accepted for an int field and loses its fraction: 3.9 becomes 3.
    EXPECT_TRUE(setField(*c, cls, "count", FieldValue(3.9), error)) << error;
    EXPECT_EQ(c->count, 3);
    EXPECT_TRUE(setField(*c, cls, "secret", FieldValue(11), error)) << error;  // scene-only
    EXPECT_EQ(c->secret, 11);
    EXPECT_TRUE(setField(*c, cls, "visits", FieldValue(2), error)) << error;  // read-only for scripts only
    EXPECT_EQ(c->visits, 2);
    EXPECT_TRUE(setField(*c, cls, "label", FieldValue("from scene"), error));
    EXPECT_EQ(c->label, "from scene");
    // An enumeration field takes either the name of a value or its number; 0 further down selects
    // Horizontal.
    EXPECT_TRUE(setField(*c, cls, "direction", FieldValue("Vertical"), error)) << error;
    EXPECT_EQ(c->direction, Direction::Vertical);
    EXPECT_TRUE(setField(*c, cls, "direction", FieldValue(0), error));
    EXPECT_EQ(c->direction, Direction::Horizontal);
    EXPECT_TRUE(setField(*c, cls, "target", FieldValue::object(other), error)) << error;
    EXPECT_EQ(c->target.get(), other);
    EXPECT_TRUE(setField(*c, cls, "values", FieldValue::array({1, 2, 3}), error));
    EXPECT_EQ(c->values, (std::vector<int>{1, 2, 3}));
    // Array elements fill x, y and z in order, while a map, as in the next call, changes only the
    // keys it names.
    EXPECT_TRUE(setField(*c, cls, "offset", FieldValue::array({4, 5, 6}), error)) << error;
    EXPECT_EQ(c->offset, Vector3(4, 5, 6));
    EXPECT_TRUE(setField(*c, cls, "offset", FieldValue::map({"y"}, {FieldValue(9)}), error)) << error;
    EXPECT_EQ(c->offset, Vector3(4, 9, 6));  // the others keep their values
    // Given the registry instead of a class, setField needs no ClassInfo from the caller. The map
    // reaches into the nested Stats and sets two of its members by name.
    EXPECT_TRUE(setField(*c, *registry, "stats", FieldValue::map({"hits", "label"}, {4, "s"}), error)) << error;
    EXPECT_EQ(c->stats.hits, 4);
    EXPECT_EQ(c->stats.label, "s");
    EXPECT_TRUE(setField(*c, cls, "enabled", FieldValue(false), error)) << error;  // an inherited property
    EXPECT_FALSE(c->enabled());
}

TEST_F(Registry, SceneFieldErrorsNameTheFieldAndTheProblem) {
    Counter* c = makeCounter(nullptr);
    const ClassInfo& cls = *registry->findClass<Counter>();
    struct Case {
        const char* field;
        FieldValue value;
        const char* error;
    };
    // The cases run from an unknown name through values of the wrong kind to members that scene
    // files cannot set. Numbers are not turned into booleans, so flag refuses 1. Element positions
    // count from zero: in {1, "b"} the bad one is element 1.
    const Case cases[] = {
        {"nosuch", FieldValue(1), "Counter has no field 'nosuch'"},
        {"count", FieldValue("many"), "field 'count' of Counter: a number expected, got a string"},
        {"flag", FieldValue(1), "field 'flag' of Counter: a boolean expected, got a number"},
        {"direction", FieldValue("Sideways"), "field 'direction' of Counter: Direction has no value 'Sideways'"},
        {"target", FieldValue("x"), "field 'target' of Counter: a reference to a SceneObject expected, got a string"},
        {"target", FieldValue::object(c), "field 'target' of Counter: a reference to a SceneObject expected, got a Counter"},
        {"values", FieldValue::array({1, "b"}), "field 'values' of Counter: element 1: a number expected, got a string"},
        {"offset", FieldValue::map({"q"}, {FieldValue(1)}), "field 'offset' of Counter: Vector3 has no field 'q'"},
        {"length", FieldValue(3), "field 'length' of Counter cannot be set from a scene file"},
        {"onCount", FieldValue::array({}), "field 'onCount' of Counter cannot be set from a scene file"},
    };
    for (const Case& k : cases) {
        // A fresh string per case, so the message of an earlier case cannot pass for that of a
        // later one.
        std::string error;
        EXPECT_FALSE(setField(*c, cls, k.field, k.value, error)) << k.field;
        EXPECT_EQ(error, k.error);
    }
    std::string error;
    // The class passed in must fit the object. An accessor for Stats applied to a Counter would
    // write to unrelated memory, so the mismatch is refused before anything is set.
    EXPECT_FALSE(setField(*c, *registry->findClass<Stats>(), "hits", FieldValue(1), error));
    EXPECT_EQ(error, "a Counter is not a quarn.Stats");
}

TEST_F(Registry, MessagesReachMethodsTakingOneStringOrNothing) {
    Counter* c = makeCounter(nullptr);
    EXPECT_TRUE(sendScriptMessage(*registry, *c, "Message", "hello"));
    EXPECT_EQ(c->lastMessage, "hello");
    // A method without parameters still receives the message, and the argument is dropped.
    EXPECT_TRUE(sendScriptMessage(*registry, *c, "Ping", "ignored"));
    EXPECT_EQ(c->pings, 1);
    EXPECT_FALSE(sendScriptMessage(*registry, *c, "Add", "1"));  // takes an int
    EXPECT_FALSE(sendScriptMessage(*registry, *c, "Nothing", ""));
    // Connects the engine to this registry, so sendMessage on a scene object, from C++ or from
    // Lua, reaches registered methods of its components.
    installMessageDispatcher(engine, registry);
    SceneObject* so = c->sceneObject();
    so->addComponent<Thrower>();
    EXPECT_TRUE(so->sendMessage("Message", "via the scene object"));
    EXPECT_EQ(c->lastMessage, "via the scene object");
    EXPECT_FALSE(so->sendMessage("Boom", "x"));
    run("c = nil");
    setGlobal("c", c);
    run("c.sceneObject:SendMessage('Message', 'from Lua')");
    EXPECT_EQ(c->lastMessage, "from Lua");
}

TEST_F(Registry, TheApiReferenceAndAnnotationsComeFromTheRegistry) {
    std::ostringstream md, luals;
    writeApiReference(*registry, md, luals);
    const std::string m = md.str(), a = luals.str();
    // Entries are matched as substrings, so their order is free, but those with line breaks also
    // require the lines to follow each other directly. A colon marks an instance method, as in
    // Counter:Add, and a dot a static one, as in Counter.Twice. Dotted class names are declared
    // with an underscore and then assigned to the dotted name.
    for (const char* line : {"---@meta", "---@class SceneObject : Object", "---@class quarn.SpecialCounter : Counter",
                             "---@field count integer the count", "---@field visits integer how often (read-only)",
                             "---@field onDone (fun())?", "---@param n integer\n---@return integer\nfunction Counter:Add(n) end",
                             "function Counter.Twice(n) end", "---@return quarn.Stats\nfunction quarn_Stats.New(hits, ratio) end",
                             "---@field Vertical Direction = 1", "function Direction.IntToEnum(n) end",
                             "---@param parent? SceneObject", "quarn.SpecialCounter = quarn_SpecialCounter",
                             "---@class Counter.CountEvent_int : ScriptEvent_int", "---@field listenerCount integer"}) {
        EXPECT_NE(a.find(line), std::string::npos) << "missing in the annotations: " << line;
    }
    EXPECT_EQ(a.find("secret"), std::string::npos);  // scene-only fields are not script API
    // The reference, unlike the annotations, does mention the scene-only field, in a line of its
    // own.
    for (const char* line : {"## Counter\n", "*component* · base: [Component](#component)",
                             "| `Add(n: integer) -> integer` | method | | adds n and returns the count |",
                             "| `visits` | field (read-only) | integer | how often |", "Set in scene files only: `secret`",
                             "## quarn.SpecialCounter"}) {
        EXPECT_NE(m.find(line), std::string::npos) << "missing in the reference: " << line;
    }
}
