#pragma once
// What a run shows besides its headless frames: the player's window. The game runner calls it around every
// frame; the window back end lives in its own library (SDL), linked only into the quarn-player program, which
// hands a maker of front ends to the runner through PlayerOptions::makeFrontEnd.

namespace quarn::player {

class FrameFrontEnd {
public:
    virtual ~FrameFrontEnd() = default;
    // Before frame `frame` (1 for the first) runs: take the window's input. False ends the run (closed).
    virtual bool beforeFrame(long long frame) = 0;
    // After the frame ran: show it.
    virtual void afterFrame(long long frame) = 0;
    // The run is over (the game quit, a limit, a close): last words such as closing the input recording.
    virtual void finish(long long frames) = 0;
};

}  // namespace quarn::player
