#pragma once
// A timeline of input events read from text, for scripted and headless runs (the player's input file, tests);
// the format is described for script authors in docs/input.md.
// The input service delivers each event once the real-time clock reaches its time, so a paused game (time
// scale 0) still receives its input.
//
// Format: one event per line,
//
//     <time> <command> <arguments...>        # a comment
//
// <time> is in seconds on the real-time clock (seconds since start-up, shifted by the origin the script is
// scheduled with), or "+<seconds>" for a time after the previous line's. Times may repeat but never go back.
// Blank lines and everything after '#' are ignored. Words are lower case; numbers are decimal.
// Coordinates are screen pixels with the origin at the bottom-left corner and y up.
//
//     move <x> <y>                           the mouse moves to the point
//     down [<button>] <x> <y>                a mouse button goes down at the point (0 left, the default; 1 right;
//     up [<button>] <x> <y>                  2 middle), or is released there
//     scroll <dx> <dy>                       the scroll wheel turns
//     touch <finger> <phase> <x> <y>         phase: began, moved, stationary, ended or canceled; finger >= 0
//     gyro attitude <x> <y> <z> <w>          the device attitude (a quaternion, normalised when delivered)
//     gyro rate <x> <y> <z>                  rotation rate in rad/s (sets the unbiased rate too)
//     gyro unbiased <x> <y> <z>              unbiased rotation rate only
//     gyro gravity <x> <y> <z>               gravity in g
//     gyro useraccel <x> <y> <z>             user acceleration in g
//     text "<text>"                          text typed (UTF-8; \" \\ and \u{hex} escapes), one event per
//                                            code point, all at the line's time
//     key [down|up] <name>                   an editing key pressed and released, or only one of the two:
//                                            backspace, delete, enter, tab, escape, left, right, up, down,
//                                            home, end, shift, control
//
// A finger's lines must make whole touches: "began" first, then any "moved"/"stationary", then "ended" or
// "canceled"; a finger may begin again after that. A script may end with fingers still down.
//
// Example: a tap with the mouse, then a one-finger drag.
//
//     0.10 down 540 960
//     0.20 up 540 960
//     1.00 touch 0 began 100 100
//     +0.1 touch 0 moved 150 100
//     +0.1 touch 0 ended 200 100
//
// Every fault is an InputScriptError whose message starts with "<source>:<line>:".

#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/InputEvent.h"

namespace quarn::rt {

class InputScript {
public:
    struct Entry {
        double time = 0;  // real-time seconds, before the origin is added
        InputEvent event;
        int line = 0;  // 1-based line in the source
    };

    // `source` names the text in error messages (a file name, or "input script").
    static InputScript parse(std::string_view text, std::string_view source = "input script");
    // Reads and parses a file; throws std::runtime_error if it cannot be read.
    static InputScript load(const std::string& path);

    const std::vector<Entry>& entries() const noexcept { return entries_; }
    bool empty() const noexcept { return entries_.empty(); }
    // The time of the last event (0 for an empty script).
    double endTime() const noexcept { return entries_.empty() ? 0.0 : entries_.back().time; }

private:
    std::vector<Entry> entries_;
};

}  // namespace quarn::rt
