/*
 * Runs a game's scripts in one Lua VM held by the process-wide CoreEngine. start reads the
 * bootstrap, creates and fills the state, then runs the host's start callback, the bootstrap steps
 * in order and the lookup of the tick function; if one of these fails, the state is closed again.
 * runFrame then calls the tick function once a frame with the frame number. callProtected and
 * runFrame raise busy_ while Lua runs, and stop uses it to tell whether it may close the VM at
 * once or must leave stopRequested_ for the running call to act on.
 */
#include "lbind/CoreEngine.h"

#include "lbind/BootstrapConfig.h"
#include "lbind/CoreLog.h"
#include "lbind/GameFolders.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstring>
#include <string>
#include <exception>

namespace quarn::lbind {
namespace {

constexpr const char* kCoreTableName = "lbind_core";

// Message handler for every protected call the core makes: the error text plus the Lua stack.
int addTraceback(lua_State* L) {
    // Strings and numbers give their own text. Other values are asked through __tostring, and
    // failing that their type is reported, so that luaL_traceback has a text to start from.
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
            message = lua_tostring(L, -1);
        else
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

// Lua calls this for an error outside a protected call and ends the process when it returns, so
// logging is all that is left to do.
int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    CoreLog::error(std::string("unprotected Lua error, the process stops: ") + (message ? message : "(no message)"));
    return 0;
}

// lbind_core.log(level, message): level 0 info, 1 warning, 2 error.
int scriptLog(lua_State* L) {
    int level = luaL_checkint(L, 1);
    size_t length = 0;
    const char* message = luaL_checklstring(L, 2, &length);
    if (level < 0) level = 0;
    if (level > 2) level = 2;
    CoreLog::write(static_cast<LogLevel>(level), std::string_view(message, length));
    return 0;
}

// __newindex of lbind_core; the fields live in the __index table, so every assignment lands here.
int refuseWrite(lua_State* L) {
    const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : luaL_typename(L, 2);
    return luaL_error(L, "%s is read-only (cannot set '%s')", kCoreTableName, key);
}

// The sandbox's module loader: Lua source files only (no bytecode: a crafted one can break out of the VM),
// found on the search path fixed at start-up (upvalue 1), whatever a script later writes into package.path.
int sandboxLoader(lua_State* L) {
    // Has the form require expects of a loader: it returns the loaded chunk for require to run, or
    // a string with the places tried, which require adds to its own error. A file that exists but
    // does not compile raises an error at once, and the later templates are not tried.
    std::string name = luaL_checkstring(L, 1);
    for (char& c : name)
        if (c == '.') c = '/';  // so no ".." can survive into the path
    const char* templates = lua_tostring(L, lua_upvalueindex(1));
    std::string tried;
    // Splits the search path at each semicolon and skips empty entries. For the module "ui.list" a
    // template "lua/?.lua" becomes "lua/ui/list.lua".
    for (const char* start = templates; *start;) {
        const char* end = std::strchr(start, ';');
        std::string candidate(start, end ? static_cast<std::size_t>(end - start) : std::strlen(start));
        start = end ? end + 1 : start + candidate.size();
        if (candidate.empty()) continue;
        for (std::size_t at; (at = candidate.find('?')) != std::string::npos;) candidate.replace(at, 1, name);
        if (FILE* f = std::fopen(candidate.c_str(), "r")) {
            std::fclose(f);
            if (luaL_loadfilex(L, candidate.c_str(), "t") != 0)
                return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1),
                                  candidate.c_str(), lua_tostring(L, -1));
            return 1;
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

// What a sandboxed VM has: the base library without file access and with text-only loading, string, table,
// math, bit, coroutine, and require for Lua modules of the game folders. The JIT compiler stays on, its
// module does not.
constexpr const char* kSandboxSetup = R"LUA(
local loader = ...
local raw_load = load
dofile, loadfile = nil, nil
load = function(chunk, name, mode, env) return raw_load(chunk, name, "t", env) end
loadstring = function(text, name) return raw_load(text, name, "t") end
jit = nil
for _, name in ipairs({ "io", "os", "debug", "ffi", "jit", "jit.util", "jit.opt", "jit.profile" }) do
  package.loaded[name] = nil
end
package.loadlib = nil
package.cpath = ""
for name in pairs(package.preload) do package.preload[name] = nil end
package.loaders = { package.loaders[1], loader }
)LUA";

// Carries the values through the single pointer that lua_cpcall passes on. The strings are
// borrowed and must stay alive until setUpState returns; Lua copies them as they are pushed.
// tracebackRef goes the other way: setUpState fills it in for startUp.
struct StateSetup {
    const char* luaSearchPath;
    const char* nativeSearchPath;
    const char* osType;
    const char* writePath;
    const char* readonlyPath;
    const char* bootstrapConfig;
    const char* bootstrapFile;
    bool usePacket;
    bool pcEncryptConfig;
    bool sandbox;
    int tracebackRef;
};

// Lua 5.1 library openers have to be called through Lua, not as plain C functions; an error in one
// travels up to lua_cpcall.
void openLibrary(lua_State* L, lua_CFunction open, const char* name) {
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

void setStringField(lua_State* L, const char* name, const char* value) {
    lua_pushstring(L, value);
    lua_setfield(L, -2, name);
}

void setBooleanField(lua_State* L, const char* name, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, name);
}

// Run under lua_cpcall so that running out of memory here is an error we report, not a panic.
int setUpState(lua_State* L) {
    auto* setup = static_cast<StateSetup*>(lua_touserdata(L, 1));
    if (setup->sandbox) {
        openLibrary(L, luaopen_base, "");
        openLibrary(L, luaopen_package, LUA_LOADLIBNAME);
        openLibrary(L, luaopen_table, LUA_TABLIBNAME);
        openLibrary(L, luaopen_string, LUA_STRLIBNAME);
        openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
        openLibrary(L, luaopen_bit, LUA_BITLIBNAME);
        openLibrary(L, luaopen_jit, LUA_JITLIBNAME);
    } else {
        luaL_openlibs(L);
    }

    // Replace the defaults outright: a game must not pick up modules from the machine or from LUA_PATH.
    lua_getglobal(L, "package");
    setStringField(L, "path", setup->luaSearchPath);
    setStringField(L, "cpath", setup->nativeSearchPath);
    lua_pop(L, 1);

    // Runs after the package fields are set, because the script empties cpath again and replaces
    // the loader list. The host's callback comes later and so meets the reduced environment. The
    // loader closure reaches the script as its one argument.
    if (setup->sandbox) {
        if (luaL_loadbuffer(L, kSandboxSetup, std::strlen(kSandboxSetup), "=lbind sandbox") != 0) lua_error(L);
        lua_pushstring(L, setup->luaSearchPath);
        lua_pushcclosure(L, sandboxLoader, 1);
        lua_call(L, 1, 0);
    }

    lua_newtable(L);  // lbind_core, an empty proxy
    lua_newtable(L);  // its metatable
    lua_newtable(L);  // the fields, reached through __index
    setStringField(L, "os_type", setup->osType);
    setStringField(L, "write_path", setup->writePath);
    setStringField(L, "readonly_path", setup->readonlyPath);
    setStringField(L, "bootstrap_config", setup->bootstrapConfig);
    setStringField(L, "bootstrap_file", setup->bootstrapFile);
    setBooleanField(L, "use_packet", setup->usePacket);
    setBooleanField(L, "pc_encrypt_confg", setup->pcEncryptConfig);
    setBooleanField(L, "sandbox", setup->sandbox);
    lua_pushcfunction(L, scriptLog);
    lua_setfield(L, -2, "log");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, refuseWrite);
    lua_setfield(L, -2, "__newindex");
    lua_pushstring(L, "read-only");
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_setglobal(L, kCoreTableName);

