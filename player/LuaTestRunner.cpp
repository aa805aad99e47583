/*
 * Runs a game's Lua test files and reports the outcome as text and, on request, as JUnit XML.
 * runTests opens the XML file and calls run, which enters the game directory, passes the sorted
 * test files to runFile one at a time and prints a summary from results_. runFile builds an
 * engine, waits for the game's Lua state, then alternates harness steps with engine frames until
 * the harness reports that it is done. Problems outside a test, such as a scene that does not
 * load, become failed entries in results_ too, so they count towards the exit code and appear in
 * the XML.
 */
#include "player/LuaTestRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include <lua.hpp>

#include "layer/LayerModule.h"
#include "layer/engine/QuarnEngine.h"
#include "player/GameRunner.h"
#include "player/GameSetup.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Module.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptMessages.h"

namespace quarn::player {
namespace fs = std::filesystem;

namespace {

// Frames the host gets to start (its start-up component runs before the first frame; a few spare frames for
// games that start it later).
constexpr int kStartFrames = 10;
// Frames a whole file may run, whatever its tests wait for: ten simulated minutes at 60 frames a second.
constexpr long long kFileFrameLimit = 36000;

// "tests/x_test.lua:12: message" -> where and message; a message without a position keeps `fallback`.
void splitWhere(const std::string& text, const std::string& fallback, std::string& where, std::string& message) {
    where = fallback;
    message = text;
    // Tries one colon after another, because the chunk name may hold colons itself. In
    // "tests/x_test.lua:12: boom" the colon at 16 is followed by the digits at 17 and 18, so
    // digits stops at 19 on ": "; where takes the first 19 characters and message starts at 21.
    std::size_t colon = text.find(':');
    while (colon != std::string::npos) {
        std::size_t digits = colon + 1;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
        if (digits > colon + 1 && digits + 1 < text.size() && text[digits] == ':' && text[digits + 1] == ' ' &&
            text.find('\n') > colon) {
            where = text.substr(0, digits);
            message = text.substr(digits + 2);
            return;
        }
        colon = text.find(':', colon + 1);
        // A position counts only on the first line; a later line, such as a traceback, may hold
        // file:line: pairs that do not belong to this message.
        if (colon != std::string::npos && text.find('\n') < colon) break;
    }
}

// Reads a field as text; a missing field or one that is neither string nor number gives an empty
// string. A number is converted on the stack copy, so the table keeps its own value. The text is
// copied before the pop, since Lua guarantees the pointer only while the value is on the stack,
// and the explicit length keeps embedded zero bytes.
std::string stringField(lua_State* L, int table, const char* name) {
    lua_getfield(L, table, name);
    std::string value;
    if (lua_isstring(L, -1)) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        value.assign(text, length);
    }
    lua_pop(L, 1);
    return value;
}

// Calls harness[name](...) under lua_pcall with `arguments` values from the stack top; leaves `results` values.
// Returns false with the error text in `error` when the call raised.
bool callHarness(lua_State* L, int harnessRef, const char* name, int arguments, int results, std::string& error) {
    // The harness goes on top of arguments the caller has already pushed, which is the layout
    // callTableFunction expects. On failure the arguments and the error value are gone from the
    // stack, so callers have nothing to pop.
    lua_rawgeti(L, LUA_REGISTRYINDEX, harnessRef);
    return callTableFunction(L, name, arguments, results, error);
}

void writeEscaped(std::ostream& out, const std::string& text) {
    // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative,
    // pass the c < 0x20 test and come out as question marks.
    for (unsigned char c : text) {
        switch (c) {
            case '&': out << "&amp;"; break;
            case '<': out << "&lt;"; break;
            case '>': out << "&gt;"; break;
            case '"': out << "&quot;"; break;
            case '\'': out << "&apos;"; break;
            default:
                // XML 1.0 has no way to write other control characters, even escaped.
                if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') out << '?';
                else out << static_cast<char>(c);
        }
    }
}

}  // namespace

LuaTestRunner::LuaTestRunner(const PlayerOptions& options) : options_(options) {}

