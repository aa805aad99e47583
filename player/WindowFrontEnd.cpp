/*
 * Shows an engine's offscreen frames in a window and paces the run to the wall clock. The
 * constructor wires the window, the render service, the sound and the input pump together. For
 * each frame, beforeFrame() feeds input to the game and marks the screenshots that will fall due,
 * and afterFrame() presents the picture, writes the marked ones and sleeps. finish() closes the
 * input recording, so it belongs after the last frame.
 */
#include "player/WindowFrontEnd.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/audio/AudioService.h"
#include "runtime/core/Clocks.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/desktop/DesktopWindow.h"
#include "runtime/desktop/InputRecorder.h"
#include "runtime/desktop/SdlAudioDevice.h"
#include "runtime/desktop/WindowInputPump.h"
#include "runtime/input/InputService.h"
#include "runtime/render/RenderService.h"

namespace quarn::player {
namespace {

// Behind the wall clock by more than this many frames, pacing starts again from now instead of running frames
// back to back to catch up.
constexpr long long kPaceSlack = 3;

}  // namespace

WindowFrontEnd::WindowFrontEnd(const PlayerOptions& options, rt::Engine& engine)
    : options_(options),
      engine_(engine),
      render_(engine.service<rt::RenderService>()),
      shots_(options.windowScreenshots),
      shotDue_(options.windowScreenshots.size(), false) {
    std::string title = "Quarn - " + std::filesystem::path(options.gameDirectory).filename().string();
    window_ = std::make_unique<rt::DesktopWindow>(options.screenWidth, options.screenHeight, title);
    render_.ensureContext();
    render_.setDrawEveryFrame(true);
    rt::AudioService& audio = engine.service<rt::AudioService>();
    std::string sound = "the file of --audio-out";
    // --audio-out keeps the sound in its file; otherwise the sound card plays it.
    if (audio.wavOutput() == nullptr) {
        try {
            auto device = std::make_unique<rt::SdlAudioDevice>(audio.mixer());
            sound = "SDL audio (" + device->driver() + ")";
            audio.setDevice(std::move(device));
        } catch (const std::runtime_error& e) {
            sound = "none";
            rt::Log::warning(std::string("--window: no sound: ") + e.what());
        }
    }
    rt::Log::info("window: " + std::to_string(window_->windowWidth()) + "x" + std::to_string(window_->windowHeight()) +
                  " pixels for a " + std::to_string(options.screenWidth) + "x" + std::to_string(options.screenHeight) +
                  " screen, video driver " + window_->videoDriver() + ", sound " + sound);
    pump_ = std::make_unique<rt::WindowInputPump>(engine.service<rt::InputService>(), *window_);
    if (!options.recordInput.empty()) {
        recorder_ = std::make_unique<rt::InputRecorder>(options.recordInput);
        const int* inset = options.safeAreaInsets;
        char line[200];
        // The format %.17g prints enough digits to read back the exact same double, so a replay
        // steps by the same dt.
        std::snprintf(line, sizeof line,
                      "input recorded in the window; replay it headless with the same frame step and screen: "
                      "--input FILE --dt %.17g --screen %dx%d --safe-area %d,%d,%d,%d",
                      options.dt, options.screenWidth, options.screenHeight, inset[0], inset[1], inset[2], inset[3]);
        recorder_->comment(line);
        pump_->setRecorder(recorder_.get());
    }
    paceStart_ = std::chrono::steady_clock::now();
}

// Defined here because the header only declares the owned types, which a unique_ptr must see in
// full to delete. Members are destroyed in reverse order, so the pump goes before the recorder and
// window it was given.
WindowFrontEnd::~WindowFrontEnd() = default;

std::unique_ptr<FrameFrontEnd> WindowFrontEnd::make(const PlayerOptions& options, rt::Engine& engine) {
    return std::make_unique<WindowFrontEnd>(options, engine);
}

bool WindowFrontEnd::beforeFrame(long long) {
    const rt::Clocks& clocks = engine_.clocks();
    // Delivered by the first frame whose real time reaches the stamp: this one.
    const double stamp = clocks.realtimeSinceStartup() + 0.5 * options_.dt;
    if (!pump_->pump(stamp)) return false;
    // The same choice of frame as the runner's --screenshot.
    const double frameDt = std::min(options_.dt, clocks.maximumDeltaTime());
    // The game time this frame will reach. From 1.00 with dt 0.02 and time scale 0.5 it is 1.01,
    // so a shot set for 1.01 falls due now; the 1e-9 below absorbs rounding.
    const double nextTime = clocks.time() + frameDt * clocks.timeScale();
    for (std::size_t s = 0; s < shots_.size(); ++s)
        if (!shotDue_[s] && !shots_[s].file.empty() && nextTime + 1e-9 >= shots_[s].time) shotDue_[s] = true;
    return true;
}

void WindowFrontEnd::afterFrame(long long) {
    const rt::Texture& picture = render_.framePicture();
    if (picture.width() > 0) window_->present(picture);
    for (std::size_t s = 0; s < shots_.size(); ++s) {
        if (!shotDue_[s] || shots_[s].file.empty()) continue;
        try {
            window_->readBack(shown_);
            shown_.writePng(shots_[s].file);
        } catch (const std::exception& e) {
            rt::Log::error(std::string("window screenshot: ") + e.what());
        }
        // Clearing the name after a failed write too keeps the shot from being tried again on each
        // later frame.
        shots_[s].file.clear();  // taken
    }
    ++paceFrames_;
    // Computed from the start and the frame count, so sleep errors don't add up: at dt 0.02, frame
    // 50 is due 1 s after the start. Finishing it at 1.05 s is within the 0.06 s slack and the
    // next frames catch up; at 1.07 s the count restarts.
    const auto due = paceStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(options_.dt * double(paceFrames_)));
    const auto now = std::chrono::steady_clock::now();
    if (now > due + std::chrono::duration<double>(options_.dt * kPaceSlack)) {
        paceStart_ = now;
        paceFrames_ = 0;
    } else {
        std::this_thread::sleep_until(due);
    }
}

void WindowFrontEnd::finish(long long frames) {
    if (!recorder_) return;
    char line[96];
    std::snprintf(line, sizeof line, "the run ended after frame %lld (--frames %lld replays it to there)", frames,
                  frames);
    recorder_->comment(line);
    // A recording that can't be closed is logged rather than thrown, so the end of the run goes
    // on.
    try {
        recorder_->close();
    } catch (const std::exception& e) {
        rt::Log::error(e.what());
    }
}

}  // namespace quarn::player
