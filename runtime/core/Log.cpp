/*
 * Sends each log entry to an error counter, a printed stream and a list of subscribers.
 * Main-thread writes go through all three at once, with consecutive identical entries collapsed in
 * print only. Messages from other threads are printed immediately but queued under a mutex, and
 * reach the counter and subscribers when the main thread drains the queue. LogCapture builds on
 * the same calls, muting the print and subscribing for its lifetime.
 */
#include "runtime/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quarn::rt {

namespace {
struct LogState {
    std::vector<std::pair<int, Log::Subscriber>> subscribers;
    // Only counts up, so the token of a removed subscriber is not handed to a later one.
    int nextToken = 1;
    std::atomic<bool> stderrEnabled{true};  // post() reads it on other threads
    bool delivering = false;
    std::uint64_t errors = 0;
    std::FILE* sink = nullptr;  // null: standard error
    // The last entry printed and how often it came again since; repeats are printed as one line with a count.
    LogLevel lastLevel = LogLevel::Log;
    std::string lastMessage, lastTrace;
    bool hasLast = false;
    std::uint64_t repeats = 0;

    std::FILE* out() const { return sink ? sink : stderr; }
    // Must run before the last entry is overwritten, since the line takes its level from there.
    // Four identical errors in a row print the message once, then "came 3 more times".
    void printRepeats() {
        if (repeats == 0) return;
        std::fprintf(out(), "[%s] (the %s above came %llu more time%s)\n", logLevelName(lastLevel),
                     logLevelName(lastLevel), static_cast<unsigned long long>(repeats), repeats == 1 ? "" : "s");
        repeats = 0;
    }
    // Runs at program exit, so a run of repeats still open then gets its count printed.
    ~LogState() {
        if (stderrEnabled) printRepeats();
    }
};
LogState& state() {
    static LogState s;
    return s;
}

struct Posted {
    std::mutex mutex;
    std::vector<std::pair<LogLevel, std::string>> messages;
    std::vector<std::pair<LogLevel, std::string>> delivering;  // the main thread's copy, reused
};
Posted& posted() {
    // Never deleted, so the mutex and queue stay valid while static objects are being destroyed.
    static Posted* p = new Posted;  // other threads may post during exit
    return *p;
}

void writeToSubscribers(LogState& s, LogLevel level, std::string_view message, std::string_view stackTrace) {
    // The nested entry is still counted and printed by write(); only the subscribers miss it.
    if (s.delivering) return;  // a subscriber that logs does not re-enter the subscribers
    s.delivering = true;
    // The entry only views the caller's text, so a subscriber that keeps it must copy the strings,
    // as LogCapture does.
    LogEntry entry{level, message, stackTrace};
    // Index loop: a subscriber may subscribe or unsubscribe while we deliver.
    for (std::size_t i = 0; i < s.subscribers.size(); ++i) {
        try {
            s.subscribers[i].second(entry);
        } catch (...) {
            // A failing subscriber must not take the log down with it.
        }
    }
    s.delivering = false;
}
}  // namespace

const char* logLevelName(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Assert: return "assert";
        case LogLevel::Warning: return "warning";
        case LogLevel::Log: return "log";
        case LogLevel::Exception: return "exception";
    }
    return "log";
}

void Log::write(LogLevel level, std::string_view message, std::string_view stackTrace) {
    LogState& s = state();
    // Counted ahead of the print check and the collapsing, so muted and repeated errors count as
    // well, and asserts count along with them.
    if (level == LogLevel::Error || level == LogLevel::Exception || level == LogLevel::Assert) ++s.errors;
    if (s.stderrEnabled) {
        if (s.hasLast && level == s.lastLevel && message == s.lastMessage && stackTrace == s.lastTrace) {
            ++s.repeats;  // the same message from the same place: counted, printed once the run of repeats ends
        } else {
            // The pending count belongs to the previous message, so it has to come out before the
            // new one.
            s.printRepeats();
            std::FILE* out = s.out();
            // A string_view need not end in a null character, so its length is passed as the
            // precision.
            std::fprintf(out, "[%s] %.*s\n", logLevelName(level), int(message.size()), message.data());
            if (!stackTrace.empty()) std::fprintf(out, "%.*s\n", int(stackTrace.size()), stackTrace.data());
            try {
                s.lastMessage.assign(message);
                s.lastTrace.assign(stackTrace);
                s.lastLevel = level;
                s.hasLast = true;
            } catch (...) {
                s.hasLast = false;  // out of memory: no collapsing
            }
        }
    }
    writeToSubscribers(s, level, message, stackTrace);
}