// Records a failure that has no entry from the harness. passed, seconds and trace keep their
// defaults of false, 0 and empty, and names in parentheses such as "(load)" tell the stage apart
// from a real test.
void LuaTestRunner::fail(const std::string& file, const std::string& name, const std::string& where,
                         const std::string& message) {
    Result result;
    result.file = file;
    result.name = name;
    result.where = where;
    result.message = message;
    results_.push_back(std::move(result));
}

// Takes one test file from engine start to quit. An early exit records a failure and quits the
// engine before returning, so run can go on with the next file.
void LuaTestRunner::runFile(const std::string& file) {
    // run has already entered the game directory, so the current path is the game, and relative
    // names such as "tests/x_test.lua" resolve against it.
    const fs::path game = fs::current_path();
    const rt::ModuleSet modules = rt::resolveModules({&layerModule});
    std::shared_ptr<const rt::ClassRegistry> registry = rt::registryFor(modules);
    QuarnEngine::setClassRegistry(registry);
    rt::Engine engine(settingsFor(options_, game), modules);
    rt::installMessageDispatcher(engine, registry);
    try {
        rt::SceneLoader loader(*registry);
        loadFirstScene(options_, game, loader, engine);
    } catch (const std::exception& e) {
        fail(file, "(start-up)", file, std::string("cannot load the first scene: ") + e.what());
        engine.applicationQuit();
        return;
    }
    // Ticks only until there is a Lua state or a start error; after an error, further frames would
    // just delay the report.
    for (int i = 0; i < kStartFrames && !QuarnEngine::luaState() && QuarnEngine::lastStartError().empty(); ++i)
        engine.tick(options_.dt);
    if (!QuarnEngine::luaState()) {
        const std::string& why = QuarnEngine::lastStartError();
        fail(file, "(start-up)", file,
             "the script host did not start" + (why.empty() ? std::string(" (no Main component in the first scene?)")
                                                             : ": " + why));
        engine.applicationQuit();
        return;
    }

    lua_State* L = QuarnEngine::luaState()->raw();
    // Remembered so that lua_settop can drop whatever the steps below leave on the stack,
    // including a harness value that is not a table.
    const int top = lua_gettop(L);
    std::string error;
    lua_getglobal(L, "require");
    lua_pushstring(L, "quarn.test");
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_istable(L, -1)) {
        fail(file, "(start-up)", file,
             std::string("cannot load the test harness quarn.test: ") + (lua_isstring(L, -1) ? lua_tostring(L, -1) : "?"));
        lua_settop(L, top);
        engine.applicationQuit();
        return;
    }
    // luaL_ref pops the harness table and keeps it alive in the registry, so it can be fetched
    // again after frames in which the game runs its own Lua code.
    const int harness = luaL_ref(L, LUA_REGISTRYINDEX);

    bool loaded = false;
    // Mode "t" accepts source text only and refuses precompiled chunks. On success the compiled
    // chunk stays on the stack as the one argument of the harness's load call.
    if (luaL_loadfilex(L, file.c_str(), "t") != 0) {
        std::string where, message;
        splitWhere(lua_isstring(L, -1) ? lua_tostring(L, -1) : "cannot be read", file, where, message);
        lua_pop(L, 1);
        fail(file, "(load)", where, "the test file does not load: " + message);
    } else if (!callHarness(L, harness, "load", 1, 1, error)) {
        fail(file, "(load)", file, "the test harness failed: " + error);
    } else {
        // load answers with a string when collecting the tests failed; a result of another type
        // counts as success. This is separate from callHarness returning false, which means the
        // harness itself raised.
        if (lua_isstring(L, -1)) {
            std::string where, message;
            splitWhere(lua_tostring(L, -1), file, where, message);
            fail(file, "(load)", where, "the test file failed while its tests were collected: " + message);
        } else {
            loaded = true;
        }
        lua_pop(L, 1);
    }

    if (loaded) {
        long long frames = 0;
        for (;;) {
            // The harness steps before the frame is run, so a file that is done at the first step
            // needs no tick here, and one that finishes after the last permitted frame is still
            // accepted.
            if (!callHarness(L, harness, "step", 0, 1, error)) {
                fail(file, "(harness)", file, "the test harness failed: " + error);
                break;
            }
            const bool done = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
            if (done) break;
            // Both limits are looked at only after a step that was not done. The frame limit
            // counts ticks, so its length in simulated time follows --dt: 36000 frames at 0.1
            // seconds are 3600 seconds, not 600.
            std::string stop;
            if (engine.quitRequested()) stop = "the game quit (Application.Quit) before the test ended";
            else if (frames >= kFileFrameLimit) stop = "the test file ran more than " + std::to_string(kFileFrameLimit) + " frames";
            if (!stop.empty()) {
                // The harness is told why the run ends, and the loop is then left normally, so the
                // results it holds are still collected below.
                lua_pushstring(L, stop.c_str());
                if (!callHarness(L, harness, "abort", 1, 0, error)) fail(file, "(harness)", file, error);
                break;
            }
            engine.tick(options_.dt);
            ++frames;
            // The Lua state is gone, so L and the harness reference must not be used again; this
            // path returns without collecting results or releasing the reference.
            if (!QuarnEngine::luaState()) {
                fail(file, "(harness)", file, "the script host stopped while the tests ran");
                engine.applicationQuit();
                return;
            }
        }
        if (callHarness(L, harness, "results", 0, 1, error) && lua_istable(L, -1)) {
            const int list = lua_gettop(L);
            const int count = static_cast<int>(lua_objlen(L, list));
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(L, list, i);
                // An absolute index stays valid while the fields are pushed above the entry. ok
                // and seconds are left on the stack until the joint pop of 2; the final pop
                // removes the entry, so the stack does not grow with the number of tests.
                const int entry = lua_gettop(L);
                Result result;
                result.file = file;
                result.name = stringField(L, entry, "name");
                lua_getfield(L, entry, "ok");
                result.passed = lua_toboolean(L, -1) != 0;
                lua_getfield(L, entry, "seconds");
                result.seconds = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
                lua_pop(L, 2);
                result.where = stringField(L, entry, "where");
                result.message = stringField(L, entry, "message");
                result.trace = stringField(L, entry, "trace");
                results_.push_back(std::move(result));
                lua_pop(L, 1);
            }
        } else if (!error.empty()) {
            fail(file, "(harness)", file, error);
        }
    }
    // The reference is released and the stack restored before applicationQuit, while the Lua state
    // is known to exist.
    luaL_unref(L, LUA_REGISTRYINDEX, harness);
    lua_settop(L, top);
    engine.applicationQuit();
}

