// The command line of the test command, of --watch and of the window's options.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "player/PlayerOptions.h"

namespace quarn::player {
namespace {

// The arguments start with the command, without a program name, and the game directory follows it.
// An option that is not given leaves its field empty.
TEST(PlayerCommandLine, TestAndWatchOptions) {
    const PlayerOptions test = parsePlayerOptions({"test", "game", "--junit", "out.xml", "--dt", "0.02"});
    EXPECT_EQ(test.command, PlayerOptions::Command::Test);
    EXPECT_EQ(test.gameDirectory, "game");
    EXPECT_EQ(test.junitFile, "out.xml");
    EXPECT_DOUBLE_EQ(test.dt, 0.02);
    const PlayerOptions run = parsePlayerOptions({"run", "game", "--watch"});
    EXPECT_TRUE(run.watch);
    EXPECT_TRUE(run.junitFile.empty());
}

TEST(PlayerCommandLine, WindowOptions) {
    // The screenshot option may be repeated, and the entries keep the order of the command line.
    // Each value is split at the colon: "2.5:a.png" becomes time 2.5 and file a.png.
    const PlayerOptions run = parsePlayerOptions({"run", "game", "--window", "--record-input", "tour.input",
                                                  "--window-screenshot", "2.5:a.png", "--window-screenshot", "0:b.png"});
    EXPECT_TRUE(run.window);
    EXPECT_EQ(run.recordInput, "tour.input");
    // The size is asserted because the next lines index both entries.
    ASSERT_EQ(run.windowScreenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(run.windowScreenshots[0].time, 2.5);
    EXPECT_EQ(run.windowScreenshots[1].file, "b.png");
    EXPECT_FALSE(parsePlayerOptions({"run", "game"}).window);
}

// Pairs each refused command line with the exact message. Only std::invalid_argument is caught, so
// an exception of another type fails the test as well.
TEST(PlayerCommandLine, OptionsOfTheOtherCommandAreRefusedByName) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Two wordings are kept apart: --frames given to test is named as an option of run, while
    // --watch given to test is simply unknown. An empty value and a missing one also differ, as
    // the two --junit rows show, and "1.5" fails for its form where "-1:x.png" fails for its
    // range.
    const Case cases[] = {
        {{"test", "game", "--frames", "10"}, "--frames is an option of run, not of test"},
        {{"test", "game", "--input", "tour.input"}, "--input is an option of run, not of test"},
        {{"test", "game", "--screenshot", "1:a.png"}, "--screenshot is an option of run, not of test"},
        {{"test", "game", "--watch"}, "unknown option \"--watch\""},
        {{"run", "game", "--junit", "x.xml"}, "unknown option \"--junit\""},
        {{"test", "game", "--junit", ""}, "--junit needs a file name"},
        {{"test", "game", "--junit"}, "--junit needs a value"},
        {{"test"}, "test needs the game directory"},
        {{"test", "game", "--window"}, "--window is an option of run, not of test"},
        {{"run", "game", "--record-input", "x.input"}, "--record-input records the window's input: it needs --window"},
        {{"run", "game", "--window-screenshot", "1:x.png"}, "--window-screenshot needs --window"},
        {{"run", "game", "--window", "--window-screenshot", "1.5"}, "--window-screenshot needs TIME:FILE, got \"1.5\""},
        {{"run", "game", "--window", "--window-screenshot", "-1:x.png"},
         "--window-screenshot cannot take a negative time"},
        {{"run", "game", "--window", "--record-input"}, "--record-input needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parsePlayerOptions(c.arguments);
            // Reached only when the parser returned normally; without it, a wrongly accepted
            // command line would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // Made a std::string so that the texts are compared and not two pointers.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace quarn::player
