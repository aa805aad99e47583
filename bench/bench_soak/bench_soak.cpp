// The soak: two games run in-process for many frames (1,000,000 each by default; --frames N, --quick for a
// short run), with memory (resident set) and frame time sampled every 10,000 frames. Leaks show as memory
// that keeps growing after the warm-up, slow paths that grow with time as frame times that rise.
//   recycling_list  the example: a 10,000-entry list scrolled by a scripted user, the user replayed forever
//   screen_churn    a screen with buttons, listeners, tweeners and a list made and destroyed every frame
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "player/GameRunner.h"
#include "player/PlayerOptions.h"
#include "runtime/core/Log.h"
#include "runtime/script/NativeCoreLibrary.h"

namespace fs = std::filesystem;

namespace {

constexpr long long kSampleEvery = 10000;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Sample {
    long long frame;
    double megabytes;
    double microsPerFrame;  // mean over the frames since the last sample
};

// A private copy of a game directory (the player writes into it, and the soak changes the recycling list).
fs::path copyGame(const fs::path& from, const std::string& name) {
    fs::path to = fs::temp_directory_path() / ("quarn-soak-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
}

std::vector<Sample> soak(const fs::path& game, long long frames) {
    std::vector<Sample> samples;
    auto last = std::chrono::steady_clock::now();
    quarn::player::PlayerOptions options;
    options.command = quarn::player::PlayerOptions::Command::Run;
    options.gameDirectory = game.string();
    options.frames = frames;
    options.onFrame = [&](long long frame, quarn::rt::Engine&) {
        if (frame % kSampleEvery != 0) return;
        auto now = std::chrono::steady_clock::now();
        double micros = std::chrono::duration<double, std::micro>(now - last).count() / kSampleEvery;
        last = now;
        samples.push_back({frame, residentMegabytes(), micros});
        std::printf("  frame %9lld  %8.1f MiB  %8.2f us/frame\n", frame, samples.back().megabytes, micros);
        std::fflush(stdout);
    };
    fs::path here = fs::current_path();
    int code = quarn::player::runGame(options);
    fs::current_path(here);
    if (code != 0) std::printf("  the game ended with exit code %d\n", code);
    return samples;
}

// The resident set settles only once the script heap's collection cycles have reached their largest size, which
// takes the recycling list about 100,000 frames; a warm-up shorter than that reads that settling as growth.
constexpr long long kSettledFrame = 100000;

// Figures after the warm-up (the first tenth of the run, and at least up to kSettledFrame when the run goes on
// for four samples past it): memory at the end against memory at the end of the warm-up, and the frame time of
// the last samples against the first ones after the warm-up.
void report(const std::string& name, const std::vector<Sample>& samples) {
    if (samples.size() < 4) {
        std::printf("GOAL %s_memory_growth: not measured (too few samples; run more than %lld frames)\n",
                    name.c_str(), 4 * kSampleEvery);
        return;
    }
    std::size_t warm = std::max<std::size_t>(1, samples.size() / 10);
    const std::size_t settled = static_cast<std::size_t>(kSettledFrame / kSampleEvery) - 1;  // the sample there
    if (warm < settled && settled + 4 < samples.size()) warm = settled;
    // Frame times are compared as means over a tenth of the samples after the warm-up, and over at least three
    // (or half of a short run's) so that one sample's jitter does not decide.
    const std::size_t after = samples.size() - warm;
    const std::size_t window = std::max<std::size_t>({1, after / 10, std::min<std::size_t>(3, after / 2)});
    double startMb = samples[warm].megabytes, endMb = samples.back().megabytes;
    double peakMb = startMb;
    for (std::size_t i = warm; i < samples.size(); ++i) peakMb = std::max(peakMb, samples[i].megabytes);
    auto meanTime = [&](std::size_t from, std::size_t count) {
        double total = 0;
        for (std::size_t i = from; i < from + count; ++i) total += samples[i].microsPerFrame;
        return total / static_cast<double>(count);
    };
    double startUs = meanTime(warm, window), endUs = meanTime(samples.size() - window, window);
    char figures[256];
    std::snprintf(figures, sizeof figures, "%.1f MiB at frame %lld, %.1f MiB at frame %lld, peak %.1f MiB",
                  startMb, samples[warm].frame, endMb, samples.back().frame, peakMb);
    quarn::bench::printGoal(name + "_memory_growth", endMb / startMb, "<=", 1.01, figures);
    std::snprintf(figures, sizeof figures, "%.2f us per frame at the end vs %.2f us after warm-up, %zu samples",
                  endUs, startUs, window);
    quarn::bench::printGoal(name + "_frame_time_end_vs_start", endUs / startUs, "<=", 1.02, figures);
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 1000000;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quick") quick = true;
        if (a == "--frames" && i + 1 < argc) frames = std::atoll(argv[++i]);
    }
    // --quick: the recycling list (a few microseconds a frame) runs past its settling; the churn, a hundred times
    // slower per frame and settled early, runs 50,000 frames.
    long long listFrames = quick ? kSettledFrame + 50000 : frames;
    if (quick) frames = 50000;
    quarn::rt::Log::setStderrEnabled(false);  // the recycling list reports every replay of its user
    ::setenv("QUARN_LBIND_PATH", QUARN_LBIND_DIR, 0);  // the player looks there before its own folder

    fs::path list = copyGame(QUARN_SOAK_RECYCLING_DIR, "recycling");
    {
        // The scripted user plays again every 600 frames instead of quitting after one round.
        std::ofstream main(list / "scripts" / "main.lua", std::ios::app);
        main << "\nApplication.Quit = function() end\n"
                "local playOnce = RecyclingList.Tick\n"
                "RecyclingList.Tick = function(frame) return playOnce((frame - 1) % 600 + 1) end\n";
    }
    fs::path churn = copyGame(QUARN_SOAK_CHURN_DIR, "churn");

    std::printf("recycling_list, %lld frames\n", listFrames);
    auto listSamples = soak(list, listFrames);
    std::printf("screen_churn, %lld frames\n", frames);
    auto churnSamples = soak(churn, frames);
    report("soak_recycling_list", listSamples);
    report("soak_screen_churn", churnSamples);
    fs::remove_all(list);
    fs::remove_all(churn);
    return 0;
}
