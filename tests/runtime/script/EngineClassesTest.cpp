/*
 * Checks the engine interface that scripts call: the scene tree, placement, components, copying,
 * time, logging, resources and the application. Scripts make their objects with SceneObject.New
 * and keep them in Lua globals, so the later statements of a test build on the state left by the
 * earlier ones and cannot be reordered freely. Where a result depends on frames, the test calls
 * engine.tick with a chosen step, so that the clock values can be worked out beforehand.
 */
#include <filesystem>
#include <fstream>

#include "runtime/core/Resources.h"
#include "tests/runtime/script/ScriptFixture.h"

using namespace quarn::rt;
using namespace quarn::rt::test;

using EngineClasses = ScriptFixture;

TEST_F(EngineClasses, ScriptsBuildAndWalkTheSceneTree) {
    run(R"(
        root = SceneObject.New('root')
        a = SceneObject.New('a', root)
        b = SceneObject.New('b', root)
        leaf = SceneObject.New('leaf', a)
    )");
    EXPECT_EQ(num("root.childCount"), 2);
    EXPECT_EQ(eval("root:GetChild(1).name"), "b");  // engine indices are 0-based
    // An index past the last child gives nil, not an error.
    EXPECT_EQ(eval("root:GetChild(5)"), "nil");
    EXPECT_EQ(num("#root.children"), 2);
    EXPECT_EQ(eval("root.children[1].name"), "a");  // lists are 1-based
    EXPECT_EQ(eval("leaf.path"), "/root/a/leaf");
    EXPECT_TRUE(truth("rawequal(root:FindChild('a/leaf'), leaf)"));
    EXPECT_TRUE(truth("rawequal(SceneObject.Find('/root/a/leaf'), leaf)"));
    EXPECT_TRUE(truth("rawequal(SceneObject.Find('leaf'), leaf)"));
    EXPECT_TRUE(truth("rawequal(leaf.parent, a)"));
    EXPECT_TRUE(truth("leaf:IsChildOf(root)"));
    run("b.siblingIndex = 0");
    EXPECT_EQ(eval("root:GetChild(0).name"), "b");
    // The path follows the chain of parents, so moving leaf changes it without any renaming. It
    // also takes leaf out of reach of a, which is switched off next.
    run("leaf.parent = b");
    EXPECT_EQ(eval("leaf.path"), "/root/b/leaf");
    run("a.active = false");
    EXPECT_FALSE(truth("a.activeInHierarchy"));
    EXPECT_TRUE(truth("b.activeInHierarchy"));
    // Switching root off makes leaf inactive in the hierarchy but leaves its own flag alone, which
    // is why the last two checks differ.
    run("root:SetActive(false)");
    EXPECT_FALSE(truth("leaf.activeInHierarchy"));
    EXPECT_TRUE(truth("leaf.active"));
}

TEST_F(EngineClasses, PlacementIsReadAndWrittenAsVectorsAndRotations) {
    run(R"(
        p = SceneObject.New('p')
        c = SceneObject.New('c', p)
        p.position = Vector3.New(10, 0, 0)
        c.localPosition = Vector3.New(1, 2, 3)
        p.localScale = Vector3.New(2, 2, 2)
    )");
    // The parent's scale of 2 applies to the local position before its own position is added: 10 +
    // 2 * 1 = 12, 2 * 2 = 4 and 2 * 3 = 6.
    EXPECT_EQ(eval("c.position"), "(12, 4, 6)");
    EXPECT_EQ(eval("c:InverseTransformPoint(Vector3.New(12, 4, 6))"), "(0, 0, 0)");
    // With the scale back at 1, the quarter turn about y takes the local (1, 2, 3) to (3, 2, -1).
    // Adding the parent's 10 gives x = 13 and z = -1.
    run("p.localScale = Vector3.one p.eulerAngles = Vector3.New(0, 90, 0)");
    EXPECT_NEAR(num("c.position.x"), 13, 1e-4);
    EXPECT_NEAR(num("c.position.z"), -1, 1e-4);
    EXPECT_NEAR(num("c.rotation.eulerAngles.y"), 90, 1e-3);
    // With true as second argument the object stays where it is in the world. Having no parent,
    // its local x becomes the world's 13 instead of remaining 1.
    run("c:SetParent(nil, true)");
    EXPECT_NEAR(num("c.localPosition.x"), 13, 1e-4);
}

