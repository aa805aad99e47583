#pragma once
// One crash report file as CrashReporter writes it, read back: the ids, the reason, the raw return addresses
// and the memory map of the process that crashed. format() symbolises the addresses with libdw (function,
// source file and line, module) from the binaries named in the map, which must still be on disk.
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::rt {

class CrashReport {
public:
    // Throws std::runtime_error when the file cannot be read or is not a crash report.
    static CrashReport load(const std::string& path);
    static CrashReport parse(const std::string& text);

    const std::string& appId() const noexcept { return appId_; }
    const std::string& userId() const noexcept { return userId_; }
    const std::string& reason() const noexcept { return reason_; }
    long long pid() const noexcept { return pid_; }
    long long time() const noexcept { return time_; }
    const std::vector<std::uint64_t>& addresses() const noexcept { return addresses_; }
    // True when the writer reached the end (a report cut short by a second fault is still readable).
    bool complete() const noexcept { return complete_; }

    // One line per frame: "#n 0x... in function at file:line (module)"; what cannot be resolved is left out.
    std::vector<std::string> symbolisedFrames() const;
    // The whole report as text for a person: ids, reason, time, then the symbolised backtrace.
    std::string format() const;

private:
    std::string appId_, userId_, reason_, maps_;
    long long pid_ = 0, time_ = 0;
    std::vector<std::uint64_t> addresses_;
    bool complete_ = false;
};

}  // namespace quarn::rt
