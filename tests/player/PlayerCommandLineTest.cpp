// The command line of the test command and of --watch.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "player/PlayerOptions.h"

namespace quarn::player {
namespace {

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

TEST(PlayerCommandLine, OptionsOfTheOtherCommandAreRefusedByName) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"test", "game", "--frames", "10"}, "--frames is an option of run, not of test"},
        {{"test", "game", "--input", "tour.input"}, "--input is an option of run, not of test"},
        {{"test", "game", "--screenshot", "1:a.png"}, "--screenshot is an option of run, not of test"},
        {{"test", "game", "--watch"}, "unknown option \"--watch\""},
        {{"run", "game", "--junit", "x.xml"}, "unknown option \"--junit\""},
        {{"test", "game", "--junit", ""}, "--junit needs a file name"},
        {{"test", "game", "--junit"}, "--junit needs a value"},
        {{"test"}, "test needs the game directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parsePlayerOptions(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace quarn::player