void Log::post(LogLevel level, std::string_view message) {
    Posted& p = posted();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Under the lock, so that posts from several threads do not interleave on standard error either.
    if (state().stderrEnabled) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(message.size()), message.data());
    p.messages.emplace_back(level, std::string(message));
}

void Log::deliverPosted() {
    Posted& p = posted();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.messages.empty()) return;
        // Swapping keeps the lock short and lets both vectors reuse their storage. Subscribers
        // then run without the mutex, so one that calls post() does not deadlock; its message
        // waits for the next delivery.
        p.delivering.swap(p.messages);
    }
    LogState& s = state();
    for (const auto& [level, message] : p.delivering) {
        if (level == LogLevel::Error || level == LogLevel::Exception || level == LogLevel::Assert) ++s.errors;
        // Goes straight to the subscribers instead of through write(), because post() has already
        // printed the message.
        writeToSubscribers(s, level, message, {});
    }
    p.delivering.clear();
}

int Log::subscribe(Subscriber subscriber) {
    LogState& s = state();
    int token = s.nextToken++;
    s.subscribers.emplace_back(token, std::move(subscriber));
    return token;
}

// An unknown or already removed token is ignored.
void Log::unsubscribe(int token) {
    auto& subs = state().subscribers;
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if (it->first == token) {
            subs.erase(it);
            return;
        }
    }
}

void Log::setStderrEnabled(bool enabled) {
    LogState& s = state();
    // The count is printed while the output is still on; otherwise it would be held back with the
    // rest.
    if (s.stderrEnabled && !enabled) s.printRepeats();
    s.stderrEnabled = enabled;
    // Forgetting the last entry makes the next one print in full, even if it is the same message
    // again.
    s.hasLast = false;
}

void Log::flushRepeats() {
    LogState& s = state();
    if (s.stderrEnabled) s.printRepeats();
    s.hasLast = false;
    std::fflush(s.out());
}

void Log::setStderrStream(std::FILE* stream) {
    LogState& s = state();
    // The count goes to the old stream, where the message it refers to was printed. The stream is
    // only borrowed: nothing here closes it.
    if (s.stderrEnabled) s.printRepeats();
    s.sink = stream;
    s.hasLast = false;
}
bool Log::stderrEnabled() { return state().stderrEnabled; }
std::uint64_t Log::errorCount() { return state().errors; }
void Log::resetCounts() { state().errors = 0; }

// The old setting is read before muting, so when captures are nested the inner one restores "off"
// and the outer one the original value. The subscriber holds this, which is why the destructor
// must unsubscribe.
LogCapture::LogCapture() : previousStderr_(Log::stderrEnabled()) {
    Log::setStderrEnabled(false);
    token_ = Log::subscribe([this](const LogEntry& e) {
        entries_.push_back(Entry{e.level, std::string(e.message), std::string(e.stackTrace)});
    });
}

LogCapture::~LogCapture() {
    Log::unsubscribe(token_);
    Log::setStderrEnabled(previousStderr_);
}

// Case-sensitive substring search; an empty fragment matches as soon as there is one entry.
bool LogCapture::contains(std::string_view fragment) const {
    for (const Entry& e : entries_) {
        if (e.message.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::count(LogLevel level) const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

}  // namespace quarn::rt
