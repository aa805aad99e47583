// Scene and prefab files: what a file builds, how fields and references are set, and that a bad file names
// the place of the fault and leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneFileError.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;
using rt::SceneObject;

// Loads small scene and prefab texts through the scene loader and checks the objects they produce,
// or the error message when they are faulty. The component classes defined here are registered in
// a test module, and the fixture builds the engine, the class registry and the loader on top of
// it. Component hooks write to one journal shared by the tests, which shows which hooks ran and in
// what order. Tests of bad files compare the number of root objects before and after, so a
// half-built tree would be noticed.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Exists mainly as the target of component references: a field of type Ref<Radar> has to find this
// component on the object it names.
class Radar : public rt::Component {
    QUARN_OBJECT(Radar, rt::Component)
public:
    float sweep = 0;
};

// Idle is 0 and also the default of Turret::mode, so the tests set Hunt to prove that a value
// really came from the file.
enum class Mode { Idle = 0, Hunt = 1 };

// Has a field for each kind of value the tests set from a file: numbers, text, a flag, an
// enumeration, a vector, references, a resource and a list. The defaults differ from the values
// written in the files, so a field that was not applied shows up.
class Turret : public rt::Component {
    QUARN_OBJECT(Turret, rt::Component)
public:
    int ammo = 10;
    float range = 1.5f;
    std::string label = "turret";
    bool armed = false;
    Mode mode = Mode::Idle;
    rt::Vector3 offset{0, 0, 0};
    rt::Ref<SceneObject> target;
    rt::Ref<Radar> radar;
    rt::Ref<rt::TextAsset> notes;
    std::vector<int> levels;
    int secret = 0;  // scene-only
    // Neither this counter nor ammoAtCreate is registered as a field, so only the hooks below
    // change them.
    int resets = 0;
    // The value of ammo at the moment onCreate ran; -1 means the hook has not run.
    int ammoAtCreate = -1;

    // Sets values that differ both from the defaults (10 and "turret") and from those in the test
    // files. A test can thus tell whether reset ran, and whether the file's fields were applied
    // after it.
    void reset() override {
        ammo = 99;
        label = "reset";
        ++resets;
    }
    // Copies ammo straight away, because by the time a test looks at the object, the hook could
    // have run before or after the fields were set and ammo would read the same.
    void onCreate() override {
        ammoAtCreate = ammo;
        journal().push_back("create " + owner().name());
    }
    void onEnable() override { journal().push_back("enable " + owner().name()); }
    // Journalled too, so a failed load that tears down objects whose hooks should not run is
    // caught by the check for an empty journal.
    void onDestroy() override { journal().push_back("destroy " + owner().name()); }
};

// Placed by scene files, invisible to scripts.
class Beacon : public rt::Component {
    QUARN_OBJECT(Beacon, rt::Component)
public:
    void onCreate() override { journal().push_back("beacon " + owner().name()); }
};

// Files refer to classes, fields and enumeration values by the strings given here, not by their
// C++ names. Renaming one breaks the JSON texts below and the expected messages that quote it.
void registerSceneTestClasses(rt::ClassRegistry& registry) {
    registry.add<Mode>("TurretMode").value("Idle", Mode::Idle).value("Hunt", Mode::Hunt);
    registry.add<Radar>("Radar").base<rt::Component>().field("sweep", &Radar::sweep);
    registry.add<Beacon>("Beacon").base<rt::Component>().sceneOnly();
    // The registered name has a prefix, so files must write "game.Turret"; Radar and Beacon go
    // without one.
    registry.add<Turret>("game.Turret")
        .base<rt::Component>()
        .field("ammo", &Turret::ammo)
        .field("range", &Turret::range)
        .field("label", &Turret::label)
        .field("armed", &Turret::armed)
        .field("mode", &Turret::mode)
        .field("offset", &Turret::offset)
        .field("target", &Turret::target)
        .field("radar", &Turret::radar)
        .field("notes", &Turret::notes)
        .field("levels", &Turret::levels)
        .field("secret", &Turret::secret, rt::Access::SceneOnly);
}

