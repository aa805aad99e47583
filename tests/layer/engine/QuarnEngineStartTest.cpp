// How the host starts the native core: the arguments each platform row hands over (as the core receives them),
// the Windows starter-folder clean-up, the failures that Go logs, and the second Go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "layer/engine/Main.h"
#include "layer/engine/QuarnEngine.h"
#include "layer/engine/QuarnEnginePlatform.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/LuaState.h"
#include "tests/layer/engine/HostTestSupport.h"

namespace quarn::test {
namespace {

namespace fs = std::filesystem;
using rt::Platform;

// These tests call QuarnEngine::go() and check what reached the native core, mostly through the
// recording core, which notes its arguments and counts its calls. The order is the same nearly
// throughout: prepare files and settings, make the engine, choose a core, call go(), then read
// recordingCore(), the captured log and lastStartError(). Two parameterised suites repeat one
// check for a list of platforms, and the other tests cover failures, repeated starts, quitting and
// removal of write/starter. The core looks for that folder by relative path while the tests create
// it under folder_, so the working directory has to be the fixture's folder.
int objectsNamed(rt::Scene& scene, const std::string& name) {
    int count = 0;
    for (int i = 0; i < scene.rootCount(); ++i) count += scene.root(i)->name() == name ? 1 : 0;
    return count;
}

// Creates the parent folders first, because an ofstream does not make them. The stream is a
// temporary that closes at the end of the statement, so the text is in the file before the host
// looks at it. An existing file is overwritten.
void touch(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Holds what the core should receive on one platform. The engine's paths lie in the fixture's
// folder and are known only while a test runs, so the row holds keywords that expectedPath()
// resolves.
struct PlatformRow {
    const char* label;
    Platform platform;
    const char* osType;
    // "persistent", "streaming" or "data" stand for the engine's paths of that name; anything else is literal.
    const char* writePath;
    const char* readonlyPath;
    int usePacket;
};

// gtest finds this overload through the namespace of the row type and prints the label in failure
// messages. Without it the parameter would be shown as raw bytes.
void PrintTo(const PlatformRow& r, std::ostream* os) { *os << r.label; }

// HostTest is already a gtest fixture, so the parameter is mixed in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class PlatformRowTest : public HostTest, public ::testing::WithParamInterface<PlatformRow> {};

// Translates a row's keyword into the path the test has put in its settings. On Android
// "persistent" becomes settings.persistentDataPath, while a literal such as "./write/" matches no
// keyword and comes back as it is.
std::string expectedPath(const rt::RuntimeSettings& settings, const std::string& which) {
    if (which == "persistent") return settings.persistentDataPath;
    if (which == "streaming") return settings.streamingAssetsPath;
    if (which == "data") return settings.dataPath;
    return which;
}

TEST_P(PlatformRowTest, CoreReceivesTheRowsArguments) {
    const PlatformRow& row = GetParam();
    rt::RuntimeSettings settings;
    settings.platform = row.platform;
    // The three paths differ, so a row that hands over the wrong one fails the comparison and does
    // not pass by coincidence.
    settings.persistentDataPath = (folder_->path() / "persistent").string() + "/";
    settings.streamingAssetsPath = (folder_->path() / "streaming").string() + "/";
    settings.dataPath = (folder_->path() / "data").string() + "/";
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    // This has to be an ASSERT: the next line takes element 0, which does not exist if the core
    // was never reached. Exactly one entry also rules out a second init.
    ASSERT_EQ(recordingCore().inits.size(), 1u) << QuarnEngine::lastStartError();
    const RecordedInit& call = recordingCore().inits[0];
    EXPECT_EQ(call.osType, row.osType);
    EXPECT_EQ(call.pcEncryptConfig, 0);
    EXPECT_EQ(call.writePath, expectedPath(settings, row.writePath));
    EXPECT_EQ(call.readonlyPath, expectedPath(settings, row.readonlyPath));
    EXPECT_EQ(call.bootstrapConfig, "bootstrap.xml");
    EXPECT_TRUE(call.hadCallback);
    EXPECT_EQ(call.usePacket, row.usePacket);
    EXPECT_TRUE(QuarnEngine::lastStartError().empty());
    EXPECT_EQ(log_->count(rt::LogLevel::Error), 0u);
}

// The lambda makes the label part of the test name. gtest accepts only letters, digits and
// underscores there and requires the names to be unique, so a new row needs a label that keeps to
// both.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, PlatformRowTest,
    ::testing::Values(PlatformRow{"MacEditor", Platform::MacEditor, "macOS", "./write/", "./", 0},
                      PlatformRow{"MacPlayer", Platform::MacPlayer, "macOS", "./write/", "./", 0},
                      PlatformRow{"WindowsPlayer", Platform::WindowsPlayer, "win", "./write/", "./", 0},
                      PlatformRow{"WindowsEditor", Platform::WindowsEditor, "win", "./write/", "./", 0},
                      PlatformRow{"IPhonePlayer", Platform::IPhonePlayer, "iOS", "persistent", "streaming", 1},
                      PlatformRow{"AndroidPlayer", Platform::AndroidPlayer, "android", "persistent", "data", 1},
                      PlatformRow{"LinuxDesktop", Platform::LinuxDesktop, "linux", "./write/", "./", 0}),
    [](const ::testing::TestParamInfo<PlatformRow>& info) { return std::string(info.param.label); });

TEST_F(HostTest, UnknownPlatformIsLoggedAndTheCoreIsNotStarted) {
    rt::RuntimeSettings settings;
    settings.platform = Platform::Other;
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    EXPECT_TRUE(recordingCore().inits.empty());
    EXPECT_TRUE(log_->contains("unknow platform.")) << QuarnEngine::lastStartError();
    EXPECT_EQ(log_->count(rt::LogLevel::Error), 1u);
    // The exception does not leave go(): it ends up as one logged error and as the text of
    // lastStartError().
    EXPECT_NE(QuarnEngine::lastStartError().find("unknow platform."), std::string::npos);
    // The error names the exception's type as well as its message.
    EXPECT_NE(QuarnEngine::lastStartError().find("std::runtime_error"), std::string::npos);
    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    // The host object was made before the platform was looked at.
    EXPECT_NE(QuarnEngine::instance.get(), nullptr);
    // A core that was never reached is not pumped either.
    tick(2);
    EXPECT_EQ(recordingCore().frames, 0);
}

TEST_F(HostTest, CoreInitReturningZeroIsLoggedAsInitFailed) {
    makeEngine();
    // An init result of 0 stands for a refused start. The recording core runs the callback only
    // for a non-zero result, so no Lua state ever comes into being here.
    useRecordingCore(/*runCallback=*/false, /*initResult=*/0);

    QuarnEngine::go();

    EXPECT_EQ(recordingCore().inits.size(), 1u);
    EXPECT_TRUE(log_->contains("core engine init failed.")) << QuarnEngine::lastStartError();
    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    // The core that refused to start is still pumped (it ignores frames while stopped); no event is forwarded.
    tick(2, 0.05);
    EXPECT_EQ(recordingCore().frames, 2);
    EXPECT_EQ(log_->count(rt::LogLevel::Exception), 0u);
    quit();
    // The destroy count is read after quit(), so it shows that quitting also respects the failed
    // start.
    EXPECT_EQ(recordingCore().destroys, 0) << "a core that never started is not destroyed";
}

TEST_F(HostTest, MissingCoreLibraryIsLoggedWithTheLoadersReason) {
    makeEngine();
    // The file is never created, so the load fails before any core function can be called. Its
    // name must appear in the log along with the host's own message.
    QuarnEngine::setCoreLibraryOverride((folder_->path() / "no-such-core.so").string());

    QuarnEngine::go();

    EXPECT_TRUE(log_->contains("cannot load the native core library")) << QuarnEngine::lastStartError();
    EXPECT_TRUE(log_->contains("no-such-core.so"));
}

TEST_F(HostTest, SecondGoWhileTheHostLivesCreatesNothingAndLeavesTheCoreAlone) {
    rt::Engine& engine = makeEngine();
    useRecordingCore();

    QuarnEngine::go();
    QuarnEngine* first = QuarnEngine::instance.get();
    // The second call comes before any frame has run and the third after one, so both moments are
    // covered.
    QuarnEngine::go();
    tick();
    QuarnEngine::go();

    EXPECT_EQ(QuarnEngine::instance.get(), first);
    EXPECT_EQ(recordingCore().inits.size(), 1u);
    // objectsNamed() looks at root objects only. One in the persistent scene and none in the
    // active scene means that the later calls left no extra host behind.
    EXPECT_EQ(objectsNamed(engine.persistentScene(), "QuarnEngine"), 1);
    EXPECT_EQ(objectsNamed(engine.activeScene(), "QuarnEngine"), 0);
}

TEST_F(HostTest, HostObjectSurvivesSceneLoadsAndPumpsTheCoreEveryFrame) {
    rt::Engine& engine = makeEngine();
    useRecordingCore();
    QuarnEngine::go();
    ASSERT_NE(QuarnEngine::instance.get(), nullptr);
    EXPECT_TRUE(QuarnEngine::instance->owner().survivesSceneLoads());
    EXPECT_EQ(QuarnEngine::instance->owner().name(), "QuarnEngine");

    tick(3);
    engine.loadEmptyScene("Next");
    tick(2);

    // 3 frames before the load and 2 after it make 5. A frame lost or run twice around the scene
    // change would alter the sum.
    EXPECT_EQ(recordingCore().frames, 5);
    EXPECT_NE(QuarnEngine::instance.get(), nullptr);
}

TEST_F(HostTest, MainStartsTheHostBeforeItsFirstFrame) {
    makeEngine();
    useRecordingCore();
    rt::SceneObject::create("Main")->addComponent<Main>();
    // Adding the component must not start the core by itself; the start belongs to the first
    // frame, which the next line runs.
    EXPECT_TRUE(recordingCore().inits.empty());

    tick();

    EXPECT_EQ(recordingCore().inits.size(), 1u);
    EXPECT_NE(QuarnEngine::instance.get(), nullptr);
}

TEST_F(HostTest, QuitDestroysTheCoreOnceAndForgetsTheHost) {
    makeEngine();
    useRecordingCore();
    QuarnEngine::go();
    tick();

    quit();

    EXPECT_EQ(recordingCore().destroys, 1);
    EXPECT_EQ(QuarnEngine::instance.get(), nullptr);
    EXPECT_EQ(QuarnEngine::luaState(), nullptr);
    quit();  // the engine runs its quit once
    EXPECT_EQ(recordingCore().destroys, 1);
}

TEST_F(HostTest, StartUpWithoutAClassRegistryFailsSayingWhatToSet) {
    makeEngine();
    useRealCore();
    // The game script is complete, so the registry removed on the next line is the one thing that
    // can stop the start.
    folder_->writeGame("Game = { Tick = function() end }");
    QuarnEngine::setClassRegistry(nullptr);

    QuarnEngine::go();

    EXPECT_TRUE(log_->contains("no class registry to bind")) << QuarnEngine::lastStartError();
    EXPECT_TRUE(log_->contains("QuarnEngine::setClassRegistry"));
    // The cause and the outcome come from two places: the log carries the reason about the
    // registry, and lastStartError() the general message that the core's init failed.
    EXPECT_NE(QuarnEngine::lastStartError().find("core engine init failed."), std::string::npos)
        << QuarnEngine::lastStartError();
}

TEST_F(HostTest, StartCallbackBindsTheStateReturnsZeroAndLeavesTheStackEmpty) {
    makeEngine();
    // With the callback switched on, the recording core opens a Lua state of its own and hands it
    // to the host, so the binding can be tested without the real core.
    useRecordingCore(/*runCallback=*/true);

    QuarnEngine::go();

    ASSERT_EQ(recordingCore().inits.size(), 1u) << QuarnEngine::lastStartError();
    // Both recorded fields begin at -1, so the zeros show that the callback ran, returned 0 and
    // left nothing on the Lua stack.
    EXPECT_EQ(recordingCore().inits[0].callbackResult, 0);
    EXPECT_EQ(recordingCore().inits[0].stackTopAfterCallback, 0);
    ASSERT_NE(QuarnEngine::luaState(), nullptr);
    // The host works on the state it was handed and does not open a second one.
    EXPECT_EQ(QuarnEngine::luaState()->raw(), recordingCore().state);
    EXPECT_TRUE(QuarnEngine::eventFunc.valid());
    EXPECT_EQ(luaValue("type(lbind_quarn.get_object_info)"), "function");
    EXPECT_EQ(luaValue("type(platform_task.execute)"), "function");
    EXPECT_EQ(log_->count(rt::LogLevel::Error), 0u);

    quit();
    EXPECT_EQ(recordingCore().destroys, 1);
    // Destroying the core closes the Lua state, so the host may not keep a valid reference into
    // it.
    EXPECT_FALSE(QuarnEngine::eventFunc.valid());
}

TEST_F(HostTest, CoreMessagesReachTheEngineLog) {
    makeEngine();
    useRecordingCore();

    QuarnEngine::go();

    EXPECT_TRUE(recordingCore().logHandler != nullptr);
    // The recording core sends just "recording core started". The "lbind: " in front is added on
    // the way to the engine log.
    EXPECT_TRUE(log_->contains("lbind: recording core started"));
}

// --- the starter folder ------------------------------------------------------------------------------------------

struct StarterRow {
    const char* label;
    Platform platform;
    // True where write/starter must be gone. The test compares both of its folder checks with the
    // negation of this value.
    bool removed;
};

void PrintTo(const StarterRow& r, std::ostream* os) { *os << r.label; }

class StarterFolderTest : public HostTest, public ::testing::WithParamInterface<StarterRow> {};

TEST_P(StarterFolderTest, StarterFolderIsDeletedBeforeTheCoreStartsOnWindowsOnly) {
    touch(folder_->path() / "write/starter/patch.lua");
    touch(folder_->path() / "write/starter/nested/deeper/file.bin");
    // A neighbour of the starter folder, there to show that the removal does not reach the rest of
    // write/.
    touch(folder_->path() / "write/keep.txt");
    rt::RuntimeSettings settings;
    settings.platform = GetParam().platform;
    settings.persistentDataPath = (folder_->path() / "persistent").string() + "/";
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    ASSERT_EQ(recordingCore().inits.size(), 1u) << QuarnEngine::lastStartError();
    // The core notes whether the folder existed during its init call, which proves the order and
    // not just the final result. For WindowsPlayer removed is true, so starterExisted must be
    // false.
    EXPECT_EQ(recordingCore().inits[0].starterExisted, !GetParam().removed);
    EXPECT_EQ(fs::exists(folder_->path() / "write/starter"), !GetParam().removed);
    EXPECT_TRUE(fs::exists(folder_->path() / "write/keep.txt"));
}

INSTANTIATE_TEST_SUITE_P(EachPlatform, StarterFolderTest,
                         ::testing::Values(StarterRow{"WindowsPlayer", Platform::WindowsPlayer, true},
                                           StarterRow{"WindowsEditor", Platform::WindowsEditor, true},
                                           StarterRow{"MacPlayer", Platform::MacPlayer, false},
                                           StarterRow{"MacEditor", Platform::MacEditor, false},
                                           StarterRow{"LinuxDesktop", Platform::LinuxDesktop, false},
                                           StarterRow{"AndroidPlayer", Platform::AndroidPlayer, false},
                                           StarterRow{"IPhonePlayer", Platform::IPhonePlayer, false}),
                         [](const ::testing::TestParamInfo<StarterRow>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(HostTest, MissingStarterFolderOnWindowsIsNoError) {
    rt::RuntimeSettings settings;
    settings.platform = Platform::WindowsPlayer;
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    EXPECT_EQ(recordingCore().inits.size(), 1u);
    // An absent folder is the normal case after an earlier clean-up, so it must neither stop the
    // start nor leave an error text.
    EXPECT_TRUE(QuarnEngine::lastStartError().empty()) << QuarnEngine::lastStartError();
}

TEST_F(HostTest, LinksInsideTheStarterFolderAreRemovedWithoutTouchingTheirTargets) {
    fs::path outside = folder_->path() / "outside";
    touch(outside / "precious.txt", "keep me");
    touch(outside / "sub/also.txt");
    touch(folder_->path() / "write/starter/own.txt");
    // The three links cover a folder and a file at the top level and a folder further down, so the
    // clean-up must recognise links at any depth it walks through. Following one would delete
    // files under outside.
    fs::create_directory_symlink(outside, folder_->path() / "write/starter/link-to-dir");
    fs::create_symlink(outside / "precious.txt", folder_->path() / "write/starter/link-to-file");
    fs::create_directories(folder_->path() / "write/starter/deep");
    fs::create_directory_symlink(outside / "sub", folder_->path() / "write/starter/deep/link");
    rt::RuntimeSettings settings;
    settings.platform = Platform::WindowsPlayer;
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    // symlink_status looks at the entry itself and does not follow it, so even a link with a
    // missing target would count as still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_->path() / "write/starter")));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_TRUE(fs::exists(outside / "sub/also.txt"));
    std::ifstream in(outside / "precious.txt");
    std::string text;
    // Reading the text back shows that the target was not emptied or replaced, which its mere
    // existence would not prove.
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(HostTest, StarterFolderThatIsItselfALinkIsRemovedAsALink) {
    fs::path outside = folder_->path() / "elsewhere";
    touch(outside / "precious.txt");
    fs::create_directories(folder_->path() / "write");
    // Here the folder's own name is the link, so the host must test for that before it lists any
    // contents. Otherwise it would empty the target.
    fs::create_directory_symlink(outside, folder_->path() / "write/starter");
    rt::RuntimeSettings settings;
    settings.platform = Platform::WindowsEditor;
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_->path() / "write/starter")));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_EQ(recordingCore().inits.size(), 1u);
}

TEST_F(HostTest, FileNamedStarterIsNotTheStarterFolderAndStays) {
    // touch() creates write/ as a folder and starter as a regular file in it. The clean-up applies
    // to a directory or a link of that name, not to such a file.
    touch(folder_->path() / "write/starter", "a file");
    rt::RuntimeSettings settings;
    settings.platform = Platform::WindowsPlayer;
    makeEngine(settings);
    useRecordingCore();

    QuarnEngine::go();

    EXPECT_TRUE(fs::is_regular_file(folder_->path() / "write/starter"));
    EXPECT_EQ(recordingCore().inits.size(), 1u);
}

TEST(QuarnEnginePlatform, EveryPlatformWithoutARowThrowsUnknowPlatform) {
    rt::RuntimeSettings settings;
    settings.platform = Platform::Other;
    try {
        // The lookup is called directly, without an engine or a core, so the exception arrives
        // here before go() can turn it into a log line. FAIL() on the next line catches the case
        // where nothing is thrown.
        QuarnEnginePlatform::forPlatform(settings);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unknow platform.");
    }
}

}  // namespace
}  // namespace quarn::test