TEST_F(EngineClasses, ComponentsAreAddedAndFoundByClass) {
    // AddComponent takes a class table or the class name as a string, with its module in front
    // where the class lives in one.
    run(R"(
        o = SceneObject.New('o')
        child = SceneObject.New('child', o)
        c = o:AddComponent(Counter)
        c2 = o:AddComponent('quarn.SpecialCounter')
        deep = child:AddComponent(Counter)
    )");
    // The class table is itself the metatable of its instances.
    EXPECT_EQ(eval("getmetatable(c) == Counter"), "true");
    // c2 is a Counter as well, but c was added first and is the one returned.
    EXPECT_TRUE(truth("rawequal(o:GetComponent(Counter), c)"));
    EXPECT_TRUE(truth("rawequal(o:GetComponent(quarn.SpecialCounter), c2)"));
    EXPECT_EQ(num("#o:GetComponents(Counter)"), 2);  // a SpecialCounter is a Counter
    // child has just a plain Counter, so the search has to go on to its parent o.
    EXPECT_TRUE(truth("rawequal(child:GetComponentInParent(quarn.SpecialCounter), c2)"));
    EXPECT_TRUE(truth("rawequal(c:GetComponent(Counter), c)"));
    EXPECT_TRUE(truth("rawequal(c.sceneObject, o)"));
    EXPECT_EQ(eval("o:GetComponent(Thrower)"), "nil");
    run("c.enabled = false");
    EXPECT_FALSE(truth("c.isActiveAndEnabled"));
    EXPECT_NE(errorOf("o:AddComponent(Vector3)").find("Vector3 is not a component class"), std::string::npos);
    EXPECT_NE(errorOf("o:AddComponent('Nope')").find("no class is named 'Nope'"), std::string::npos);
}

TEST_F(EngineClasses, DestroyTakesEffectAtTheEndOfTheFrame) {
    // Destroy does not act at once: c is still valid until the tick below ends the frame, and then
    // it goes together with its scene object.
    run("o = SceneObject.New('o') c = o:AddComponent(Counter) Object.Destroy(o)");
    EXPECT_TRUE(truth("Object.IsValid(c)"));
    engine.tick(1.0 / 60);
    EXPECT_FALSE(truth("Object.IsValid(o)"));
    EXPECT_FALSE(truth("Object.IsValid(c)"));
    EXPECT_EQ(eval("tostring(o)"), "destroyed SceneObject");
}

TEST_F(EngineClasses, TemplatesAreCopiedWithTheirComponents) {
    // count is set to 7 after the component is added, so the copy can have the 7 only from the
    // template and not from the class's starting value of 0.
    run(R"(
        template = SceneObject.New('template')
        template:AddComponent(Counter).count = 7
        parent = SceneObject.New('parent')
        copy = SceneObject.Copy(template, parent)
    )");
    EXPECT_FALSE(truth("rawequal(copy, template)"));
    EXPECT_TRUE(truth("rawequal(copy.parent, parent)"));
    EXPECT_EQ(num("copy:GetComponent(Counter).count"), 7);
    EXPECT_FALSE(truth("rawequal(copy:GetComponent(Counter), template:GetComponent(Counter))"));
}