// The descriptor is a function-local static, so the returned reference stays valid for the whole
// run. It depends on the script module, and the fixture passes only this module to registryFor().
const rt::ModuleDescriptor& sceneTestModule() {
    static const rt::ModuleDescriptor module{
        .name = "test.scene",
        .dependencies = {&rt::scriptModule},
        .registerClasses = &registerSceneTestClasses,
    };
    return module;
}

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is static and outlives each test, so entries from the previous one,
        // including those from its teardown, must go first.
        journal().clear();
        std::string pattern = (fs::temp_directory_path() / "quarn-scene-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string's own buffer and creates the folder. The
        // path may therefore be copied to folder_ only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        rt::RuntimeSettings settings;
        // Set before the engine is constructed from the settings. The folder itself does not exist
        // yet; a test that needs resources creates it.
        settings.resourceRoot = (folder_ / "resources").string();
        engine_ = std::make_unique<rt::Engine>(settings);
        registry_ = rt::registryFor({&sceneTestModule});
        // The loader is given the registry by reference, and the fixture keeps the shared pointer
        // as a member so that the registry outlives the loader.
        loader_ = std::make_unique<rt::SceneLoader>(*registry_);
    }
    // Takes things down in reverse order of construction: the loader, then the engine, and last
    // the folder they may read from.
    void TearDown() override {
        loader_.reset();
        engine_.reset();
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The name "test.json" stands in for a file name in error messages, and the expected messages
    // below rely on it.
    std::vector<SceneObject*> instantiate(const std::string& text, SceneObject* parent = nullptr) {
        return loader_->instantiateText(text, "test.json", parent);
    }
    // Returns the message of the error, or "<loaded>" when the text loaded after all. That marker
    // contains none of the expected fragments, so the caller's check fails and prints it.
    // Exceptions of other types are not caught and fail the test.
    std::string failureOf(const std::string& text) {
        try {
            instantiate(text);
        } catch (const rt::SceneFileError& e) {
            return e.what();
        }
        return "<loaded>";
    }
    // Counts over all scenes of the engine, not just the active one, so that objects left in a
    // temporary scene would be found too.
    int totalRoots() const {
        int n = 0;
        for (int i = 0; i < engine_->sceneCount(); ++i) n += engine_->sceneAt(i).rootCount();
        return n;
    }

    // Declared first, so it is constructed before the engine and destroyed after it.
    rt::LogCapture log_;
    fs::path folder_;
    std::unique_ptr<rt::Engine> engine_;
    std::shared_ptr<const rt::ClassRegistry> registry_;
    std::unique_ptr<rt::SceneLoader> loader_;
};

TEST_F(SceneLoaderTest, BuildsObjectsWithPlacementChildrenAndComponents) {
    auto roots = instantiate(R"({
      "objects": [
        { "name": "Base", "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2],
          "children": [
            { "name": "Gun", "active": false, "components": [ { "class": "game.Turret" } ] },
            { "name": "Dish", "components": [ { "class": "Radar", "enabled": false } ] }
          ] },
        { "name": "Sky" }
      ] })");

    ASSERT_EQ(roots.size(), 2u);
    SceneObject* base = roots[0];
    EXPECT_EQ(base->name(), "Base");
    EXPECT_EQ(base->localPosition(), rt::Vector3(1, 2, 3));
    EXPECT_NEAR(base->localEulerAngles().z, 90, 1e-3);
    // The file gives only two numbers for the scale. The missing third one becomes 1, not 0, which
    // would flatten the object.
    EXPECT_EQ(base->localScale(), rt::Vector3(2, 2, 1));
    ASSERT_EQ(base->childCount(), 2);
    // An object's "active" and a component's "enabled" are separate switches: Gun is switched off
    // as an object, Dish only has its Radar disabled.
    EXPECT_FALSE(base->find("Gun")->activeSelf());
    EXPECT_NE(base->find("Gun")->getComponent<Turret>(), nullptr);
    EXPECT_FALSE(base->find("Dish")->getComponent<Radar>()->enabled());
    EXPECT_TRUE(base->activeInHierarchy());
    EXPECT_EQ(roots[1]->name(), "Sky");
    EXPECT_EQ(roots[1]->scene(), &engine_->activeScene());
}

