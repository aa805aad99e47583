/*
 * Runs one game directory from start-up to exit code, and also prints crash reports and writes the
 * scripting reference. runGame makes the caller's paths absolute, enters the game directory,
 * builds the engine, prepares pictures, input and window, and loads the first scene. Each pass of
 * its loop then checks the limits, requests pictures, ticks the engine and shows the result. A bad
 * game directory leaves as an exception, while a failed picture context, window or first scene is
 * printed and returned as kExitStartupFailed.
 */
#include "player/GameRunner.h"

#include <iostream>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "layer/LayerModule.h"
#include "layer/engine/EngineHostClasses.h"
#include "layer/engine/Main.h"
#include "layer/engine/QuarnEngine.h"
#include "player/FrameFrontEnd.h"
#include "player/GameSetup.h"
#include "player/SceneTreeDump.h"
#include "player/ScriptWatcher.h"
#include "runtime/audio/AudioService.h"
#include "runtime/core/Clocks.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Module.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/crash/CrashReport.h"
#include "runtime/java/JavaBridge.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/InputService.h"
#include "runtime/render/GlApi.h"
#include "runtime/render/RenderService.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/RaycastExplainer.h"
#include "runtime/script/ApiReference.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/NativeCoreLibrary.h"
#include "runtime/script/ScriptMessages.h"

namespace quarn::player {
namespace fs = std::filesystem;

namespace {

// The handler only sets this flag, because little else is allowed inside a signal handler. The
// loop reads it before each frame, so an interrupted run still ends through finish.
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int) { g_interrupted.store(true); }

// Quitting comes first, so errors logged while the game shuts down count too. Strict mode replaces
// only a code of 0: with one error logged, 0 becomes 1, but a game that quit with 5 keeps 5.
int finish(rt::Engine& engine, const PlayerOptions& options, int code) {
    engine.applicationQuit();
    rt::Log::flushRepeats();  // a count of repeated messages comes before the player's own last words
    if (options.strict && code == 0 && rt::Log::errorCount() > 0) {
        std::fprintf(stderr, "quarn-player: %llu error(s) were logged (--strict)\n",
                     static_cast<unsigned long long>(rt::Log::errorCount()));
        return kExitStrictErrors;
    }
    return code;
}

}  // namespace

