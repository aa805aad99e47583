// The test command in-process on games/runner: how passes, failed assertions, errors, files that do not parse and
// the frames a test waits for are reported, on the console and as JUnit XML.
#include "player/LuaTestRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "PlayerTestSupport.h"
#include "player/GameRunner.h"
#include "runtime/core/Log.h"

namespace quarn::player {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the runner game, with options that point the test command at it.
// The working directory and the stderr switch of the log belong to the whole process, so both are
// put back after each test.
class LuaTests : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before a run can move the working directory; copyPlayerGame also places the copy
        // below the current one.
        here = fs::current_path();
        game = test::copyPlayerGame("runner", "runner");
        options.command = PlayerOptions::Command::Test;
        options.gameDirectory = game.string();
        rt::Log::setStderrEnabled(false);
    }
    void TearDown() override {
        // Goes back before deleting, so that the process is not left standing in a removed folder
        // and the next copy lands in the usual place.
        fs::current_path(here);
        fs::remove_all(game);
        rt::Log::setStderrEnabled(true);
    }
    // Looks a result up by its full name, with the groups joined by " > ", and gives null when
    // there is none. The pointer leads into the runner's results, so it must not outlive the
    // runner.
    const LuaTestRunner::Result* find(const LuaTestRunner& runner, const std::string& name) {
        for (const auto& r : runner.results())
            if (r.name == name) return &r;
        return nullptr;
    }

    fs::path here, game;
    PlayerOptions options;
};

TEST_F(LuaTests, EachOutcomeIsReportedWithItsFileAndLine) {
    LuaTestRunner runner(options);
    std::ostringstream out;
    // The run returns 1 here because some of the game's tests fail on purpose.
    EXPECT_EQ(runner.run(out), 1) << out.str();

    struct Case {
        const char* name;
        bool passed;
        const char* where;    // a prefix of the reported place
        const char* message;  // a part of the message
    };
    // Five rows pass and four fail, which is what the summary line checked at the end must say. A
    // file that does not parse still counts as one failed result, named (load).
    const Case cases[] = {
        {"outcomes > passes", true, "", ""},
        {"outcomes > fails an assertion", false, "tests/a_cases_test.lua:9", "expected 3, got 2"},
        // An error raised in the game's code points at the game's line; the traceback leads back to the test.
        {"outcomes > meets an error in the game", false, "./scripts/main.lua:5", "the game's own failure"},
        {"outcomes > names <odd> & \"quoted\" things", false, "tests/a_cases_test.lua:16",
         "tables differ at [2][1]: expected 3, got 2"},
        {"frames > frames(n) runs exactly n engine frames", true, "", ""},
        {"frames > wait(s) runs frames until s seconds of game time have passed", true, "", ""},
        {"frames > tap reaches a button through the input service", true, "", ""},
        {"(load)", false, "tests/b_broken_test.lua:4", "the test file does not load"},
        {"each file starts in a fresh engine", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LuaTestRunner::Result* r = find(runner, c.name);
        // Stops the test on a missing name, because the lines below read through the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->passed, c.passed) << r->where << ": " << r->message;
        if (c.passed) continue;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r->where.rfind(c.where, 0), 0u) << r->where;
        EXPECT_NE(r->message.find(c.message), std::string::npos) << r->message;
    }
    const LuaTestRunner::Result* error = find(runner, "outcomes > meets an error in the game");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->trace.find("tests/a_cases_test.lua:13"), std::string::npos) << error->trace;
    EXPECT_TRUE(find(runner, "outcomes > fails an assertion")->trace.empty()) << "an assertion needs no traceback";

    const std::string text = out.str();
    EXPECT_NE(text.find("FAIL tests/a_cases_test.lua:9: outcomes > fails an assertion\n    expected 3, got 2\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("FAIL tests/b_broken_test.lua:4: (load)"), std::string::npos) << text;
    // Cuts out the last line. The text ends in a newline, so the search starts one character
    // before it and finds the newline that closes the previous line; for "a\nb\n" it starts at 2,
    // finds 1 and keeps "b\n".
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "5 passed, 4 failed\n") << text;
}

// The totals at the top are the sums over the three suites: 7 + 1 + 1 tests and 3 + 1 + 0
// failures.
TEST_F(LuaTests, JunitNamesEverySuiteAndEscapesWhatXmlCannotHoldAsIs) {
    LuaTestRunner runner(options);
    std::ostringstream out;
    runner.run(out);
    std::ostringstream xml;
    LuaTestRunner::writeJunit(xml, runner.results());
    const std::string text = xml.str();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"9\" failures=\"4\">", 0), 0u)
        << text;
    // The suite fragments stop after the failures attribute, so further attributes may follow
    // without breaking the test. The failure message joins the place and the text with a colon.
    for (const char* part : {
             R"(<testsuite name="tests/a_cases_test.lua" tests="7" failures="3")",
             R"(<testsuite name="tests/b_broken_test.lua" tests="1" failures="1")",
             R"(<testsuite name="tests/c_fresh_test.lua" tests="1" failures="0")",
             R"(name="outcomes &gt; names &lt;odd&gt; &amp; &quot;quoted&quot; things")",
             R"(<failure message="tests/a_cases_test.lua:9: expected 3, got 2">)",
             "</testsuites>\n",
         }) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

TEST_F(LuaTests, TheCommandWritesJunitToThePathGivenAndFailsOnAPathItCannotWrite) {
    // The out folder is not part of the setup at this point, and the first run must fail for that
    // reason alone.
    options.junitFile = (game / "out" / "results.xml").string();
    EXPECT_EQ(runTests(options), kExitStartupFailed) << "the folder does not exist";
    // Each run may leave the process in another directory, so the test returns to its starting
    // point before the next step.
    fs::current_path(here);
    fs::create_directories(game / "out");
    // With the folder in place the result is 1, from the game's failing tests; the report is
    // written all the same.
    EXPECT_EQ(runTests(options), 1);
    fs::current_path(here);
    // Asserted first because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(game / "out" / "results.xml"));
    EXPECT_GT(fs::file_size(game / "out" / "results.xml"), 0u);
}

}  // namespace
}  // namespace quarn::player