TEST_F(SceneLoaderTest, SetsFieldsOfEveryKindIncludingSceneOnlyOnes) {
    auto roots = instantiate(R"({ "object": { "name": "T", "components": [ { "class": "game.Turret", "fields": {
        "ammo": 3.9, "range": 7.25, "label": "north", "armed": true, "mode": "Hunt",
        "offset": { "x": 1, "y": 2, "z": 3 }, "levels": [1, 2, 3], "secret": 42 } } ] } })");

    Turret* t = roots.at(0)->getComponent<Turret>();
    // A fraction given for an integer field is cut off, not rounded: 3.9 becomes 3.
    EXPECT_EQ(t->ammo, 3);
    EXPECT_FLOAT_EQ(t->range, 7.25f);
    EXPECT_EQ(t->label, "north");
    EXPECT_TRUE(t->armed);
    EXPECT_EQ(t->mode, Mode::Hunt);
    EXPECT_EQ(t->offset, rt::Vector3(1, 2, 3));
    EXPECT_EQ(t->levels, (std::vector<int>{1, 2, 3}));
    // The field is registered as scene-only, which keeps it from scripts but not from files.
    EXPECT_EQ(t->secret, 42);
}

TEST_F(SceneLoaderTest, EnumerationsMayBeGivenByValue) {
    auto roots = instantiate(R"({ "object": { "name": "T", "components": [
        { "class": "game.Turret", "fields": { "mode": 1 } } ] } })");
    EXPECT_EQ(roots.at(0)->getComponent<Turret>()->mode, Mode::Hunt);
}

TEST_F(SceneLoaderTest, ValueClassesMayBeGivenAsArrays) {
    auto roots = instantiate(R"({ "object": { "name": "T", "components": [
        { "class": "game.Turret", "fields": { "offset": [4, 5, 6] } } ] } })");
    EXPECT_EQ(roots.at(0)->getComponent<Turret>()->offset, rt::Vector3(4, 5, 6));
}

// A reference is either an id or a path that starts with a slash at a root of the file. Ship names
// "dish" before that object appears in the text, so references can be resolved only once the
// objects exist.
TEST_F(SceneLoaderTest, ReferencesReachObjectsAndComponentsOfTheSameFileByIdOrPath) {
    auto roots = instantiate(R"({ "objects": [
        { "name": "Ship", "components": [ { "class": "game.Turret", "fields": {
            "target": { "ref": "/Ship/Mast/Top" }, "radar": { "ref": "dish" } } } ],
          "children": [ { "name": "Mast", "children": [ { "name": "Top" } ] } ] },
        { "name": "Dish", "id": "dish", "components": [ { "class": "Radar" } ] },
        { "name": "Other", "components": [ { "class": "game.Turret", "fields": {
            "target": { "ref": "dish" }, "radar": { "ref": "/Dish", "component": "Radar" } } } ] }
      ] })");

    Turret* t = roots[0]->getComponent<Turret>();
    EXPECT_EQ(t->target.get(), roots[0]->find("Mast/Top"));
    // The reference names only an object. The component is found from the type of the field, so
    // "component" may be left out.
    EXPECT_EQ(t->radar.get(), roots[1]->getComponent<Radar>());
    Turret* other = roots[2]->getComponent<Turret>();
    // The same id yields the object itself here, because this field is a reference to a
    // SceneObject.
    EXPECT_EQ(other->target.get(), roots[1]);
    EXPECT_EQ(other->radar.get(), roots[1]->getComponent<Radar>());
}