int runGame(const PlayerOptions& options) {
    std::error_code error;
    // canonical fails on a path that does not exist and otherwise gives an absolute one, which
    // stays valid after the chdir below.
    fs::path game = fs::canonical(options.gameDirectory, error);
    if (error || !fs::is_directory(game))
        throw std::runtime_error("the game directory \"" + options.gameDirectory + "\" does not exist or is not a directory");
    locateCoreLibrary();  // before the working directory changes, so a relative executable path still resolves
    // Named relative to where the player was started, like the game directory.
    const std::string audioOut = options.audioOut.empty() ? std::string() : fs::absolute(options.audioOut).string();
    const std::string inputScript =
        options.inputScript.empty() ? std::string() : fs::absolute(options.inputScript).string();
    if (!options.javaClassPath.empty()) {
        // Entries relative to where the player was started; the VM starts at the first Java call.
        std::string classPath;
        std::size_t start = 0;
        // Empty entries are dropped, so "a.jar::b.jar" yields two absolute paths joined by one
        // colon. The <= lets the last entry, which has no colon after it, end the loop by moving
        // start past the size.
        while (start <= options.javaClassPath.size()) {
            std::size_t end = options.javaClassPath.find(':', start);
            if (end == std::string::npos) end = options.javaClassPath.size();
            std::string entry = options.javaClassPath.substr(start, end - start);
            if (!entry.empty()) classPath += (classPath.empty() ? "" : ":") + fs::absolute(entry).string();
            start = end + 1;
        }
        rt::JavaVmOptions vm;
        vm.classPath = classPath;
        rt::JavaBridge::configureEmbeddedVm(vm);
    }
    std::vector<PlayerOptions::Screenshot> screenshots = options.screenshots;
    for (PlayerOptions::Screenshot& shot : screenshots) shot.file = fs::absolute(shot.file).string();
    const std::string everyDirectory =
        options.screenshotDirectory.empty() ? std::string() : fs::absolute(options.screenshotDirectory).string();
    if (!everyDirectory.empty()) {
        // A folder that already exists is not an error here.
        fs::create_directories(everyDirectory, error);
        if (error) throw std::runtime_error("cannot create the screenshot folder " + everyDirectory + ": " + error.message());
    }
    PlayerOptions windowOptions;
    if (options.window) {
        // The front end is made after the chdir, so it gets a copy of the options whose recording
        // and window screenshot paths are already absolute.
        windowOptions = options;
        if (!options.recordInput.empty()) windowOptions.recordInput = fs::absolute(options.recordInput).string();
        for (PlayerOptions::Screenshot& shot : windowOptions.windowScreenshots) shot.file = fs::absolute(shot.file).string();
    }
    // From here on a relative path means one inside the game directory, so paths given relative to
    // the starting directory must be resolved above this line.
    if (::chdir(game.c_str()) != 0)
        throw std::runtime_error("cannot enter the game directory " + game.string());

    const rt::ModuleSet modules = rt::resolveModules({&layerModule});
    std::shared_ptr<const rt::ClassRegistry> registry = rt::registryFor(modules);
    // The same registry serves QuarnEngine, the message dispatcher and the scene loader, so all
    // three work from one set of classes.
    QuarnEngine::setClassRegistry(registry);

    // Every service the modules declare exists from here on, so clips load by path before anything has played.
    rt::Engine engine(settingsFor(options, game), modules);
    rt::installMessageDispatcher(engine, registry);
    if (!audioOut.empty()) engine.service<rt::AudioService>().openWavOutput(audioOut);
    rt::RenderService& render = engine.service<rt::RenderService>();
    if (options.wantsPictures()) {
        // Fail before the game starts rather than at the first picture.
        try {
            render.ensureContext();
        } catch (const rt::RenderUnavailable& e) {
            std::fprintf(stderr, "quarn-player: %s\n", e.what());
            engine.applicationQuit();
            return kExitStartupFailed;
        }
    }
    // One flag per requested moment. The time test stays true on every later frame, and the flag
    // keeps the request from being repeated.
    std::vector<bool> shotTaken(screenshots.size(), false);
    std::vector<bool> treeDumped(options.dumpTreeTimes.size(), false);
    rt::InputService& input = engine.service<rt::InputService>();
    if (!inputScript.empty()) {
        try {
            input.scheduleScript(rt::InputScript::load(inputScript));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quarn-player: %s\n", e.what());
            return kExitStartupFailed;
        }
    }
    // The window opens before the game starts, so a machine without a display fails at once.
    std::unique_ptr<FrameFrontEnd> frontEnd;
    if (options.window) {
        try {
            // Thrown so that a missing maker ends in the same handler as a window that fails to
            // open.
            if (!options.makeFrontEnd) throw std::runtime_error("--window: this program was built without the window");
            frontEnd = options.makeFrontEnd(windowOptions, engine);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quarn-player: %s\n", e.what());
            engine.applicationQuit();
            return kExitStartupFailed;
        }
    }
    // Strict mode judges the game, so messages logged during the set-up above are not counted;
    // those from loading the first scene are.
    rt::Log::resetCounts();

    // Installed only now, so an interrupt during the set-up above keeps its earlier effect. One
    // that arrives while the scene loads is noticed when the loop starts.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    rt::SceneLoader loader(*registry);
    try {
        loadFirstScene(options, game, loader, engine);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn-player: cannot load the first scene: %s\n", e.what());
        engine.applicationQuit();
        return kExitStartupFailed;
    }

    std::optional<ScriptWatcher> watcher;
    if (options.watch) watcher.emplace(game, firstSceneFile(options, game), options.watchInterval);

    const auto wallStart = std::chrono::steady_clock::now();
    long long frame = 0;
    for (;;) {
        // Tested before the frame runs: a limit of 0 runs no frame, and a limit of 3 runs frames 1
        // to 3.
        if (options.frames && frame >= *options.frames) break;
        // A small tolerance so that 5 s at 1/60 s per frame is exactly 300 frames despite rounding.
        if (options.seconds && engine.clocks().realtimeSinceStartup() + options.dt * 1e-6 >= *options.seconds) break;
        if (g_interrupted.load()) break;
        // frame counts the frames already run, so the coming one is frame + 1. When the window
        // closes here that frame is not run, and finish receives the true count.
        if (frontEnd && !frontEnd->beforeFrame(frame + 1)) break;

        // A picture is asked for before the frame whose game time reaches its moment, so that it shows that
        // frame as drawn in its Render phase.
        const rt::Clocks& clocks = engine.clocks();
        // Predicts the game time after the coming tick, with the step capped and scaled. At time
        // 0.98 with dt 0.02 and scale 1, nextTime is 1.00 and a picture for 1.0 is requested now;
        // at scale 0.5 it is 0.99, so the request waits one more frame. The 1e-9 below absorbs
        // rounding.
        const double frameDt = std::min(options.dt, clocks.maximumDeltaTime());
        const double nextTime = clocks.time() + frameDt * clocks.timeScale();
        for (std::size_t s = 0; s < screenshots.size(); ++s) {
            if (!shotTaken[s] && nextTime + 1e-9 >= screenshots[s].time) {
                render.requestCapture(screenshots[s].file);
                shotTaken[s] = true;
            }
        }
        // With a value of 10 this takes frames 10, 20 and so on. The first is frame_000010.png,
        // and the zero padding keeps names in frame order when sorted.
        if (options.screenshotEvery > 0 && (frame + 1) % options.screenshotEvery == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "frame_%06lld.png", frame + 1);
            render.requestCapture((fs::path(everyDirectory) / name).string());
        }

        // Polled between frames, so the watcher does not act in the middle of a tick.
        if (watcher) watcher->poll(engine, loader);
        engine.tick(options.dt);
        ++frame;
        for (std::size_t d = 0; d < treeDumped.size(); ++d) {
            // Unlike pictures, a dump reads the state the tick has left behind, so it compares the
            // time already reached instead of looking ahead.
            if (!treeDumped[d] && engine.clocks().time() + 1e-9 >= options.dumpTreeTimes[d]) {
                treeDumped[d] = true;
                SceneTreeDump::write(std::cout, engine);
                // Flushed at once, so that a reader on a pipe sees the dump while the game goes
                // on.
                std::cout.flush();
            }
        }
        if (frontEnd) frontEnd->afterFrame(frame);
        if (options.onFrame) options.onFrame(frame, engine);

        // The failure is left as text, not thrown, so it is looked for after each tick. It comes
        // before the quit test, so a failed start wins over an exit code the game asked for in the
        // same frame.
        if (!QuarnEngine::lastStartError().empty()) {
            std::fprintf(stderr, "quarn-player: the script host failed to start: %s\n",
                         QuarnEngine::lastStartError().c_str());
            engine.applicationQuit();
            return kExitStartupFailed;
        }
        // Tested after the dumps and the front end, so the frame in which the game quits is still
        // shown.
        if (engine.quitRequested()) break;
        if (options.realtime) {
            // The due time is counted from the start of the run, not from the previous frame, so
            // small delays do not add up. With dt 0.02, frame 50 is due 1 s after wallStart. A due
            // time already past returns at once, which lets a slow run catch up.
            auto due = wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(options.dt * static_cast<double>(frame)));
            std::this_thread::sleep_until(due);
        }
    }
    // Explained against the scene as the last frame left it, before finish makes the engine quit.
    // Without an event system nothing is printed.
    for (const auto& [x, y] : options.whyClicks) {
        if (rt::EventSystem* events = engine.tryService<rt::EventSystem>())
            std::cout << rt::RaycastExplainer::explain(*events, rt::Vector2(x, y));
    }
    std::cout.flush();
    if (frontEnd) frontEnd->finish(frame);
    // A run ended by a limit, a signal or a closed window counts as 0 unless the game had also
    // asked to quit.
    int code = engine.quitRequested() ? engine.exitCode() : 0;
    return finish(engine, options, code);
}