    // Kept in the registry so that callProtected and runFrame can push it by number for each call
    // without creating it again.
    lua_pushcfunction(L, addTraceback);
    setup->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

// Walks a dotted path such as "Game.Tick" from the globals and returns the function found there.
int resolveFunction(lua_State* L) {
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const char* start = path;
    // The stack holds one value besides the argument: lua_gettable pushes the field and lua_remove
    // drops the table it came from. For "Game.Tick" that value is the globals table, then Game,
    // then Tick.
    while (true) {
        const char* dot = std::strchr(start, '.');
        size_t partLength = dot ? static_cast<size_t>(dot - start) : std::strlen(start);
        lua_pushlstring(L, start, partLength);
        lua_gettable(L, -2);
        lua_remove(L, -2);
        size_t walked = static_cast<size_t>(start - path) + partLength;
        if (dot == nullptr) break;
        if (lua_isnil(L, -1)) {
            lua_pushlstring(L, path, walked);
            return luaL_error(L, "'%s' is nil, so '%s' cannot be found", lua_tostring(L, -1), path);
        }
        start = dot + 1;
    }
    if (!lua_isfunction(L, -1)) return luaL_error(L, "'%s' is a %s, not a function", path, luaL_typename(L, -1));
    return 1;
}

}  // namespace

CoreEngine& CoreEngine::instance() {
    static CoreEngine engine;
    return engine;
}

// A second start is refused without touching the running VM. Otherwise a false result or a
// std::exception from startUp ends in closeState, so startUp can return at any point without
// tidying up, and start can be called again later.
bool CoreEngine::start(const CoreStartArguments& arguments) {
    if (state_ != nullptr) {
        CoreLog::error("core_engine_init refused: the core is already running; call core_engine_destroy first");
        return false;
    }
    bool started = false;
    try {
        started = startUp(arguments);
    } catch (const std::exception& e) {
        CoreLog::error(std::string("core_engine_init failed: ") + e.what());
    }
    if (!started) closeState();
    return started;
}

bool CoreEngine::startUp(const CoreStartArguments& arguments) {
    const char* missing = !arguments.osType            ? "os_type"
                          : !arguments.writePath       ? "write_path"
                          : !arguments.readonlyPath    ? "readonly_path"
                          : !arguments.bootstrapConfig ? "bootstrap_config"
                                                       : nullptr;
    if (missing) {
        CoreLog::error(std::string("core_engine_init failed: ") + missing + " is NULL");
        return false;
    }

    // Copies: the caller frees its strings as soon as core_engine_init returns.
    const std::string osType = arguments.osType;
    const std::string bootstrapName = arguments.bootstrapConfig;
    const GameFolders folders(arguments.writePath, arguments.readonlyPath);

    // Read and check the whole bootstrap before any Lua runs, so a bad file never half-starts a game.
    const BootstrapConfig config = BootstrapConfig::load(folders, bootstrapName);
    const std::string luaSearchPath = folders.luaSearchPath(config.searchDirectories());
    const std::string nativeSearchPath = folders.nativeSearchPath();

    state_ = luaL_newstate();
    if (state_ == nullptr) {
        CoreLog::error("core_engine_init failed: cannot create the Lua VM (out of memory)");
        return false;
    }
    lua_atpanic(state_, panic);
    frame_ = 0;
    stopRequested_ = false;

    StateSetup setup{luaSearchPath.c_str(),
                     nativeSearchPath.c_str(),
                     osType.c_str(),
                     folders.writeRoot().c_str(),
                     folders.readonlyRoot().c_str(),
                     bootstrapName.c_str(),
                     config.sourcePath().c_str(),
                     arguments.usePacket,
                     arguments.pcEncryptConfig,
                     config.sandbox(),
                     LUA_NOREF};
    if (lua_cpcall(state_, setUpState, &setup) != 0) {
        const char* message = lua_tostring(state_, -1);
        CoreLog::error(std::string("core_engine_init failed: setting up the Lua VM: ") +
                       (message ? message : "(no message)"));
        return false;
    }
    // Has to be set before the first callProtected, which fetches its message handler through this
    // reference.
    tracebackRef_ = setup.tracebackRef;

    if (arguments.startCallback != nullptr) {
        lua_pushcfunction(state_, arguments.startCallback);
        if (!callProtected(0, "the start callback (passive_container_extend_func) raised an error")) return false;
        // A stop called from inside the callback could only leave this flag, as busy_ was raised;
        // returning false makes start close the VM.
        if (stopRequested_) {
            CoreLog::error("core_engine_init failed: core_engine_destroy was called during start-up");
            return false;
        }
    } else {
        CoreLog::warning("core_engine_init: no start callback given; running the scripts without a host binding");
    }

    for (const BootstrapStep& step : config.steps()) {
        if (step.kind == BootstrapStep::Kind::Script) {
            // Mode "t" accepts source text only; a null mode accepts bytecode as well. The loaded
            // chunk stays on the stack, where callProtected expects it.
            if (luaL_loadfilex(state_, step.file.c_str(), config.sandbox() ? "t" : nullptr) != 0) {
                const char* message = lua_tostring(state_, -1);
                CoreLog::error("core_engine_init failed: script \"" + step.name + "\" cannot be loaded: " +
                               (message ? message : "(no message)"));
                return false;
            }
            if (!callProtected(0, "script \"" + step.name + "\" raised an error")) return false;
        } else {
            lua_getglobal(state_, "require");
            lua_pushstring(state_, step.name.c_str());
            if (!callProtected(1, "require(\"" + step.name + "\") failed")) return false;
        }
        if (stopRequested_) {
            CoreLog::error("core_engine_init failed: core_engine_destroy was called during start-up");
            return false;
        }
    }

    // Looked up after the steps, which are expected to define it. The reference holds the function
    // itself, so a script that later assigns another function to the same name does not change
    // what runs each frame.
    if (!config.tickFunction().empty()) {
        lua_pushcfunction(state_, resolveFunction);
        lua_pushstring(state_, config.tickFunction().c_str());
        if (lua_pcall(state_, 1, 1, 0) != 0) {
            const char* message = lua_tostring(state_, -1);
            CoreLog::error("core_engine_init failed: tick function " + config.tickFunction() +
                           " not found after the bootstrap scripts ran: " + (message ? message : "(no message)"));
            return false;
        }
        tickRef_ = luaL_ref(state_, LUA_REGISTRYINDEX);
        tickName_ = config.tickFunction();
    }

    warnedIdleFrame_ = false;
    CoreLog::info("core started (os_type " + osType + "): " + config.sourcePath() + ", " +
                  std::to_string(config.steps().size()) + " start-up step(s), tick " +
                  (tickName_.empty() ? std::string("none") : tickName_));
    return true;
}

// Calls the function lying under its argumentCount arguments on the stack, drops the results and
// removes all of it again. With one argument on an otherwise empty stack the function is at 1; the
// handler is inserted there, the function moves to 2 and the argument to 3, and at the end the top
// is set to 0. The log text names core_engine_init, so this fits start-up calls only.
bool CoreEngine::callProtected(int argumentCount, const std::string& what) {
    lua_State* L = state_;
    int functionIndex = lua_gettop(L) - argumentCount;
    lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef_);
    lua_insert(L, functionIndex);
    // While busy_ is above zero, stop only records the request and runFrame skips its frame;
    // closing the VM here would free the state that the running call still uses.
    ++busy_;
    int status = lua_pcall(L, argumentCount, 0, functionIndex);
    --busy_;
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        CoreLog::error("core_engine_init failed: " + what + ": " + (message ? message : "(no message)"));
    }
    lua_settop(L, functionIndex - 1);
    return status == 0;
}

