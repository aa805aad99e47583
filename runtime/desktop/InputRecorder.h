#pragma once
// Writes input events as an input script (the format of InputScript, docs/input.md), each line at the real time
// the caller gives, so that a run given the file with --input receives the same events in the same frames.
// Lines go out through a buffered file as they come; close() (or the destructor) flushes and closes.

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/input/InputEvent.h"

namespace quarn::rt {

class InputRecorder {
public:
    // Creates (or truncates) `path`; throws std::runtime_error naming the path and the reason.
    explicit InputRecorder(const std::string& path);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // A comment line ("# " + text).
    void comment(std::string_view text);
    // One event at `time` (seconds on the real-time clock). Text events are better given whole to text().
    void record(double time, const InputEvent& event);
    // Typed text (UTF-8, printable characters) as one text line.
    void text(double time, std::string_view utf8);
    // Flushes and closes; throws std::runtime_error when the data could not be written. Closing twice does
    // nothing; later records are dropped.
    void close();
    const std::string& path() const noexcept { return path_; }

    // The line record() writes, without its new line; for tests and for error messages.
    static std::string formatLine(double time, const InputEvent& event);

private:
    // Writes the line into buffer (size bytes) and returns its length, or -1 for an event that has no line.
    static int format(char* buffer, std::size_t size, double time, const InputEvent& event);

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace quarn::rt
