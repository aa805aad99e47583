// The debug overlay: refresh cadence and figures, the game speed, and which log messages it keeps for how long.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "layer/platform/Profile.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn {
namespace {

// The log capture is declared first and so destroyed last, which keeps it in place while the
// engine shuts down. The three pointers are borrowed: their scene objects own the components.
class ProfileTest : public ::testing::Test {
protected:
    rt::LogCapture quiet;  // keeps the test's own errors off standard error
    rt::Engine engine;
    rt::TextLabel* info = nullptr;
    rt::TextLabel* output = nullptr;
    Profile* profile = nullptr;

    // Both labels are assigned before any frame has run, so the overlay has somewhere to write at
    // its first refresh.
    void SetUp() override {
        info = label("Info");
        output = label("Output");
        rt::SceneObject* o = rt::SceneObject::create("Profile");
        profile = o->addComponent<Profile>();
        profile->systemInfo = info;
        profile->debugOutput = output;
    }
    rt::TextLabel* label(const char* name) {
        rt::SceneObject* o = rt::SceneObject::create(name);
        rt::UiRect::of(*o);
        return o->addComponent<rt::TextLabel>();
    }
    void frame() { engine.tick(1.0 / 60.0); }
    // Adding 0.5 rounds to the nearest whole frame, so a product just below a whole number loses
    // no frame: 1.1 seconds gives 66 frames and 19.5 gives 1170.
    void runFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) frame();
    }
    // Reads the number that follows key in the statistics text, or -1 when the key is missing.
    // Parsing stops at the first character that is not part of the number, so "FPS 60.00" followed
    // by a new line gives 60.
    double shown(const char* key) const {
        const std::string& t = info->text();
        std::size_t at = t.find(key);
        if (at == std::string::npos) return -1;
        return std::stod(t.substr(at + std::string(key).size()));
    }
};

TEST_F(ProfileTest, FirstFrameRefreshesWithACountOfOne) {
    frame();
    EXPECT_EQ(info->text().substr(0, 9), "FPS 1.00\n");
    EXPECT_TRUE(profile->sceneObject()->survivesSceneLoads());
}

TEST_F(ProfileTest, StatisticsTextHasTheFiveLinesInOrder) {
    frame();
    int fps = 0;
    double allocated = -1, reserved = -1, unused = -1, speed = -1;
    char tail[8] = {};
    // The literal ".00" after %d makes the match stop unless the frame rate is a whole number. A
    // complete match converts six items: five figures and the closing "X".
    int read = std::sscanf(info->text().c_str(), "FPS %d.00\nAllocated %lf MB\nReserved %lf MB\nUnused %lf MB\nSpeed %lf %1s",
                           &fps, &allocated, &reserved, &unused, &speed, tail);
    ASSERT_EQ(read, 6) << info->text();
    EXPECT_EQ(std::string(tail), "X");
    // The figures are the allocator's own, in megabytes of 1,048,576 bytes.
    rt::MemoryStats now = rt::currentMemoryStats();
    // The allocator may have moved on between the refresh and this reading, hence the tolerance of
    // one megabyte.
    EXPECT_NEAR(reserved, static_cast<double>(now.reserved) / Profile::Denominator, 1.0);
    EXPECT_LE(unused, reserved + 0.01);
}

TEST_F(ProfileTest, SteadySixtyFramesASecondShowSixtyOrSixtyOne) {
    frame();
    int refreshes = 0;
    // Ten seconds of frames. Even with 61 frames to a refresh, 600 frames hold nine full
    // intervals, which is the minimum expected below.
    for (int i = 0; i < 60 * 10; ++i) {
        frame();
        if (profile->frameCount != 0) continue;  // the count restarts at each refresh
        ++refreshes;
        double fps = shown("FPS ");
        // Sixty steps of 1/60 can add up to slightly less than one second in floating point, and
        // the refresh then falls on the 61st frame.
        EXPECT_TRUE(fps == 60.0 || fps == 61.0) << fps;
    }
    EXPECT_GE(refreshes, 9);
}

TEST_F(ProfileTest, SpeedIsTheTimeScaleRoundedDown) {
    struct Case {
        double scale;
        const char* shows;
    };
    // Rounding is down, not to nearest: 1.5 shows 1.00 and 0.5 shows 0.00. The last case follows
    // 2.0, so it passes only if the text is still refreshed while the time scale is zero.
    for (Case c : {Case{1.0, "Speed 1.00 X"}, Case{1.5, "Speed 1.00 X"}, Case{0.5, "Speed 0.00 X"},
                   Case{2.0, "Speed 2.00 X"}, Case{0.0, "Speed 0.00 X"}}) {
        engine.clocks().setTimeScale(c.scale);
        runFor(1.1);  // at least one refresh
        EXPECT_NE(info->text().find(c.shows), std::string::npos) << c.scale << ": " << info->text();
    }
}

TEST_F(ProfileTest, ErrorsNineteenSecondsApartAreBothKeptAndTwentyQuietSecondsEmptyTheLabel) {
    frame();
    rt::Log::error("first failure");
    runFor(19.0);
    rt::Log::exception("second failure", "a stack trace that is not shown");
    EXPECT_EQ(output->text(), "first failure\nsecond failure\n");
    // The first error is now 38.5 seconds old and still shown, so the second one restarted the
    // wait for the whole text.
    runFor(19.5);
    EXPECT_EQ(output->text(), "first failure\nsecond failure\n");
    // This makes 20.5 seconds since the second error, and both lines go together.
    runFor(1.0);
    EXPECT_EQ(output->text(), "");
}

TEST_F(ProfileTest, APausedGameNeverEmptiesTheLabel) {
    frame();
    rt::Log::error("while paused");
    // Sixty real seconds are three times the quiet period, yet the text stays: the wait is
    // measured in scaled time, which stands still here.
    engine.clocks().setTimeScale(0.0);
    runFor(60.0);
    EXPECT_EQ(output->text(), "while paused\n");
}

TEST_F(ProfileTest, WarningsPlainLogsAndAssertionsNeverAppear) {
    frame();
    rt::Log::warning("a warning");
    rt::Log::info("a plain message");
    rt::Log::assertion("an assertion");
    frame();
    EXPECT_EQ(output->text(), "");
}

TEST_F(ProfileTest, ADestroyedOverlayNoLongerListens) {
    frame();
    // The label sits on a scene object of its own, so it outlives the overlay and can still be
    // read below.
    engine.destroyNow(profile->sceneObject());
    rt::Log::error("after the overlay went");
    frame();
    EXPECT_EQ(output->text(), "");
}

}  // namespace
}  // namespace quarn