// Null has to be accepted as a value for a reference, without being taken for a wrong type or a
// dangling reference.
TEST_F(SceneLoaderTest, NullClearsAReference) {
    auto roots = instantiate(R"({ "object": { "name": "T", "components": [
        { "class": "game.Turret", "fields": { "target": null } } ] } })");
    EXPECT_EQ(roots[0]->getComponent<Turret>()->target.get(), nullptr);
}

TEST_F(SceneLoaderTest, ResourcesAreLoadedByPath) {
    fs::create_directories(folder_ / "resources/notes");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader reads it.
    std::ofstream(folder_ / "resources/notes/intro.txt") << "hello";
    auto roots = instantiate(R"({ "object": { "name": "T", "components": [
        { "class": "game.Turret", "fields": { "notes": { "resource": "notes/intro.txt" } } } ] } })");

    Turret* t = roots[0]->getComponent<Turret>();
    ASSERT_NE(t->notes.get(), nullptr);
    EXPECT_EQ(t->notes->text(), "hello");
}

TEST_F(SceneLoaderTest, ResetRunsBeforeTheFileSetsFields) {
    auto roots = instantiate(R"({ "objects": [
        { "name": "A", "components": [ { "class": "game.Turret", "reset": true } ] },
        { "name": "B", "components": [ { "class": "game.Turret", "reset": true, "fields": { "ammo": 5 } } ] },
        { "name": "C", "components": [ { "class": "game.Turret", "reset": false } ] } ] })");

    EXPECT_EQ(roots[0]->getComponent<Turret>()->ammo, 99);
    EXPECT_EQ(roots[0]->getComponent<Turret>()->resets, 1);
    // Reset wrote 99 first and the file's 5 replaced it. The label, which the file does not
    // mention, keeps the value from reset.
    EXPECT_EQ(roots[1]->getComponent<Turret>()->ammo, 5);
    EXPECT_EQ(roots[1]->getComponent<Turret>()->label, "reset");
    EXPECT_EQ(roots[2]->getComponent<Turret>()->resets, 0);
}

// If hooks ran as soon as a component was added, ammoAtCreate would hold the default 10 instead of
// 1 and 2. The journal fixes the order as well: create and enable of one object, then those of the
// next, in file order.
TEST_F(SceneLoaderTest, HooksRunOnlyAfterTheWholeFileWasApplied) {
    auto roots = instantiate(R"({ "objects": [
        { "name": "First", "components": [ { "class": "game.Turret", "fields": { "ammo": 1 } } ] },
        { "name": "Second", "components": [ { "class": "game.Turret", "fields": { "ammo": 2 } } ] } ] })");

    EXPECT_EQ(roots[0]->getComponent<Turret>()->ammoAtCreate, 1);
    EXPECT_EQ(roots[1]->getComponent<Turret>()->ammoAtCreate, 2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"create First", "enable First", "create Second", "enable Second"}));
}

TEST_F(SceneLoaderTest, PrefabIsBuiltUnderTheParentAndKeepsItsOwnActiveFlag) {
    SceneObject* holder = SceneObject::create("Holder");
    auto shown = instantiate(R"({ "object": { "name": "Card", "components": [ { "class": "game.Turret" } ] } })", holder);
    auto hidden = instantiate(R"({ "object": { "name": "Hidden", "active": false,
        "components": [ { "class": "game.Turret" } ] } })", holder);

    EXPECT_EQ(shown[0]->parent(), holder);
    EXPECT_EQ(hidden[0]->parent(), holder);
    EXPECT_TRUE(shown[0]->activeInHierarchy());
    EXPECT_FALSE(hidden[0]->activeSelf());
    // Hidden has no entries at all: its turret exists, but neither onCreate nor onEnable runs
    // while the object is inactive.
    EXPECT_EQ(journal(), (std::vector<std::string>{"create Card", "enable Card"}));
}

