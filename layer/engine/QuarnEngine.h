#pragma once
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/script/LuaFunction.h"

struct lua_State;

namespace quarn::rt {
class ClassRegistry;
class LuaState;
class NativeCoreLibrary;
}  // namespace quarn::rt

namespace quarn {

// The one script host of the process: starts the native core library, receives its Lua state through the start
// callback, binds the script-visible classes into it and then pumps the core from the frame loop until the
// application quits. All state is static because there is one host per process.
class QuarnEngine : public rt::Component {
    QUARN_OBJECT(QuarnEngine, rt::Component)
public:
    // The load name of the native core library that exports the three entry points.
    static constexpr const char* kCoreLibraryName = "lbind";

    static rt::Ref<QuarnEngine> instance;
    static std::unique_ptr<rt::LuaState> lua;
    static rt::LuaFunction eventFunc;

    QuarnEngine();
    ~QuarnEngine() override;

    // Creates the host and starts the core; does nothing while a live host exists. Never throws: a failure on
    // the start-up road is logged as an error with its full text.
    static void go();
    // The bound state, or null before the start callback ran and after quit.
    static rt::LuaState* luaState() { return lua.get(); }
    // Chooses the platform values and calls core_engine_init (called by go).
    void init();

    // What the last go() failed with (type, message and trace), empty when it did not fail. The player uses
    // it to turn a failed start-up into a non-zero exit code.
    static const std::string& lastStartError();

    // The classes the start callback binds. The program sets them before the host starts, as the registry of the
    // modules it runs with (the player: rt::registryFor({&layerModule})); there is no default, so a start-up
    // without one fails with an error that says so.
    static void setClassRegistry(std::shared_ptr<const rt::ClassRegistry> registry);
    static std::shared_ptr<const rt::ClassRegistry> classRegistryToBind();

    // Test seam: the library to load instead of kCoreLibraryName (a load name, or a path when it contains '/').
    // Empty restores kCoreLibraryName. Takes effect for the next core call.
    static void setCoreLibraryOverride(std::string loadNameOrPath);
    static const std::string& coreLibraryName();

    // A folder of shared Lua modules (the player's lua/, holding quarn.*) that require() searches after the
    // game's own folders, so a game can still ship its own copy. Empty: none. Takes effect at the next start.
    static void setScriptLibraryDirectory(std::string directory);
    static const std::string& scriptLibraryDirectory();

    void onFirstFrame() override {}
    void onUpdate() override;
    void onLateUpdate() override;
    void onFixedUpdate() override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    static int passiveContainerExtendFunc(lua_State* L);
    static int luaCollect(lua_State* L);
    static int luaStepCollect(lua_State* L);
    static int luaObjectsRefInfo(lua_State* L);
    static int libraryLoader(lua_State* L);

    // Quit sequence: release eventFunc, core_engine_destroy, forget instance and lua.
    void shutDown();
    void callEventFunction(int tp);

    // The library init called, kept so the per-frame call is one cached indirect call; null when init never
    // reached the core (no platform row, no library), and then nothing is pumped.
    rt::NativeCoreLibrary* core_ = nullptr;
    bool coreStarted_ = false;
};

}  // namespace quarn
