/*
 * Checks what a script sees of bound C++ classes: class tables, fields, lists, methods,
 * enumerations, value types and error texts. A test puts a component into a Lua global, often c
 * through makeCounter, drives it with a chunk of script, then compares the C++ object or the value
 * of a Lua expression with what is expected. Both languages look at the same live object, so a
 * write on one side can be checked by a read on the other. Many error texts are compared whole,
 * including the position test:1:, so moving a failing statement to a second line of its chunk
 * changes the expected message.
 */
#include <cmath>
#include <limits>

#include "runtime/core/Errors.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using Binding = ScriptFixture;

TEST_F(Binding, ClassTablesLiveInTheirModuleTables) {
    EXPECT_EQ(eval("type(Counter)"), "table");
    EXPECT_EQ(eval("type(quarn.SpecialCounter)"), "table");
    // rawget bypasses metamethods on the globals table, so this shows that the name itself is not
    // stored there, while the line above finds the class under quarn.
    EXPECT_EQ(eval("rawget(_G, 'SpecialCounter')"), "nil");
    // A widget's nested event type lives in the widget's own class table.
    EXPECT_EQ(eval("type(Counter.CountEvent_int)"), "table");
    EXPECT_EQ(eval("type(Counter.CountEvent_int.New)"), "function");
    EXPECT_EQ(eval("type(Vector3.New)"), "function");
    EXPECT_EQ(eval("type(Counter.New)"), "nil");  // components are added to scene objects, not made
}

TEST_F(Binding, DerivedClassReachesBaseMembersOnInstancesAndClassTables) {
    SceneObject* so = SceneObject::create("o");
    setGlobal("s", so->addComponent<SpecialCounter>());
    // Neither Add nor count needs anything special on the derived class: starting from 0, Add(4)
    // and the increment give 5.
    run("s:Add(4); s.count = s.count + 1");
    EXPECT_EQ(num("s.count"), 5);
    EXPECT_EQ(num("s.bonus"), 3);
    // Twice takes no object. Lookup on the derived class table must therefore reach the base class
    // by itself, without going through an instance.
    EXPECT_EQ(num("quarn.SpecialCounter.Twice(21)"), 42);
    EXPECT_EQ(eval("s.sceneObject.name"), "o");  // Component's member, two levels up
    EXPECT_TRUE(truth("s.enabled"));
}

TEST_F(Binding, FieldsReadAndWriteEveryKindOfValue) {
    Counter* c = makeCounter();
    SceneObject* other = SceneObject::create("other");
    setGlobal("other", other);
    // One chunk writes an int, a float, a double, a string, a bool, an enumeration, an object
    // reference, a list and a value struct. 2.25 and 0.125 are exact in binary, so rounding cannot
    // blur the comparisons.
    run(R"(
        c.count = 12; c.speed = 2.25; c.precise = 0.125; c.label = 'hello'; c.flag = true
        c.direction = Direction.Vertical; c.target = other; c.values = {4, 5, 6}
        c.offset = Vector3.New(7, 8, 9)
    )");
    EXPECT_EQ(c->count, 12);
    EXPECT_FLOAT_EQ(c->speed, 2.25f);
    EXPECT_DOUBLE_EQ(c->precise, 0.125);
    EXPECT_EQ(c->label, "hello");
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->direction, Direction::Vertical);
    EXPECT_EQ(c->target.get(), other);
    EXPECT_EQ(c->values, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(c->offset, Vector3(7, 8, 9));
    EXPECT_EQ(eval("c.label .. c.count"), "hello12");
    // Reading the reference gives back the very userdata that the global other holds, not a second
    // wrapper that merely compares equal.
    EXPECT_TRUE(truth("rawequal(c.target, other)"));
    EXPECT_EQ(eval("c.direction"), "Direction.Vertical");
    // Nil is a legal value for an object reference and clears it, whereas a boolean field refuses
    // nil (see WrongArgumentsGiveTheUsualLuaMessages).
    run("c.target = nil");
    EXPECT_EQ(c->target.get(), nullptr);
}

TEST_F(Binding, ValueFieldsAreCopiesSoChangingThemNeedsAssignment) {
    Counter* c = makeCounter();
    // Reading c.offset hands out a copy, so 100 lands in the local o and the component keeps its x
    // of 1. The second chunk assigns the copy back, and then C++ sees 100.
    run("local o = c.offset; o.x = 100");
    EXPECT_EQ(c->offset.x, 1);
    run("local o = c.offset; o.x = 100; c.offset = o");
    EXPECT_EQ(c->offset.x, 100);
}