TEST_F(SceneLoaderTest, SceneOnlyComponentTypesCanBePlaced) {
    auto roots = instantiate(R"({ "object": { "name": "Start", "components": [ { "class": "Beacon" } ] } })");
    EXPECT_NE(roots[0]->getComponent<Beacon>(), nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"beacon Start"}));
}

// Loading a scene replaces the current one: Old disappears, while the object marked to survive is
// still found afterwards. The scene takes its name from the "name" key, not from the file name
// level.json.
TEST_F(SceneLoaderTest, LoadSceneReplacesTheLoadedSceneButKeepsSurvivors) {
    SceneObject* survivor = SceneObject::create("Survivor");
    survivor->markSurviveSceneLoads();
    SceneObject::create("Old");
    fs::create_directories(folder_ / "scenes");
    std::ofstream(folder_ / "scenes/level.json") << R"({ "name": "Level 1", "objects": [ { "name": "New" } ] })";

    rt::Scene& scene = loader_->loadScene((folder_ / "scenes/level.json").string());

    EXPECT_EQ(&scene, &engine_->activeScene());
    EXPECT_EQ(scene.name(), "Level 1");
    EXPECT_EQ(engine_->findObject("Old"), nullptr);
    EXPECT_NE(engine_->findObject("New"), nullptr);
    EXPECT_NE(engine_->findObject("Survivor"), nullptr);
}

// The unknown class is found only inside an object, so part of the new scene may already have been
// read. The active scene must still be the same one, and the number of scenes must not grow.
TEST_F(SceneLoaderTest, FailedSceneLoadLeavesTheLoadedSceneAsItWas) {
    SceneObject::create("Old");
    rt::Scene* before = &engine_->activeScene();
    int scenes = engine_->sceneCount();

    EXPECT_THROW(loader_->loadSceneText(R"({ "objects": [ { "name": "New", "components": [ { "class": "Nope" } ] } ] })",
                                        "level.json"),
                 rt::SceneFileError);

    EXPECT_EQ(&engine_->activeScene(), before);
    EXPECT_EQ(engine_->sceneCount(), scenes);
    EXPECT_NE(engine_->findObject("Old"), nullptr);
    EXPECT_EQ(engine_->findObject("New"), nullptr);
}

TEST_F(SceneLoaderTest, MissingFileIsNamed) {
    try {
        loader_->instantiate((folder_ / "nowhere.json").string());
        // Reached only when nothing was thrown; without it a missing file that loads quietly would
        // pass.
        FAIL() << "no error";
    } catch (const rt::SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("nowhere.json"), std::string::npos) << e.what();
    }
}

// A chain of `depth` nested objects named n1/n2/...; the innermost carries `innermost` as extra keys.
std::string nestedFile(int depth, const std::string& innermost = "") {
    std::string text = R"({ "objects": [ )";
    for (int i = 1; i <= depth; ++i) {
        text += R"({ "name": "n)" + std::to_string(i) + "\"";
        if (i < depth) text += R"(, "children": [ )";
    }
    // Appended directly after the name of the last object, so a non-empty text has to begin with
    // its own comma.
    text += innermost;
    // The innermost object closes with a brace alone, and each outer one also closes a "children"
    // list. Together the pass yields the right closers for depth 2: "} ] }" for n2, its list and
    // n1, followed by "] }" for the file.
    for (int i = 1; i <= depth; ++i) text += i < depth ? " } ] " : " } ";
    return text + "] }";
}