TEST_F(EngineClasses, TimeReadsTheClocksAndSetsTheTimeScale) {
    engine.tick(0.5);
    EXPECT_DOUBLE_EQ(num("Time.deltaTime"), engine.clocks().deltaTime());
    EXPECT_EQ(num("Time.frameCount"), 1);
    run("Time.timeScale = 0.5");
    EXPECT_DOUBLE_EQ(engine.clocks().timeScale(), 0.5);
    // At a scale of 0.5 the step of 0.2 counts as 0.1 of game time. The real time ignores the
    // scale: 0.5 + 0.2 = 0.7.
    engine.tick(0.2);
    EXPECT_NEAR(num("Time.deltaTime"), 0.1, 1e-9);
    EXPECT_NEAR(num("Time.unscaledDeltaTime"), 0.2, 1e-9);
    EXPECT_NEAR(num("Time.realtimeSinceStartup"), 0.7, 1e-9);
    EXPECT_EQ(errorOf("Time.frameCount = 3"), "test:1: Time.frameCount is read-only");
    run("Time.myHelper = 5");  // scripts may add their own entries to class tables
    EXPECT_EQ(num("Time.myHelper"), 5);
}

TEST_F(EngineClasses, TimeScaleRefusesNonFiniteValuesAndClampsHugeOnesSoGameTimeStaysFinite) {
    for (const char* value : {"math.huge", "-math.huge", "0/0"}) {
        std::string error = errorOf(std::string("Time.timeScale = ") + value);
        EXPECT_NE(error.find("Time.timeScale must be a finite number from 0 to 100"), std::string::npos) << error;
    }
    // This value is finite, so it is not refused like the three above but held at the upper limit
    // of 100.
    run("Time.timeScale = 1e308");
    EXPECT_EQ(num("Time.timeScale"), 100);
    engine.tick(0.25);
    run("Time.timeScale = 1");
    // Had the step at the huge scale made the time infinite, the later difference would be
    // infinity minus infinity, which is not a number. Therefore the start value is checked for
    // being finite before it is used.
    double before = num("Time.time");
    EXPECT_TRUE(std::isfinite(before));
    engine.tick(0.25);
    EXPECT_NEAR(num("Time.time") - before, 0.25, 1e-9);
}

TEST_F(EngineClasses, LogWritesToTheEngineLogAndErrorsCarryTheScriptTraceback) {
    LogCapture log;
    // The error is logged from inside a named function so that its name can be looked for in the
    // traceback.
    run("Log.Info('hello') Log.Warning('careful')\nfunction report() Log.Error('bad ' .. 1) end report()");
    // ASSERT ends the test here on a wrong count, before the entries are indexed.
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Log);
    EXPECT_EQ(log.entries()[0].message, "hello");
    EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[2].level, LogLevel::Error);
    EXPECT_EQ(log.entries()[2].message, "bad 1");
    EXPECT_NE(log.entries()[2].stackTrace.find("report"), std::string::npos) << log.entries()[2].stackTrace;
}

TEST_F(EngineClasses, ResourcesLoadAssetsOrGiveNil) {
    // The loader ignores its path and returns a fixed text. The file holds just x, so seeing the
    // fixed text proves that the result came from this loader.
    engine.resources().registerLoader(TextAsset::staticType(), {".txt"}, [](const std::string&) {
        return std::make_unique<TextAsset>("loaded text");
    });
    auto dir = std::filesystem::temp_directory_path() / "quarn_script_resources";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "note.txt") << "x"; }
    engine.resources().setRoot(dir.string());
    EXPECT_EQ(eval("Resources.Load('note', TextAsset).text"), "loaded text");
    EXPECT_EQ(eval("Resources.Load('note').text"), "loaded text");
    LogCapture log;
    EXPECT_EQ(eval("Resources.Load('missing')"), "nil");
    // A path that leads out of the root gives nil, just like a missing asset.
    EXPECT_EQ(eval("Resources.Load('../outside')"), "nil");
    EXPECT_NE(errorOf("Resources.Load('note', Vector3)").find("Vector3 is not an asset class"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(EngineClasses, ApplicationReportsThePlatformAndQuitsWithACode) {
    EXPECT_EQ(eval("Application.platform"), "LinuxDesktop");
    EXPECT_FALSE(truth("Application.isMobilePlatform"));
    EXPECT_EQ(eval("Application.persistentDataPath"), "./write/");
    // Quit records a request and a code on the engine; it does not end the process, so the checks
    // below still run.
    run("Application.Quit(3)");
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 3);
}