TEST_F(Binding, ListsAreOneBasedLuaTablesThatReachTheirFieldWhenChangedInPlace) {
    Counter* c = makeCounter();
    c->values = {10, 20, 30};
    EXPECT_EQ(num("#c.values"), 3);
    EXPECT_EQ(num("c.values[1]"), 10);
    EXPECT_EQ(num("c.values[3]"), 30);
    EXPECT_EQ(eval("c.values[0]"), "nil");
    // Nothing is assigned to c.values here. The change made through t still has to be in the C++
    // vector by the time run returns.
    run("local t = c.values; t[1] = 99");
    EXPECT_EQ(c->values, (std::vector<int>{99, 20, 30}));
    // The number 1 converts and 'two' does not. The message counts elements from 1, as the script
    // does.
    EXPECT_EQ(errorOf("c.values = {1, 'two'}"),
              "test:1: bad value for 'values' of Counter (element 2: number expected)");
}

// Every kind of in-place change, seen by the next bound call, by the next read and once the script call is over.
TEST_F(Binding, InPlaceChangesToListTablesReachTheComponent) {
    Counter* c = makeCounter();
    c->values = {1, 2};
    // The list goes from {1, 2} to {1, 2, 4} by the insert, to {1, 2, 4, 8} by the append and to
    // {2, 4, 8} by the remove, so SumValues has to return 14 although no statement assigned the
    // field.
    run(R"(
        table.insert(c.values, 4)
        assert(#c.values == 3 and c.values[3] == 4, "the next read sees the insert")
        local t = c.values
        t[#t + 1] = 8
        table.remove(t, 1)
        sumInCall = c:SumValues()  -- a bound call sees the table as it is now
        kept = t                   -- changed again later, in another call
    )");
    EXPECT_EQ(num("sumInCall"), 14);
    EXPECT_EQ(c->values, (std::vector<int>{2, 4, 8}));
    // kept was read in an earlier script call, so the tie between the table and its field has to
    // last beyond the call that created it.
    run("kept[2] = 40");
    EXPECT_EQ(c->values, (std::vector<int>{2, 40, 8}));
    c->values = {5};  // the component changes its list: the script's unchanged table does not undo that
    // This chunk does not touch the list. If tables were written back whether or not the script
    // had changed them, kept would put {2, 40, 8} over the new {5}.
    run("local n = c.count");
    EXPECT_EQ(c->values, (std::vector<int>{5}));
}

TEST_F(Binding, FieldsOfValueEntriesOfAListChangeTheComponentsEntries) {
    Counter* c = makeCounter();
    c->history = {Stats(1, 0.25f), Stats(2, 0.5f)};
    // Unlike the value field offset, a list entry is not a detached copy: writing its field
    // changes the entry inside the vector. Index 2 in Lua is index 1 in C++.
    run("c.history[2].hits = 7");
    EXPECT_EQ(c->history[1].hits, 7);
    run("local first = c.history[1]; first.label = 'opening'; first.ratio = 0.125");
    EXPECT_EQ(c->history[0].label, "opening");
    EXPECT_EQ(c->history[0].ratio, 0.125f);
    run("table.insert(c.history, quarn.Stats.New(3, 0.75))");
    ASSERT_EQ(c->history.size(), 3u);
    EXPECT_EQ(c->history[2].hits, 3);
}

TEST_F(Binding, ListPropertiesAreWrittenBackThroughTheirSetter) {
    Counter* c = makeCounter();
    c->setTags({"a"});
    // Cleared after the setup, so that the count covers just the writes that the scripts cause.
    c->tagWrites = 0;
    // The second read of c.tags comes while the insert is still to be carried over. The setter
    // must run once in total: the read and the end of the chunk may not both write the same
    // change.
    run("local t = c.tags; table.insert(t, 'b'); local n = #c.tags");
    EXPECT_EQ(c->tags(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->tagWrites, 1);
    run("local t = c.tags");  // read, unchanged: nothing is written
    EXPECT_EQ(c->tagWrites, 1);
}

TEST_F(Binding, AListChangeThatDoesNotFitIsLoggedNamingTheFieldOnce) {
    Counter* c = makeCounter();
    c->values = {1};
    LogCapture log;
    // bad is a global, so the table that does not fit stays alive after this call and could be
    // reported again by a later one.
    run("bad = c.values; table.insert(bad, 'two')");
    // A list that fails at element 2 is not stored in part; the vector keeps its old content.
    EXPECT_EQ(c->values, (std::vector<int>{1}));
    EXPECT_TRUE(log.contains("Counter.values"));
    EXPECT_TRUE(log.contains("element 2: number expected"));
    // Taken after the first report and compared after another chunk has run, so what is tested is
    // the repetition, not how many messages the first failure wrote.
    const std::size_t errors = log.count(LogLevel::Error);
    run("local n = c.count");
    EXPECT_EQ(log.count(LogLevel::Error), errors) << "reported once";
}

TEST_F(Binding, AListTableOfADestroyedObjectIsLetGo) {
    Counter* c = makeCounter();
    c->values = {1};
    run("kept = c.values");
    // Destroying the owner destroys its Counter too. The table in kept lives on as an ordinary Lua
    // table, so the insert below still gives it two entries.
    engine.destroyNow(&c->owner());
    run("table.insert(kept, 2)");  // nothing to write into: no error, no crash
    EXPECT_EQ(num("#kept"), 2);
}

TEST_F(Binding, ReadOnlyFieldsRejectWritesAndSceneOnlyFieldsAreInvisible) {
    Counter* c = makeCounter();
    // Read-only binds scripts: C++ changes the member freely, and the script sees the new value.
    c->visits = 4;
    EXPECT_EQ(num("c.visits"), 4);
    EXPECT_EQ(errorOf("c.visits = 5"), "test:1: field 'visits' of Counter is read-only");
    EXPECT_EQ(errorOf("c.length = 5"), "test:1: field 'length' of Counter is read-only");
    // secret exists in C++ but is not offered to scripts. It gets the same message as nosuch, a
    // name that does not exist, for reading as well as writing.
    EXPECT_EQ(errorOf("local x = c.secret"), "test:1: 'secret' is not a member of Counter");
    EXPECT_EQ(errorOf("c.secret = 1"), "test:1: 'secret' is not a member of Counter");
    EXPECT_EQ(errorOf("c.nosuch = 1"), "test:1: 'nosuch' is not a member of Counter");
    EXPECT_EQ(errorOf("c.Add = 1"), "test:1: 'Add' is a method of Counter and cannot be assigned");
    EXPECT_EQ(c->visits, 4);
    EXPECT_EQ(c->secret, 7);
}

TEST_F(Binding, MethodsTakeArgumentsAndReturnResults) {
    makeCounter();
    // The calls add up on one Counter, so their order matters: 0 + 2 = 2, then 2 + 3 = 5, then 5 +
    // 1 = 6.
    EXPECT_EQ(num("c:Add(2)"), 2);
    EXPECT_EQ(num("c:Add(3)"), 5);
    // The dot form passes the object by hand and has to reach the same method as the colon form.
    EXPECT_EQ(num("Counter.Add(c, 1)"), 6);
    EXPECT_EQ(eval("c:Describe('n', 7)"), "n:7");
    EXPECT_EQ(eval("c:Describe(12, 7)"), "12:7");  // numbers are accepted as strings, as in Lua
    EXPECT_EQ(num("Counter.Twice(8)"), 16);
    EXPECT_EQ(num("c.length"), 7);
}

TEST_F(Binding, NumbersBecomeIntegersByTruncationTowardZeroAndSaturate) {
    Counter* c = makeCounter();
    struct Case {
        const char* lua;
        int expected;
    };
    // 2147483647.9 truncates to the largest int, while 2147483648 is one past it and is held at
    // the limit. 0/0 is not a number, so there is no nearest limit and it becomes 0. A plain C++
    // cast of such values to int would be undefined, so the range has to be checked before
    // converting.
    const Case cases[] = {
        {"3.9", 3},
        {"-3.9", -3},
        {"0.5", 0},
        {"-0.5", 0},
        {"2147483647", 2147483647},
        {"2147483647.9", 2147483647},
        {"2147483648", std::numeric_limits<int>::max()},
        {"1e10", std::numeric_limits<int>::max()},
        {"-1e10", std::numeric_limits<int>::min()},
        {"math.huge", std::numeric_limits<int>::max()},
        {"-math.huge", std::numeric_limits<int>::min()},
        {"0/0", 0},
    };
    for (const Case& k : cases) {
        // The same text is used as a field write and as a method argument, so the two conversions
        // have to agree.
        run(std::string("c.count = ") + k.lua);
        EXPECT_EQ(c->count, k.expected) << k.lua;
        // Add must start from 0 to leave exactly the converted argument. Without the reset, a
        // count already at the int maximum would overflow when the same amount is added.
        c->count = 0;
        run(std::string("c:Add(") + k.lua + ")");
        EXPECT_EQ(c->count, k.expected) << "argument " << k.lua;
        c->count = 0;
    }
}

TEST_F(Binding, TheSameObjectIsAlwaysTheSameUserdata) {
    Counter* c = makeCounter("a");
    setGlobal("b", c);
    EXPECT_TRUE(truth("rawequal(a, b)"));
    // Two collections, because Lua runs the finalizer of a userdata in one cycle and frees its
    // memory in a later one. With both globals nil, the object must be able to enter Lua again
    // afterwards.
    run("a = nil b = nil collectgarbage() collectgarbage()");
    setGlobal("a", c);
    run("x = a.sceneObject");
    setGlobal("y", c->sceneObject());
    EXPECT_TRUE(truth("rawequal(x, y)"));
    EXPECT_TRUE(truth("rawequal(a, a.sceneObject:GetComponent(Counter))"));
    // Two engine objects are in use, the Counter and its scene object, so two entries are expected
    // however many globals refer to them. An entry left behind by a collected userdata would raise
    // the count.
    EXPECT_EQ(lua->objectBackMapCount(), 2u);
}

TEST_F(Binding, CallsOnADestroyedObjectRaiseAnErrorNamingItsTypeAndLastName) {
    Counter* c = makeCounter();
    // The Lua global c stays set. Method calls, field reads and field writes through it each have
    // to notice the destruction.
    engine.destroyNow(c->sceneObject());
    for (int i = 0; i < 20; ++i) SceneObject::create("newcomer");  // new objects do not take its name away
    EXPECT_EQ(errorOf("c:Add(1)"), "test:1: Counter.Add: the Counter 'holder' has been destroyed");
    EXPECT_EQ(errorOf("local n = c.count"), "test:1: Counter.count: the Counter 'holder' has been destroyed");
    EXPECT_EQ(errorOf("c.count = 1"), "test:1: Counter.count: the Counter 'holder' has been destroyed");
    EXPECT_EQ(errorOf("local e = c.enabled"),
              "test:1: Counter.enabled: the Counter 'holder' has been destroyed");
    EXPECT_EQ(errorOf("c:Describe('x', 1)"),
              "test:1: Counter.Describe: the Counter 'holder' has been destroyed");
}

TEST_F(Binding, WrongArgumentsGiveTheUsualLuaMessages) {
    makeCounter();
    struct Case {
        const char* code;
        const char* message;
    };
    // With a colon the object is not counted, so c:Add('x') blames argument 1. With a dot the
    // object is argument 1, so the nil in Counter.Add(c, nil) is argument 2. The message about a
    // wrong number leaves the object out as well: c:Add(1, 2) is 1 expected, got 2.
    const Case cases[] = {
        {"c:Add('x')", "test:1: bad argument #1 to 'Add' (number expected, got string)"},
        {"c:Add()", "test:1: bad argument #1 to 'Add' (number expected, got no value)"},
        {"Counter.Add(c, nil)", "test:1: bad argument #2 to 'Add' (number expected, got nil)"},
        {"c:Describe(nil, 1)", "test:1: bad argument #1 to 'Describe' (string expected, got nil)"},
        {"c:Describe('a', {})", "test:1: bad argument #2 to 'Describe' (number expected, got table)"},
        {"Counter.Add(5, 1)", "test:1: bad argument #1 to 'Add' (Counter expected, got number)"},
        {"Counter.Add(Vector3.New(), 1)", "test:1: bad argument #1 to 'Add' (Counter expected, got Vector3)"},
        {"c:Add(1, 2)", "test:1: wrong number of arguments to 'Add' (1 expected, got 2)"},
        {"c.count = 'many'", "test:1: bad value for 'count' of Counter (number expected, got string)"},
        {"c.flag = nil", "test:1: bad value for 'flag' of Counter (boolean expected, got nil)"},
        {"c.target = Vector3.New()", "test:1: bad value for 'target' of Counter (SceneObject expected, got Vector3)"},
        {"c.direction = 'up'", "test:1: bad value for 'direction' of Counter (Direction has no value named 'up' (Horizontal, Vertical))"},
        {"Counter.Twice('x')", "test:1: bad argument #1 to 'Twice' (number expected, got string)"},
    };
    // The rows share one Counter and one Lua state, so a failed statement must not disturb the
    // rows after it.
    for (const Case& k : cases) EXPECT_EQ(errorOf(k.code), k.message) << k.code;
}

TEST_F(Binding, MethodCalledWithADotOnTheWrongSelfSaysSo) {
    makeCounter();
    SceneObject* so = SceneObject::create("so");
    setGlobal("so", so);
    // so is a live engine object, just of another class, so the check must compare classes and not
    // merely accept a bound object.
    EXPECT_EQ(errorOf("c.Add(so, 1)"), "test:1: bad argument #1 to 'Add' (Counter expected, got SceneObject)");
    EXPECT_EQ(errorOf("local f = so.name; so.SetActive(c, true)"),
              "test:1: bad argument #1 to 'SetActive' (SceneObject expected, got Counter)");
}

TEST_F(Binding, CppExceptionsBecomeLuaErrorsNamingTheMember) {
    SceneObject* so = SceneObject::create("t");
    setGlobal("t", so->addComponent<Thrower>());
    // The text has three parts: the script position, the class and member, and the message of the
    // C++ exception.
    EXPECT_EQ(errorOf("t:Boom(1)"), "test:1: Thrower.Boom: boom went the method");
    EXPECT_EQ(errorOf("local v = t.value"), "test:1: Thrower.value: no value today");
    // pcall sees an ordinary Lua error and the state stays usable.
    EXPECT_EQ(eval("select(2, pcall(t.Boom, t, 1))"), "Thrower.Boom: boom went the method");  // no Lua caller: no position
    EXPECT_EQ(num("1 + 1"), 2);
}

TEST_F(Binding, EngineObjectsCompareWithEngineEquality) {
    Counter* a = makeCounter("a");
    Counter* b = makeCounter("b");
    setGlobal("a2", a);
    EXPECT_TRUE(truth("a == a2"));
    EXPECT_FALSE(truth("a == b"));
    // A component and the scene object it sits on are two objects, even though each can be reached
    // from the other.
    EXPECT_FALSE(truth("a == a.sceneObject"));
    EXPECT_TRUE(truth("Object.IsValid(a)"));
    EXPECT_FALSE(truth("Object.IsValid(nil)"));
    // IsValid answers false for a value that is no engine object at all, where a bound method
    // would raise an argument error.
    EXPECT_FALSE(truth("Object.IsValid(5)"));
    engine.destroyNow(a);
    engine.destroyNow(b);
    // Destroyed objects read as absent: they equal each other and are not valid.
    EXPECT_TRUE(truth("a == b"));
    EXPECT_FALSE(truth("Object.IsValid(a)"));
    // tostring has to work on a destroyed object without raising an error. It gives the type but
    // not the last name.
    EXPECT_EQ(eval("tostring(a)"), "destroyed Counter");
}

TEST_F(Binding, EnumerationsHaveTheirValuesAndIntToEnum) {
    EXPECT_TRUE(truth("Direction.IntToEnum(1) == Direction.Vertical"));
    // IntToEnum hands back the same Lua value that the Direction table holds, not an equal copy.
    EXPECT_TRUE(truth("rawequal(Direction.IntToEnum(0), Direction.Horizontal)"));
    EXPECT_TRUE(truth("Direction.IntToEnum(1.7) == Direction.Vertical"));
    EXPECT_EQ(num("Direction.Vertical:ToInt()"), 1);
    EXPECT_EQ(num("Direction.Vertical.value"), 1);
    EXPECT_EQ(eval("Direction.Vertical.name"), "Vertical");
    // 5 belongs to no named value. The result can still be indexed and merely lacks a name, so the
    // conversion raises no error.
    EXPECT_EQ(eval("Direction.IntToEnum(5).name"), "nil");
    EXPECT_EQ(eval("Direction.Horizontal"), "Direction.Horizontal");
    Counter* c = makeCounter();
    run("c.direction = 1");  // numbers are accepted where an enumeration is expected
    EXPECT_EQ(c->direction, Direction::Vertical);
}

TEST_F(Binding, EnumerationsAreAcceptedByTheirNamesAsSceneFilesGiveThem) {
    Counter* c = makeCounter();
    run("c.direction = 'Vertical'");
    EXPECT_EQ(c->direction, Direction::Vertical);
    run("c.direction = 'Horizontal'");
    EXPECT_EQ(c->direction, Direction::Horizontal);
    EXPECT_EQ(errorOf("c.direction = 'Sideways'"),
              "test:1: bad value for 'direction' of Counter (Direction has no value named 'Sideways' "
              "(Horizontal, Vertical))");
    // The refused name left the field at the value of the last good assignment.
    EXPECT_EQ(c->direction, Direction::Horizontal);
    EXPECT_EQ(errorOf("c.direction = 'vertical'").find("no value named 'vertical'") != std::string::npos, true)
        << "names are matched letter for letter";
}

TEST_F(Binding, ValueClassesAreConstructedWithNewAndHaveMethods) {
    run("s = quarn.Stats.New(4, 0.25)");
    EXPECT_EQ(num("s.hits"), 4);
    EXPECT_EQ(num("s:Doubled()"), 8);
    // New was given hits and a ratio but no label, so this is the label that a fresh Stats starts
    // with.
    EXPECT_EQ(eval("s.label"), "stats");
    run("s.label = 'changed'");
    EXPECT_EQ(eval("s.label"), "changed");
    Counter* c = makeCounter();
    // The whole value goes into the field, including the label changed after construction.
    run("c.stats = s");
    EXPECT_EQ(c->stats.hits, 4);
    EXPECT_EQ(c->stats.label, "changed");
    EXPECT_EQ(errorOf("quarn.Stats.New('x', 1)"), "test:1: bad argument #1 to 'New' (number expected, got string)");
}

TEST_F(Binding, MathTypesHaveArithmeticAndConstructors) {
    EXPECT_EQ(eval("Vector3.New(1, 2, 3) + Vector3.New(1, 1, 1)"), "(2, 3, 4)");
    EXPECT_EQ(eval("Vector3.New(1, 2, 3) * 2"), "(2, 4, 6)");
    // The number stands on the left and has no __mul of its own, so Lua takes the one of the right
    // operand. That function must accept its operands in either order.
    EXPECT_EQ(eval("2 * Vector3.New(1, 2, 3)"), "(2, 4, 6)");
    EXPECT_EQ(eval("-Vector2.New(1, -2)"), "(-1, 2)");
    EXPECT_EQ(eval("Vector2.New(4, 2) / 2"), "(2, 1)");
    EXPECT_TRUE(truth("Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3)"));
    EXPECT_EQ(num("Vector3.New(3, 4, 0).magnitude"), 5);
    EXPECT_EQ(num("Vector3.Dot(Vector3.up, Vector3.up)"), 1);
    EXPECT_EQ(eval("Quaternion.identity * Vector3.New(1, 0, 0)"), "(1, 0, 0)");
    // A quarter turn about y carries forward onto the x axis. The result is 1 only up to rounding,
    // hence the tolerance.
    EXPECT_NEAR(num("(Quaternion.Euler(0, 90, 0) * Vector3.forward).x"), 1, 1e-5);
    // Alpha was left out and becomes 1. The next line shows that multiplying scales alpha along
    // with the colours.
    EXPECT_EQ(eval("Color.New(1, 0.5, 0)"), "RGBA(1, 0.5, 0, 1)");
    EXPECT_EQ(eval("Color.white * 0.5"), "RGBA(0.5, 0.5, 0.5, 0.5)");
    EXPECT_TRUE(truth("Rect.New(0, 0, 10, 10):Contains(Vector2.New(5, 5))"));
    EXPECT_EQ(num("Rect.New(0, 0, 10, 4).center.y"), 2);
    EXPECT_EQ(errorOf("local v = Vector3.New(1, 2, 3) * 'x'"),
              "test:1: bad argument #2 to '__mul' (number expected, got string)");
}
