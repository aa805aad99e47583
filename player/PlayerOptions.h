#pragma once
// The command line of quarn-player, parsed into one value. Parsing never touches the file system.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "runtime/core/RuntimeSettings.h"

namespace quarn::rt {
class Engine;
}

namespace quarn::player {

class FrameFrontEnd;

struct PlayerOptions {
    enum class Command { Run, Test, Api, CrashReport, Help };
    Command command = Command::Help;

    // run
    std::string gameDirectory;
    std::optional<long long> frames;   // stop after this many frames
    std::optional<double> seconds;     // stop once this much game-clock time has been simulated
    double dt = 1.0 / 60.0;            // fixed real time step per frame
    rt::Platform platform = rt::Platform::LinuxDesktop;
    std::string platformText = "linux";
    bool strict = false;               // a logged error or exception makes the exit code non-zero
    bool realtime = false;             // sleep so that frames follow the wall clock
    std::string scene;                 // scene file relative to the game directory; empty: the default lookup
    std::string persistentDirectory;   // phone rows: the persistent data path; empty: DIR/write/
    std::string audioOut;              // write the mixed sound to this WAV file; empty: nowhere
    std::string inputScript;           // input timeline to play (see runtime/input/InputScript.h); empty: none
    std::string javaClassPath;         // embed a JVM with this class path; empty: no Java VM
    struct Screenshot {
        double time = 0;               // game time in seconds: the first frame that reaches it is written
        std::string file;
    };
    std::vector<Screenshot> screenshots;
    long long screenshotEvery = 0;     // write every N-th frame into screenshotDirectory; 0: never
    std::string screenshotDirectory;
    std::vector<double> dumpTreeTimes;  // print the scene tree after the first frame reaching each game time
    std::vector<std::pair<float, float>> whyClicks;  // explain these screen points after the last frame
    bool wantsPictures() const { return !screenshots.empty() || screenshotEvery > 0; }
    // Called after every frame with the frame number (1 for the first) and the engine; for programs that run a
    // game in-process and watch it (the soak benchmark). Not a command-line option.
    std::function<void(long long frame, rt::Engine& engine)> onFrame;
    int screenWidth = 1080;            // the screen's size in pixels
    int screenHeight = 1920;
    int safeAreaInsets[4] = {0, 0, 0, 0};  // left, top, right, bottom insets of the safe area, in pixels
    bool watch = false;                // reload changed scripts and scene files while the game runs
    double watchInterval = 0.1;        // wall-clock seconds between looks at the files (not a command-line option)
    bool window = false;               // show the frames in a desktop window, its input going to the game
    std::string recordInput;           // with the window: write its input as an input script; empty: none
    std::vector<Screenshot> windowScreenshots;  // with the window: PNGs of what the window shows
    // Makes the window for `window` (quarn-player's main sets it: the window back end is linked into that
    // program only). Called with the options (file names made absolute) once the engine exists; throws to fail
    // the start.
    std::function<std::unique_ptr<FrameFrontEnd>(const PlayerOptions&, rt::Engine&)> makeFrontEnd;

    // test (also takes the run options that shape the engine: --dt, --platform, --screen, --safe-area ...)
    std::string junitFile;             // write the results as JUnit XML here; empty: nowhere

    // api
    std::string outputDirectory;

    // crash-report
    std::string reportFile;
};

// Throws std::invalid_argument with a message that names the bad argument.
PlayerOptions parsePlayerOptions(const std::vector<std::string>& arguments);

const char* playerUsage();

}  // namespace quarn::player