int LuaTestRunner::run(std::ostream& out) {
    locateCoreLibrary();  // before the working directory changes
    std::error_code error;
    fs::path game = fs::canonical(options_.gameDirectory, error);
    if (error || !fs::is_directory(game))
        throw std::runtime_error("the game directory \"" + options_.gameDirectory + "\" does not exist or is not a directory");
    std::vector<std::string> files;
    // Looks at the tests folder itself, not at its subfolders. When it cannot be opened, the error
    // code overload gives an empty range, which ends in the "no test files" report. The size check
    // wants something before the 9-character suffix: "a_test.lua" counts, a bare "_test.lua" does
    // not.
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "tests", error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 9 && name.compare(name.size() - 9, 9, "_test.lua") == 0)
            files.push_back("tests/" + name);
    }
    // Directory iteration has no defined order; sorting makes the run order and the report
    // repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        out << "no test files: " << (game / "tests").string() << " holds no *_test.lua\n0 passed, 0 failed\n";
        return 1;
    }
    // The directory change lasts beyond this method; runTests goes back afterwards.
    if (::chdir(game.c_str()) != 0) throw std::runtime_error("cannot enter the game directory " + game.string());
    for (const std::string& file : files) runFile(file);

    int passed = 0, failed = 0;
    for (const Result& result : results_) {
        if (result.passed) {
            ++passed;
            continue;
        }
        ++failed;
        out << "FAIL " << result.where << ": " << result.name << "\n";
        std::string message = result.message;
        // Indents continuation lines: "a\nb" becomes "a", then "    b" on the next line. at++
        // steps past the newline just written, otherwise the search would find it again and never
        // end.
        std::size_t at = 0;
        while ((at = message.find('\n', at)) != std::string::npos) message.replace(at++, 1, "\n    ");
        out << "    " << message << "\n";
        if (!result.trace.empty()) {
            std::string trace = result.trace;
            at = 0;
            while ((at = trace.find('\n', at)) != std::string::npos) trace.replace(at++, 1, "\n    ");
            out << "    " << trace << "\n";
        }
    }
    out << passed << " passed, " << failed << " failed\n";
    out.flush();
    return failed == 0 ? 0 : 1;
}

