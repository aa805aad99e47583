#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

enum class LogLevel { Error, Assert, Warning, Log, Exception };

const char* logLevelName(LogLevel level) noexcept;

struct LogEntry {
    LogLevel level;
    std::string_view message;
    std::string_view stackTrace;
};

// The engine log: levelled messages with a stack trace, delivered to subscribers (the debug overlay, tests, the
// player's --strict check) and to standard error. Main thread, except post(); a subscriber may log (it is not
// re-entered).
class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static void write(LogLevel level, std::string_view message, std::string_view stackTrace = {});
    static void error(std::string_view message, std::string_view stackTrace = {}) {
        write(LogLevel::Error, message, stackTrace);
    }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void info(std::string_view message) { write(LogLevel::Log, message); }
    static void exception(std::string_view message, std::string_view stackTrace = {}) {
        write(LogLevel::Exception, message, stackTrace);
    }
    static void assertion(std::string_view message) { write(LogLevel::Assert, message); }

    // From any thread: the message goes to standard error at once and to the subscribers when the main thread
    // next calls deliverPosted() (the engine does at the start of every frame), so that subscribers only ever
    // run on the main thread.
    static void post(LogLevel level, std::string_view message);
    // Main thread: hands the posted messages to the subscribers, in the order they were posted.
    static void deliverPosted();

    // Returns a token for unsubscribe().
    static int subscribe(Subscriber subscriber);
    static void unsubscribe(int token);

    // The standard-error sink; tests turn it off (see LogCapture). It prints an entry that repeats the one before
    // (same level, message and trace) only as a count, one line once the repeats end (or at flushRepeats and at
    // exit): an error raised every frame shows its traceback once. Subscribers get every entry.
    static void setStderrEnabled(bool enabled);
    static bool stderrEnabled();
    // Prints the count of pending repeats now (the player calls it when a run ends).
    static void flushRepeats();
    // Where the standard-error sink writes (null: standard error); for tests.
    static void setStderrStream(std::FILE* stream);

    // Counts of errors and exceptions written since start (or since resetCounts).
    static std::uint64_t errorCount();
    static void resetCounts();
};

// Collects log entries for the lifetime of the object and mutes standard error meanwhile; for tests.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
        std::string stackTrace;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    std::size_t count(LogLevel level) const;
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int token_;
    bool previousStderr_;
};

}  // namespace quarn::rt