int printCrashReport(const PlayerOptions& options) {
    rt::CrashReport report = rt::CrashReport::load(options.reportFile);
    std::fputs(report.format().c_str(), stdout);
    return 0;
}

// Needs no game directory: the registry comes from the layer's modules, and the engine runs on
// default settings without loading a scene.
int writeApi(const PlayerOptions& options) {
    fs::path out(options.outputDirectory);
    std::error_code error;
    fs::create_directories(out, error);
    if (error) throw std::runtime_error("cannot create " + out.string() + ": " + error.message());
    std::shared_ptr<const rt::ClassRegistry> registry = rt::registryFor({&layerModule});
    // An engine of the layer's modules, so that the scene-only components can be made to show their defaults.
    rt::Engine engine(rt::RuntimeSettings{}, rt::resolveModules({&layerModule}));
    rt::ApiReferenceOptions api;
    // Both lists of globals go into one options object used by both writers, so the reference and
    // the luacheck file are given the same names.
    api.globals = rt::bindingScriptGlobals();
    for (rt::ScriptGlobal& g : hostScriptGlobals()) api.globals.push_back(std::move(g));
    api.sceneDefaults = true;
    fs::path markdownPath = out / "scripting-api.md";
    fs::path annotationPath = out / "quarn-api.lua";
    fs::path luacheckPath = out / ".luacheckrc";
    std::ofstream markdown(markdownPath);
    std::ofstream annotations(annotationPath);
    std::ofstream luacheck(luacheckPath);
    if (!markdown || !annotations || !luacheck) throw std::runtime_error("cannot write into " + out.string());
    rt::writeApiReference(*registry, markdown, annotations, api);
    rt::writeLuacheckConfig(*registry, luacheck, api);
    // Closed by hand before the second check, because buffered text may fail only when it is
    // flushed, for example on a full disk. The destructors would hide that, and the success line
    // would still be printed.
    markdown.close();
    annotations.close();
    luacheck.close();
    if (!markdown || !annotations || !luacheck) {
        throw std::runtime_error("writing the API reference into " + out.string() + " failed");
    }
    std::printf("wrote %s, %s and %s\n", markdownPath.c_str(), annotationPath.c_str(), luacheckPath.c_str());
    return 0;
}

}  // namespace quarn::player
