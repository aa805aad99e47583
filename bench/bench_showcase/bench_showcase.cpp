// The showcase played headless through its tour, in-process, twice in one run: once without drawing and once with
// every frame drawn to the last pixel at 1080 x 1920 (the software rasteriser, as the headless player draws its
// screenshots). The tour is played three times back to back in each run; the last round is the steady state
// (pools filled, every screen seen, every label at its longest text), and the figures are taken there.
//   showcase_drawn_frame_vs_plain_frame  mean frame cost with drawing against the same frames without. Headless
//       drawing is Mesa's software rasteriser filling the 2 million pixels of the screen several times over
//       (backdrop, panels, cards, text), which costs milliseconds whatever the layer does, while the frame without
//       drawing costs tens of microseconds; so the ratio is set by the rasteriser, not by our code. The target is
//       what a sound renderer of this screen meets and a wasteful one (a draw call per graphic, textures uploaded
//       every frame, the mesh rebuilt every frame) misses: a drawn frame fits a 60 fps frame, 16.7 ms, written as
//       a ratio to this run's frame without drawing, as bench_render does.
//   showcase_steady_frame_allocations    heap allocations per frame in the last round
#include "bench/support/BenchSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/GameRunner.h"
#include "player/PlayerOptions.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/render/RenderService.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTourSeconds = 12.5;  // the tour's last event is at 11.5 s; its popups and glides end by 12.5 s
constexpr double kDt = 1.0 / 60.0;
constexpr int kRounds = 3;

// A private copy of the showcase whose tour plays `rounds` times, each round kTourSeconds after the one before.
fs::path prepareGame(int rounds) {
    fs::path to = fs::temp_directory_path() / ("quarn-bench-showcase-" + std::to_string(::getpid()));
    fs::remove_all(to);
    fs::copy(QUARN_SHOWCASE_DIR, to, fs::copy_options::recursive);
    std::ifstream in(to / "tour.input");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::ofstream out(to / "rounds.input");
    for (int r = 0; r < rounds; ++r) {
        for (const std::string& line : lines) {
            if (line.empty() || line[0] == '#' || line[0] == '+') {
                out << line << "\n";
                continue;
            }
            std::istringstream words(line);
            double time = 0;
            words >> time;
            std::string rest;
            std::getline(words, rest);
            out << (time + r * kTourSeconds) << rest << "\n";
        }
    }
    return to;
}

struct Run {
    double microsPerFrame = 0;     // mean over the last round
    double allocationsPerFrame = 0;
    long long framesMeasured = 0;
    long long framesThatAllocated = 0;
    int exitCode = 0;
};

Run play(const fs::path& game, bool draw) {
    const long long roundFrames = static_cast<long long>(kTourSeconds / kDt + 0.5);
    quarn::player::PlayerOptions options;
    options.command = quarn::player::PlayerOptions::Command::Run;
    options.gameDirectory = game.string();
    options.inputScript = (game / "rounds.input").string();
    options.frames = kRounds * roundFrames;
    const long long measureFrom = (kRounds - 1) * roundFrames;
    options.dt = kDt;
    Run run;
    std::chrono::steady_clock::time_point start;
    std::uint64_t allocationsBefore = 0, lastCount = 0;
    options.onFrame = [&](long long frame, quarn::rt::Engine& engine) {
        if (draw) {
            // Drawn after the frame's own phases, as its Render phase would for a picture, without the read-back.
            quarn::rt::RenderService& render = engine.service<quarn::rt::RenderService>();
            render.drawOnly();
            render.waitForDrawing();
        }
        const std::uint64_t count = quarn::bench::allocationCount();
        if (frame == measureFrom) {
            start = std::chrono::steady_clock::now();
            allocationsBefore = count;
        } else if (frame > measureFrom) {
            ++run.framesMeasured;
            if (count != lastCount) ++run.framesThatAllocated;
        }
        lastCount = count;
        if (frame == kRounds * roundFrames) {
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            run.microsPerFrame = micros / static_cast<double>(run.framesMeasured);
            run.allocationsPerFrame =
                static_cast<double>(count - allocationsBefore) / static_cast<double>(run.framesMeasured);
        }
    };
    const fs::path here = fs::current_path();
    run.exitCode = quarn::player::runGame(options);
    fs::current_path(here);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    quarn::rt::Log::setStderrEnabled(false);
    ::setenv("QUARN_LBIND_PATH", QUARN_LBIND_DIR, 0);
    ::setenv("QUARN_LUA_PATH", QUARN_LUA_DIR, 0);
    const fs::path game = prepareGame(kRounds);

    // The plain run twice (the first warms caches and the font atlas), then the drawn run; --quick changes
    // nothing here: one tour is 12.5 s of game time and takes a few seconds.
    play(game, false);
    const Run plain = play(game, false);
    const Run drawn = play(game, true);
    fs::remove_all(game);
    if (plain.exitCode != 0 || drawn.exitCode != 0 || plain.framesMeasured == 0) {
        std::printf("the showcase did not play its tour (exit codes %d and %d)\n", plain.exitCode, drawn.exitCode);
        return 1;
    }

    char figures[320];
    std::snprintf(figures, sizeof figures,
                  "%.0f us per frame drawn at 1080x1920 vs %.0f us without drawing, mean of %lld frames of the "
                  "tour's last round; target: a 60 fps frame",
                  drawn.microsPerFrame, plain.microsPerFrame, plain.framesMeasured);
    const double budgetMicros = 1e6 / 60.0;
    quarn::bench::printGoal("showcase_drawn_frame_vs_plain_frame", drawn.microsPerFrame / plain.microsPerFrame, "<=",
                            budgetMicros / plain.microsPerFrame, figures);
    std::snprintf(figures, sizeof figures,
                  "heap allocations per frame of the tour's last round, %lld of %lld frames allocated (drawn run: "
                  "%.2f per frame)",
                  plain.framesThatAllocated, plain.framesMeasured, drawn.allocationsPerFrame);
    quarn::bench::printCountGoal("showcase_steady_frame_allocations", plain.allocationsPerFrame, "<=", 0, figures);
    return 0;
}