void CoreEngine::runFrame() {
    lua_State* L = state_;
    if (L == nullptr) {
        if (!warnedIdleFrame_) {
            CoreLog::warning("core_engine_on_frame_run called while the core is not running; frames are skipped "
                             "until core_engine_init succeeds");
            warnedIdleFrame_ = true;
        }
        return;
    }
    if (busy_ != 0) {
        CoreLog::error("core_engine_on_frame_run called from Lua code the core is running; the nested frame is "
                       "skipped");
        return;
    }
    // Counted even without a tick function. The first tick of a run receives 1, as startUp sets
    // frame_ to 0.
    ++frame_;
    if (tickRef_ == LUA_NOREF) return;

    // Steady state: two registry reads, one number, one protected call; nothing allocated on this side.
    int base = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tickRef_);
    lua_pushinteger(L, static_cast<lua_Integer>(frame_));
    ++busy_;
    int status = lua_pcall(L, 1, 0, base + 1);
    --busy_;
    // A failing tick is logged and called again in the next frame. The message points into the Lua
    // stack, so it is used before lua_settop drops it.
    if (status != 0) logTickError(lua_tostring(L, -1));
    lua_settop(L, base);
    // Set when the tick function called stop; only now, with the protected call finished and the
    // stack restored, can the VM be closed.
    if (stopRequested_) {
        closeState();
        CoreLog::info("core stopped");
    }
}

