#include "layer/engine/QuarnEngine.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <lua.hpp>

#include "layer/engine/QuarnBehaviour.h"
#include "layer/engine/QuarnBootstrapChunks.h"
#include "layer/engine/QuarnEnginePlatform.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/NativeCoreLibrary.h"

namespace quarn {

rt::Ref<QuarnEngine> QuarnEngine::instance;
std::unique_ptr<rt::LuaState> QuarnEngine::lua;
rt::LuaFunction QuarnEngine::eventFunc;

namespace {

std::string& startErrorText() {
    static std::string text;
    return text;
}

std::string& coreLibraryOverride() {
    static std::string name;
    return name;
}

std::string& libraryDirectory() {
    static std::string directory;
    return directory;
}

std::shared_ptr<const rt::ClassRegistry>& configuredRegistry() {
    static std::shared_ptr<const rt::ClassRegistry> registry;
    return registry;
}

rt::NativeCoreLibrary& core() { return rt::NativeCoreLibrary::get(QuarnEngine::coreLibraryName()); }

// The core cannot reach the engine log on its own; this routes its messages there with their level.
void forwardCoreLog(int level, const char* message) {
    std::string text = std::string("lbind: ") + (message ? message : "");
    switch (level) {
        case 2: rt::Log::error(text); break;
        case 1: rt::Log::warning(text); break;
        default: rt::Log::info(text); break;
    }
}

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// Type, message and (for errors that carry one) the stack trace of the exception being handled.
struct FullText {
    std::string message;
    std::string trace;
};

FullText describeCurrentException() {
    FullText text;
    std::exception_ptr current = std::current_exception();
    try {
        std::rethrow_exception(current);
    } catch (const rt::ErrorWithTrace& e) {
        text.message = demangled(typeid(e).name()) + ": " + e.what();
        text.trace = e.trace();
    } catch (const std::exception& e) {
        text.message = demangled(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        text.message = (type ? demangled(type->name()) : std::string("unknown exception")) + ": (no message)";
    }
    return text;
}

}  // namespace

QuarnEngine::QuarnEngine() = default;
QuarnEngine::~QuarnEngine() = default;

const std::string& QuarnEngine::lastStartError() { return startErrorText(); }

void QuarnEngine::setScriptLibraryDirectory(std::string directory) { libraryDirectory() = std::move(directory); }

const std::string& QuarnEngine::scriptLibraryDirectory() { return libraryDirectory(); }

void QuarnEngine::setCoreLibraryOverride(std::string loadNameOrPath) {
    coreLibraryOverride() = std::move(loadNameOrPath);
}

const std::string& QuarnEngine::coreLibraryName() {
    static const std::string standard = kCoreLibraryName;
    return coreLibraryOverride().empty() ? standard : coreLibraryOverride();
}

void QuarnEngine::setClassRegistry(std::shared_ptr<const rt::ClassRegistry> registry) {
    configuredRegistry() = std::move(registry);
}

std::shared_ptr<const rt::ClassRegistry> QuarnEngine::classRegistryToBind() {
    if (!configuredRegistry())
        throw rt::EngineError("QuarnEngine: no class registry to bind; the program calls "
                              "QuarnEngine::setClassRegistry(rt::registryFor({...its modules...})) before the host "
                              "starts");
    return configuredRegistry();
}

void QuarnEngine::go() {
    if (instance.get() != nullptr) return;
    startErrorText().clear();
    try {
        rt::SceneObject* host = rt::SceneObject::create("QuarnEngine");
        host->markSurviveSceneLoads();
        instance = host->addComponent<QuarnEngine>();
        instance->init();
    } catch (...) {
        FullText text = describeCurrentException();
        startErrorText() = text.trace.empty() ? text.message : text.message + "\n" + text.trace;
        rt::Log::error("QuarnEngine.Go: " + text.message, text.trace);
    }
}

void QuarnEngine::init() {
    QuarnEnginePlatform platform = QuarnEnginePlatform::forPlatform(rt::Engine::current().settings());
    if (platform.removeStarter) QuarnEnginePlatform::removeDirectoryTree(kStarterDirectory);

    rt::NativeCoreLibrary& library = core();
    library.setLogHandler(&forwardCoreLog);
    // The strings are the caller's copies for the duration of the call; the core copies what it keeps.
    int result = library.init(platform.osType.c_str(), 0, platform.writePath.c_str(),
                              platform.readonlyPath.c_str(), "bootstrap.xml", &passiveContainerExtendFunc,
                              platform.usePacket ? 1 : 0);
    core_ = &library;
    if (result == 0) {
        // A start callback that ran before the core gave up saw a state the core has closed since.
        eventFunc.release();
        lua.reset();
        throw std::runtime_error("core engine init failed.");
    }
    coreStarted_ = true;
}

namespace {

// Runs `body` and turns any C++ exception into a Lua error: the callers are Lua C functions, and a C++
// exception must not unwind through the core's and Lua's C frames. The message is pushed before any C++ object
// of this frame is gone, and lua_error is raised with none alive.
template <class Body>
int guardedLuaFunction(lua_State* L, Body&& body) {
    bool failed = false;
    int results = 0;
    {
        std::string failure;
        try {
            results = body();
        } catch (...) {
            FullText text = describeCurrentException();
            failure = text.trace.empty() ? text.message : text.message + "\n" + text.trace;
            failed = true;
        }
        if (failed) lua_pushlstring(L, failure.data(), failure.size());
    }
    if (failed) return lua_error(L);
    return results;
}

}  // namespace

// Plain functions have fixed addresses for the life of the process, so the pointers handed to the core and to
// Lua stay valid without any handle to keep alive.
int QuarnEngine::passiveContainerExtendFunc(lua_State* L) {
    return guardedLuaFunction(L, [L] {
        // 1. Attach to the core's state; the core keeps owning it.
        lua = std::make_unique<rt::LuaState>(L);
        // 2. Every script-visible class.
        lua->bindClasses(classRegistryToBind());
        // 3. The delegate factory: the binding makes the typed callbacks of every callback and event type of
        //    the classes bound above from Lua functions, so binding them is what prepares it.
        // 4. Routines started from Lua run on the host component.
        if (QuarnEngine* host = instance.get()) lua->registerRoutineSupport(*host);
        // 5. The three natives, as globals, in this order.
        lua->beginModule("");
        lua->registerFunction("__lbind__collect__", &luaCollect);
        lua->registerFunction("__lbind__step_collect__", &luaStepCollect);
        lua->registerFunction("__lbind__objects_ref_info__", &luaObjectsRefInfo);
        lua->endModule();
        // 6. The binding layer's own start-up.
        lua->start();
        // 7.
        lua->runChunk(kLbindQuarnInitChunk, kLbindQuarnInitChunkName);
        lua->checkStackBalance();
        // 8.
        eventFunc = lua->getFunction("lbind_quarn.__event_func__", true);
        // 9.
        lua->runChunk(kPlatformTaskInitChunk, kPlatformTaskInitChunkName);
        lua->checkStackBalance();
        // The shared modules: a loader appended after the core's, so the game's folders are searched first and
        // a sandboxed VM (whose loaders the core replaced) reaches them too.
        if (!libraryDirectory().empty()) {
            lua_getglobal(L, "package");
            lua_getfield(L, -1, "loaders");
            if (lua_istable(L, -1)) {
                lua_pushstring(L, libraryDirectory().c_str());
                lua_pushcclosure(L, &libraryLoader, 1);
                lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
            }
            lua_pop(L, 2);
        }
        // 10.
        return 0;
    });
}

// Finds a module "a.b" as <library>/a/b.lua, source text only (as the sandbox loads), and refuses names that
// could walk out of the folder.
int QuarnEngine::libraryLoader(lua_State* L) {
    std::size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    std::string relative(name, length);
    for (std::size_t i = 0; i < relative.size(); ++i) {
        char c = relative[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (c == '.' && i > 0 && i + 1 < relative.size() && relative[i - 1] != '.') {
            relative[i] = '/';
        } else if (!plain) {
            lua_pushfstring(L, "\n\tno module '%s' in the shared library folder (not a plain module name)", name);
            return 1;
        }
    }
    std::string file = lua_tostring(L, lua_upvalueindex(1));
    if (!file.empty() && file.back() != '/') file.push_back('/');
    file += relative + ".lua";
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        std::fclose(f);
        if (luaL_loadfilex(L, file.c_str(), "t") != 0)
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                              lua_tostring(L, -1));
        return 1;
    }
    lua_pushfstring(L, "\n\tno file '%s'", file.c_str());
    return 1;
}

int QuarnEngine::luaCollect(lua_State* L) {
    return guardedLuaFunction(L, [] {
        if (lua) lua->collect();
        return 0;
    });
}

int QuarnEngine::luaStepCollect(lua_State* L) {
    return guardedLuaFunction(L, [] {
        if (lua) lua->stepCollect();
        return 0;
    });
}

int QuarnEngine::luaObjectsRefInfo(lua_State* L) {
    rt::LuaState* state = lua.get();
    lua_pushinteger(L, static_cast<lua_Integer>(state ? state->objectBackMapCount() : 0));
    lua_pushinteger(L, static_cast<lua_Integer>(state ? state->functionMapCount() : 0));
    lua_pushinteger(L, static_cast<lua_Integer>(state ? state->functionRefMapCount() : 0));
    lua_pushinteger(L, static_cast<lua_Integer>(state ? state->delegateMapCount() : 0));
    return 4;
}

void QuarnEngine::onUpdate() {
    // References that C++ dropped since the last frame (listeners of destroyed widgets, finished callbacks):
    // without this, only a script calling lbind_quarn.collect() would ever release them.
    if (lua) lua->collect(rt::LuaState::kCollectBudgetPerFrame);
    if (core_) core_->onFrameRun();
    // The core runs the tick itself: list tables the tick changed reach their fields before other hooks run.
    if (lua) lua->flushLists();
}

void QuarnEngine::callEventFunction(int tp) {
    // Start-up failed before the callback ran: there is nothing to forward to.
    if (!lua || !eventFunc.valid()) return;
    lua->call(eventFunc, tp);
}

void QuarnEngine::onLateUpdate() { callEventFunction(2); }

void QuarnEngine::onFixedUpdate() { callEventFunction(3); }

void QuarnEngine::onApplicationQuit() { shutDown(); }

// Destroyed without an application quit (an engine torn down, the host object destroyed): nothing could pump
// or stop the core any more, so it is stopped the same way.
void QuarnEngine::onDestroy() {
    if (instance.get() == this || coreStarted_) shutDown();
}

void QuarnEngine::shutDown() {
    if (eventFunc.valid()) eventFunc.release();
    eventFunc = rt::LuaFunction();
    // The dispatcher the script-bound components share belongs to the state that is about to close.
    QuarnBehaviour::forgetDispatcher();
    if (coreStarted_) {
        coreStarted_ = false;
        core_->destroy();
    }
    if (instance.get() == this) instance.reset();
    lua.reset();
}

}  // namespace quarn