// Groups results into one suite per file, in the order the files first appear in results. Totals
// are counted beforehand because they stand in the opening tags, ahead of the test cases.
void LuaTestRunner::writeJunit(std::ostream& out, const std::vector<Result>& results) {
    std::vector<std::string> files;
    for (const Result& r : results)
        if (std::find(files.begin(), files.end(), r.file) == files.end()) files.push_back(r.file);
    int failures = 0;
    for (const Result& r : results) failures += r.passed ? 0 : 1;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<testsuites tests=\"" << results.size() << "\" failures=\"" << failures << "\">\n";
    for (const std::string& file : files) {
        int tests = 0, failed = 0;
        double seconds = 0;
        for (const Result& r : results) {
            if (r.file != file) continue;
            ++tests;
            failed += r.passed ? 0 : 1;
            seconds += r.seconds;
        }
        out << "  <testsuite name=\"";
        writeEscaped(out, file);
        out << "\" tests=\"" << tests << "\" failures=\"" << failed << "\" time=\"" << seconds << "\">\n";
        for (const Result& r : results) {
            if (r.file != file) continue;
            out << "    <testcase classname=\"";
            writeEscaped(out, file);
            out << "\" name=\"";
            writeEscaped(out, r.name);
            out << "\" time=\"" << r.seconds << "\"";
            if (r.passed) {
                out << "/>\n";
                continue;
            }
            out << ">\n      <failure message=\"";
            writeEscaped(out, r.where + ": " + r.message);
            out << "\">";
            // The element body repeats the attribute's text and adds the Lua traceback when there
            // is one.
            writeEscaped(out, r.where + ": " + r.message + (r.trace.empty() ? "" : "\n" + r.trace));
            out << "</failure>\n    </testcase>\n";
        }
        out << "  </testsuite>\n";
    }
    out << "</testsuites>\n";
}

// Returns the runner's code, or kExitStartupFailed when the JUnit file cannot be opened or
// written, even if the tests passed.
int runTests(const PlayerOptions& options) {
    PlayerOptions resolved = options;
    std::ofstream junit;
    if (!options.junitFile.empty()) {
        // Named relative to where the player was started; opened now so a bad path fails before any test runs.
        resolved.junitFile = fs::absolute(options.junitFile).string();
        junit.open(resolved.junitFile, std::ios::out | std::ios::trunc);
        if (!junit) {
            std::fprintf(stderr, "quarn-player: cannot write the JUnit file %s\n", resolved.junitFile.c_str());
            return kExitStartupFailed;
        }
    }
    // run changes the working directory for the whole process, so the caller's directory is noted
    // here and restored after the run.
    const fs::path here = fs::current_path();
    LuaTestRunner runner(resolved);
    int code = runner.run(std::cout);
    std::error_code error;
    fs::current_path(here, error);
    if (junit.is_open()) {
        LuaTestRunner::writeJunit(junit, runner.results());
        // Closing flushes the buffered output, so a late write error such as a full disk shows in
        // the stream state tested next.
        junit.close();
        if (!junit) {
            std::fprintf(stderr, "quarn-player: writing the JUnit file %s failed\n", resolved.junitFile.c_str());
            return kExitStartupFailed;
        }
    }
    return code;
}

}  // namespace quarn::player