void CoreEngine::logTickError(const char* message) const noexcept {
    // Must not throw: the frame still has to restore the Lua stack after reporting.
    try {
        CoreLog::error("tick function " + tickName_ + " failed in frame " + std::to_string(frame_) + ": " +
                       (message ? message : "(no message)"));
    } catch (...) {
    }
}

// With Lua running, the request is carried out further up: runFrame closes the VM after the tick,
// and during start-up startUp returns false so that start closes it.
void CoreEngine::stop() {
    if (state_ == nullptr) return;
    if (busy_ != 0) {
        stopRequested_ = true;
        CoreLog::info("core_engine_destroy called from Lua code the core is running; the VM closes when it returns");
        return;
    }
    closeState();
    CoreLog::info("core stopped");
}

// Also works with no state, as when start fails before the VM exists. The references point into
// the closed VM's registry, so they are reset to LUA_NOREF; a stale tickRef_ would make runFrame
// call whatever a new VM keeps under that number.
void CoreEngine::closeState() {
    if (state_ != nullptr) lua_close(state_);
    state_ = nullptr;
    tracebackRef_ = LUA_NOREF;
    tickRef_ = LUA_NOREF;
    tickName_.clear();
    frame_ = 0;
    stopRequested_ = false;
}

}  // namespace quarn::lbind
