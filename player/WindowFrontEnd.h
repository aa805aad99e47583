#pragma once
// The player's window (--window): every frame drawn offscreen is shown in a desktop window, the window's input
// goes to the game, the mixer plays through the sound card, and closing the window ends the run.
//
// Timing: the engine still steps a fixed --dt per frame, exactly as a headless run, and frames are paced to
// the wall clock at that rate (a slow machine slows the game down rather than skipping frames). Input taken
// before frame k is delivered in frame k; with --record-input it is written stamped half a frame before that
// frame's real time ((k - 0.5) x dt), so that --input with the same --dt delivers every event in the same frame,
// whatever the rounding of the clock.

#include <chrono>
#include <memory>
#include <vector>

#include "player/FrameFrontEnd.h"
#include "player/PlayerOptions.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt {
class DesktopWindow;
class Engine;
class InputRecorder;
class RenderService;
class WindowInputPump;
}  // namespace quarn::rt

namespace quarn::player {

class WindowFrontEnd final : public FrameFrontEnd {
public:
    // Opens the window (throws rt::WindowUnavailable naming what is missing), starts drawing every frame
    // (throws rt::RenderUnavailable) and moves the sound to the sound card (a warning, and silence, without one).
    // `options` carries absolute file names; the front end keeps a copy.
    WindowFrontEnd(const PlayerOptions& options, rt::Engine& engine);
    ~WindowFrontEnd() override;

    bool beforeFrame(long long frame) override;
    void afterFrame(long long frame) override;
    void finish(long long frames) override;

    // The maker quarn-player's main hands to the game runner.
    static std::unique_ptr<FrameFrontEnd> make(const PlayerOptions& options, rt::Engine& engine);

private:
    const PlayerOptions options_;
    rt::Engine& engine_;
    rt::RenderService& render_;
    std::unique_ptr<rt::DesktopWindow> window_;
    std::unique_ptr<rt::InputRecorder> recorder_;
    std::unique_ptr<rt::WindowInputPump> pump_;
    std::vector<PlayerOptions::Screenshot> shots_;
    std::vector<bool> shotDue_;
    rt::Texture shown_;  // what the window shows, read back for a window screenshot
    std::chrono::steady_clock::time_point paceStart_;
    long long paceFrames_ = 0;
};

}  // namespace quarn::player
