// The printed log collapses a message repeated from the same place into one line with a count, and keeps the
// first full traceback; subscribers still get every entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/core/Log.h"

namespace quarn::rt {
namespace {

// The printed log of the calls made in `body`.
template <class F>
std::string printed(F body) {
    // The log writes to a temporary file for the length of `body`; the enabled flag is saved first
    // and put back afterwards, so other tests find it as it was.
    std::FILE* file = std::tmpfile();
    const bool wasEnabled = Log::stderrEnabled();
    Log::setStderrEnabled(true);
    Log::setStderrStream(file);
    body();
    // A count still pending when `body` returns has to be written while the file is still the
    // stream, or a run of repeats at the very end would be missing from the text.
    Log::flushRepeats();
    // Detached before the file is closed, so the log does not keep a closed stream.
    Log::setStderrStream(nullptr);
    Log::setStderrEnabled(wasEnabled);
    std::string text;
    std::rewind(file);
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Counts matches that do not overlap, since each search starts past the last match. `part` must
// not be empty: an empty one would match at the same place for ever.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST(LogTest, AnErrorRepeatedEveryFrameIsPrintedOnceWithItsTracebackAndACount) {
    int delivered = 0;
    const int token = Log::subscribe([&](const LogEntry&) { ++delivered; });
    const std::string out = printed([] {
        for (int frame = 0; frame < 24; ++frame) {
            Log::exception("scripts/main.lua:7: boom", "stack traceback:\n\tscripts/main.lua:7: in function 'Tick'");
        }
        Log::exception("scripts/main.lua:9: boom", "stack traceback:\n\tscripts/main.lua:9: in function 'Tick'");
        Log::info("next");
        Log::info("next");
    });
    Log::unsubscribe(token);
    EXPECT_EQ(delivered, 27);
    EXPECT_EQ(occurrences(out, "scripts/main.lua:7: boom"), 1u) << out;
    EXPECT_EQ(occurrences(out, "stack traceback:"), 2u) << out;  // one per distinct place
    EXPECT_NE(out.find("[exception] (the exception above came 23 more times)"), std::string::npos) << out;
    EXPECT_LT(out.find("23 more times"), out.find("main.lua:9: boom")) << "the count comes where the repeats end";
    EXPECT_NE(out.find("[log] (the log above came 1 more time)"), std::string::npos) << out;
}

TEST(LogTest, TheSameMessageFromAnotherPlaceIsPrintedAgain) {
    const std::string out = printed([] {
        // The message is the same three times, so the place decides: "at b" differs from "at a"
        // and prints again, while the second "at b" adds to a count.
        Log::error("failed", "at a");
        Log::error("failed", "at b");
        Log::error("failed", "at b");
    });
    EXPECT_EQ(occurrences(out, "[error] failed"), 2u) << out;
    EXPECT_NE(out.find("came 1 more time"), std::string::npos) << out;
}

}  // namespace
}  // namespace quarn::rt