// Tests both sides of the boundary: exactly kMaxDepth levels load, one more is refused. The depth
// of 20000 checks that a far deeper text also ends in an ordinary error, not in exhausted stack.
TEST_F(SceneLoaderTest, NestingDeeperThanTheLimitIsRefusedNamingTheObjectAndLeavesNothing) {
    const int limit = rt::SceneLoader::kMaxDepth;
    auto roots = instantiate(nestedFile(limit));
    ASSERT_EQ(roots.size(), 1u);
    SceneObject* leaf = roots[0];
    while (leaf->childCount() > 0) leaf = leaf->child(0);
    EXPECT_EQ(leaf->name(), "n" + std::to_string(limit));
    // Removes the tree at once, so the count taken next does not include it.
    engine_->destroyNow(roots[0]);

    int rootsBefore = totalRoots();
    for (int depth : {limit + 1, 20000}) {
        std::string message = failureOf(nestedFile(depth));
        EXPECT_NE(message.find("test.json: object \"/n1/n2/n3/"), std::string::npos) << message.substr(0, 200);
        // The path in the message ends at the object on the last permitted level, the one whose
        // children go too deep.
        EXPECT_NE(message.find("/n" + std::to_string(limit) + "\": objects nest more than " + std::to_string(limit)),
                  std::string::npos) << message.substr(0, 200);
        EXPECT_EQ(totalRoots(), rootsBefore);
    }
}

TEST_F(SceneLoaderTest, NumbersTooLargeForADoubleNameTheFileAndTheObject) {
    // 400 digits give a number of about 7.8e399, far above the largest double, about 1.8e308. The
    // literal 1e999 in the last case overflows in the same way.
    const std::string huge(400, '7');
    struct Case {
        std::string text;
        std::string where;
    };
    const Case cases[] = {
        {R"({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "class": "game.Turret",
            "fields": { "ammo": )" + huge + " } } ] } ] } ] }", "object \"/A/B\""},
        {R"({ "objects": [ { "name": "A", "position": [)" + huge + ", 0] } ] }", "object \"/A\""},
        {R"({ "object": { "name": "P", "scale": [1e999, 1] } })", "object \"/P\""},
    };
    for (const Case& c : cases) {
        std::string message = failureOf(c.text);
        // Searching backwards from position 0 matches only at the very start, so this checks a
        // prefix: file first, then object, then the parser's message with its line.
        EXPECT_EQ(message.rfind("test.json: " + c.where + ": not valid JSON: line ", 0), 0u) << message;
        EXPECT_NE(message.find("number overflow"), std::string::npos) << message;
    }
}

// With this many roots, comparing each name with all earlier ones would take about 1.8 billion
// comparisons, so the size also guards the cost of the duplicate check.
TEST_F(SceneLoaderTest, ManyRootsLoadAndADuplicateNameAmongThemIsStillFound) {
    const int n = 60000;
    std::string text = R"({ "objects": [ )";
    // Each entry ends with a comma, so both the good and the bad text must add one more object to
    // be valid JSON.
    for (int i = 0; i < n; ++i) text += R"({ "name": "R)" + std::to_string(i) + "\" }, ";
    std::string good = text + R"({ "name": "Last" } ] })";
    EXPECT_EQ(instantiate(good).size(), static_cast<std::size_t>(n + 1));
    // The 60001 roots of the first load are still there and belong to the starting count.
    int rootsBefore = totalRoots();
    std::string message = failureOf(text + R"({ "name": "R17" } ] })");
    EXPECT_NE(message.find("two root objects are named \"R17\""), std::string::npos) << message;
    EXPECT_EQ(totalRoots(), rootsBefore);
}

// One faulty file and what its message must say. The label becomes part of the test's name, so it
// may hold only letters and digits and must be unique.
struct BadFile {
    const char* label;
    const char* text;
    std::vector<const char*> fragments;  // every one must be in the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it, failures would print the raw bytes of the struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.label; }

// Adds WithParamInterface to the existing fixture. Deriving from TestWithParam instead would bring
// in a second ::testing::Test base.
class BadSceneFileTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFileTest, FailsNamingThePlaceAndLeavesNothingBehind) {
    int rootsBefore = totalRoots();
    std::string message = failureOf(GetParam().text);

    EXPECT_NE(message.find("test.json"), std::string::npos) << message;
    for (const char* fragment : GetParam().fragments) EXPECT_NE(message.find(fragment), std::string::npos) << message;
    EXPECT_EQ(totalRoots(), rootsBefore);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty journal.
    EXPECT_TRUE(journal().empty()) << "a hook ran: " << journal().front();
}

// The fragments check the place as well as the reason. Elements are counted from 0, so the "x" in
// [1, "x", 1] is element 1. Conversion has limits: 3.9 is accepted for an integer, but 1 is
// refused for a boolean. In the last case Fine is valid and comes before the fault, yet it must
// not remain and its hooks must not run.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFileTest,
    ::testing::Values(
        BadFile{"NotJson", "{ \"objects\": [ { \"name\": \"A\" ,, } ] }", {"line 1", "not valid JSON"}},
        BadFile{"SyntaxErrorOnLaterLine", "{\n  \"objects\": [\n    { \"name\" \"A\" }\n  ]\n}", {"line 3", "not valid JSON"}},
        BadFile{"NeitherSceneNorPrefab", R"({ "name": "x" })", {"no \"objects\""}},
        BadFile{"UnknownTopLevelKey", R"({ "objects": [], "obejcts": [] })", {"unknown key \"obejcts\""}},
        BadFile{"ObjectWithoutName", R"({ "objects": [ { "active": true } ] })", {"without \"name\""}},
        BadFile{"UnknownObjectKey", R"({ "objects": [ { "name": "A", "postion": [1, 2, 3] } ] })",
                {"object \"/A\"", "unknown key \"postion\""}},
        BadFile{"BadVector", R"({ "objects": [ { "name": "A", "scale": [1, "x", 1] } ] })",
                {"object \"/A\"", "\"scale\" element 1"}},
        BadFile{"UnknownClass", R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
                  "components": [ { "class": "Turet" } ] } ] } ] })",
                {"object \"/A/B\"", "no component class named \"Turet\""}},
        BadFile{"NotAComponentClass", R"({ "objects": [ { "name": "A", "components": [ { "class": "Vector3" } ] } ] })",
                {"object \"/A\"", "not a component class"}},
        BadFile{"UnknownField", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "amo": 1 } } ] } ] })",
                {"object \"/A\"", "component \"game.Turret\"", "field \"amo\"", "no such field"}},
        BadFile{"WrongFieldType", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "ammo": "lots" } } ] } ] })",
                {"object \"/A\"", "field \"ammo\"", "a string"}},
        BadFile{"UnknownEnumValue", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "mode": "Sleep" } } ] } ] })",
                {"field \"mode\""}},
        BadFile{"DanglingReference", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "target": { "ref": "ghost" } } } ] } ] })",
                {"field \"target\"", "\"ghost\" names no object"}},
        BadFile{"ReferenceToMissingComponent", R"({ "objects": [ { "name": "A", "id": "a", "components": [
                  { "class": "game.Turret", "fields": { "radar": { "ref": "a" } } } ] } ] })",
                {"field \"radar\"", "has no Radar component"}},
        BadFile{"DuplicateId", R"({ "objects": [ { "name": "A", "id": "x" }, { "name": "B", "id": "x" } ] })",
                {"object \"/B\"", "the id \"x\" is used twice"}},
        BadFile{"DuplicateSiblings", R"({ "objects": [ { "name": "A", "children": [ { "name": "C" }, { "name": "C" } ] } ] })",
                {"object \"/A/C\"", "two children"}},
        BadFile{"ResourceLeavingTheRoot", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "notes": { "resource": "../secret.txt" } } } ] } ] })",
                {"field \"notes\"", "refused"}},
        BadFile{"MissingResource", R"({ "objects": [ { "name": "A", "components": [ { "class": "game.Turret",
                  "fields": { "notes": { "resource": "none.txt" } } } ] } ] })",
                {"field \"notes\"", "could not be loaded"}},
        BadFile{"FaultAfterGoodObjects",
                R"({ "objects": [ { "name": "Fine", "components": [ { "class": "game.Turret" } ] },
                     { "name": "Bad", "components": [ { "class": "game.Turret", "fields": { "armed": 1 } } ] } ] })",
                {"object \"/Bad\"", "field \"armed\"", "boolean"}}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace quarn::test
