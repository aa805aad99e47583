/*
 * Script text becomes a list of timed events, which the input service merges into its schedule and
 * delivers when real time reaches them. The parsing tests check times, line numbers, finger order
 * and error messages without an engine; the fixture tests then step frames and look at the pointer
 * and touch state that results. A faulty script is refused as a whole while parsing, so scheduling
 * starts from entries already in time order. Direct scheduling with scheduleAt() may come in any
 * order and is sorted there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/input/InputScript.h"
#include "runtime/input/InputScriptError.h"
#include "runtime/input/InputService.h"
#include "tests/runtime/input/InputTestSupport.h"

namespace quarn::rt {
namespace {

using test::InputTest;

TEST(InputScriptParse, ReadsEveryCommandWithCommentsBlankLinesAndRelativeTimes) {
    const InputScript s = InputScript::parse(
        "# a tap and a drag\n"
        "\n"
        "0.10 down 540 960     # left button\n"
        "0.20 up 1 540 960\n"
        "  0.25\tmove 10.5 -3\r\n"
        "+0.05 scroll 0 -2\n"
        "1 touch 2 began 100 100\n"
        "+0.1 touch 2 moved 150 100\n"
        "+0.1 touch 2 stationary 150 100\n"
        "+0 touch 2 canceled 150 100\n"
        "2 gyro attitude 0 0 0.7071 0.7071\n"
        "2 gyro rate 0.1 0.2 0.3\n"
        "2 gyro unbiased 1 2 3\n"
        "2 gyro gravity 0 -1 0\n"
        "2 gyro useraccel 0.5 0 0\n");
    const auto& e = s.entries();
    // The text has 15 lines; the comment line and the blank one give no entry, which leaves 13.
    ASSERT_EQ(e.size(), 13u);

    // Line numbers start at 1 and count comment and blank lines too, so an error points at the
    // line an editor shows.
    EXPECT_EQ(e[0].line, 3);
    EXPECT_DOUBLE_EQ(e[0].time, 0.10);
    EXPECT_EQ(e[0].event.type, InputEventType::MouseDown);
    EXPECT_EQ(e[0].event.index, 0) << "the button defaults to 0";
    EXPECT_EQ(e[0].event.position(), Vector2(540, 960));

    EXPECT_EQ(e[1].event.type, InputEventType::MouseUp);
    EXPECT_EQ(e[1].event.index, 1);

    EXPECT_EQ(e[2].event.type, InputEventType::MouseMove);
    // This line also has leading blanks, a tab after the time and a carriage return at its end,
    // all of which must pass as white space.
    EXPECT_EQ(e[2].event.position(), Vector2(10.5f, -3));
    EXPECT_DOUBLE_EQ(e[2].time, 0.25);

    EXPECT_EQ(e[3].event.type, InputEventType::Scroll);
    EXPECT_NEAR(e[3].time, 0.30, 1e-12) << "+0.05 after 0.25";

    EXPECT_EQ(e[4].event.type, InputEventType::Touch);
    EXPECT_EQ(e[4].event.index, 2);
    EXPECT_EQ(e[4].event.phase, TouchPhase::Began);
    EXPECT_EQ(e[5].event.phase, TouchPhase::Moved);
    EXPECT_NEAR(e[5].time, 1.1, 1e-12);
    EXPECT_EQ(e[6].event.phase, TouchPhase::Stationary);
    EXPECT_EQ(e[7].event.phase, TouchPhase::Canceled);
    // A relative time adds to the entry before it: 1, then 1.1, then 1.2, and +0 repeats 1.2.
    EXPECT_NEAR(e[7].time, 1.2, 1e-12);

    EXPECT_EQ(e[8].event.type, InputEventType::Gyro);
    EXPECT_EQ(e[8].event.reading, GyroReading::Attitude);
    // The event carries the number as written; scaling to unit length would give 0.70710678, far
    // enough off to fail this comparison.
    EXPECT_FLOAT_EQ(e[8].event.quaternion().w, 0.7071f);
    EXPECT_EQ(e[9].event.reading, GyroReading::RotationRate);
    EXPECT_EQ(e[9].event.vector(), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(e[10].event.reading, GyroReading::RotationRateUnbiased);
    EXPECT_EQ(e[11].event.reading, GyroReading::Gravity);
    EXPECT_EQ(e[12].event.reading, GyroReading::UserAcceleration);
    EXPECT_DOUBLE_EQ(s.endTime(), 2.0);
}

// The example of the input-script page parses and means what the page says.
TEST(InputScriptParse, TheDocumentedExampleParses) {
    std::ifstream page(QUARN_INPUT_DOC);
    ASSERT_TRUE(page) << QUARN_INPUT_DOC;
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    const std::size_t example = text.find("## Example");
    ASSERT_NE(example, std::string::npos);
    // The opening fence has to be bare, with the line break right after the backticks. A language
    // tag there would make this search find a later fence instead.
    const std::size_t open = text.find("```\n", example);
    const std::size_t close = text.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    // The 4 skips three backticks and the line break, and the same 4 comes off the length, so the
    // text ends just before the closing fence.
    const InputScript script = InputScript::parse(text.substr(open + 4, close - open - 4), "docs/input.md");
    ASSERT_EQ(script.entries().size(), 11u);
    EXPECT_DOUBLE_EQ(script.entries()[2].time, 0.70);
    EXPECT_NEAR(script.entries()[8].time, 1.00, 1e-9);  // six steps of +0.05 after 0.70
    EXPECT_DOUBLE_EQ(script.endTime(), 1.50);
}

TEST(InputScriptParse, EmptyTextIsAnEmptyScript) {
    EXPECT_TRUE(InputScript::parse("").empty());
    EXPECT_TRUE(InputScript::parse("# nothing\n\n   \n").empty());
    // An empty script ends at 0, unlike an empty schedule, whose last time is -1.
    EXPECT_EQ(InputScript::parse("").endTime(), 0.0);
}

TEST(InputScriptParse, FaultsNameTheLineAndTheProblem) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"0.1 move 1 2\nsoon down 1 2\n", 2, "starts with its time in seconds"},
        {"-1 move 1 2\n", 1, "is negative"},
        {"0.5 move 1 2\n\n0.3 move 1 2\n", 3, "lines must be in time order"},
        {"0.1\n", 1, "a command must follow the time"},
        {"0.1 dwn 1 2\n", 1, "unknown command 'dwn'"},
        {"0.1 move 1\n", 1, "'move <x> <y>' needs 2 value(s)"},
        {"0.1 move 1 2 3\n", 1, "found 3"},
        {"0.1 move 1 abc\n", 1, "'abc' is not a number"},
        {"0.1 move 1 nan\n", 1, "'nan' is not a number"},
        {"0.1 down 1 2 3 4\n", 1, "needs 2 or 3 values"},
        {"0.1 down 3 10 10\n", 1, "mouse button 3 does not exist"},
        {"0.1 down 1.5 10 10\n", 1, "mouse button '1.5' is not a whole number"},
        {"0.1 touch 0 start 1 1\n", 1, "unknown touch phase 'start'"},
        {"0.1 touch x began 1 1\n", 1, "finger id 'x' is not a whole number"},
        {"0.1 touch -1 began 1 1\n", 1, "finger id -1 is negative"},
        {"0.1 touch 0 began 1 1\n0.2 touch 0 began 1 1\n", 2, "finger 0 is already down (it began on line 1)"},
        {"0.1 touch 0 moved 1 1\n", 1, "finger 0 is not down"},
        {"0.1 touch 0 began 1 1\n0.2 touch 0 ended 1 1\n0.3 touch 0 ended 1 1\n", 3, "finger 0 is not down"},
        {"0.1 gyro\n", 1, "'gyro' needs a reading"},
        {"0.1 gyro spin 1 2 3\n", 1, "unknown gyroscope reading 'spin'"},
        {"0.1 gyro attitude 0 0 1\n", 1, "needs 4 value(s)"},
        {"0.1 gyro attitude 0 0 0 0\n", 1, "is not a rotation"},
        {"0.1 gyro rate 1 2\n", 1, "needs 3 value(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputScript::parse(c.text, "taps.txt");
            // ADD_FAILURE records the failure and goes on, so one bad row does not hide the rows
            // after it.
            ADD_FAILURE() << "parsed without an error";
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.source(), "taps.txt");
            const std::string what = e.what();
            // rfind with start position 0 can match only at the very beginning, which makes this a
            // check of the prefix, for example "taps.txt:3: ".
            EXPECT_EQ(what.rfind("taps.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
        }
    }
}

TEST(InputScriptParse, AFingerMayBeginAgainAfterItEndsAndScriptsMayEndWithFingersDown) {
    // All four lines share time 0, so finger state must follow the order of the lines and equal
    // times must count as in order. Finger 0 ends before it begins again, and finger 1 is left
    // down.
    EXPECT_NO_THROW(InputScript::parse("0 touch 0 began 1 1\n0 touch 0 ended 1 1\n0 touch 0 began 2 2\n"
                                       "0 touch 1 began 3 3\n"));
}

TEST(InputScriptLoad, ReadsAFileAndNamesItInErrors) {
    const std::string path = ::testing::TempDir() + "quarn_input_script_test.txt";
    {
        // The enclosing block closes the stream, so the text is in the file before load() opens
        // it.
        std::ofstream out(path);
        out << "0.5 down 1 1\n0.6 up 1 1\n0.7 jump\n";
    }
    try {
        InputScript::load(path);
        ADD_FAILURE() << "loaded a faulty script";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(std::string(e.what()).rfind(path + ":3: ", 0), 0u) << e.what();
    }
    {
        // Opening the file again for output drops its old content, so the faulty third line is
        // gone.
        std::ofstream out(path);
        out << "0.5 down 1 1\n0.6 up 1 1\n";
    }
    EXPECT_EQ(InputScript::load(path).entries().size(), 2u);
    std::remove(path.c_str());
    try {
        InputScript::load(path);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const std::runtime_error& e) {
        // With no file there is no line to name, so this failure is caught as a plain
        // runtime_error.
        EXPECT_NE(std::string(e.what()).find("cannot read input script"), std::string::npos) << e.what();
    }
}

// What a polling component would see at each frame: real time, game time, and the pointer state.
struct Sample {
    double real, game;
    bool down, held, up;
    Vector2 position;
};

TEST_F(InputTest, ScriptedInputArrivesOnRealTimeWhileGameTimeIsPaused) {
    engine.clocks().setTimeScale(0);
    input.scheduleScript(InputScript::parse("0.10 down 540 960\n0.40 move 560 960\n0.50 up 560 960\n"));
    EXPECT_EQ(input.scheduledCount(), 3u);
    EXPECT_DOUBLE_EQ(input.lastScheduledTime(), 0.5);
    std::vector<Sample> samples;
    // Twelve steps of 0.05 s reach 0.60 s, which leaves frames before the press, between the
    // events and after the release.
    for (int i = 0; i < 12; ++i) {
        frame(0.05);
        samples.push_back({engine.clocks().realtimeSinceStartup(), engine.clocks().time(), input.getMouseButtonDown(0),
                           input.getMouseButton(0), input.getMouseButtonUp(0), input.mousePosition()});
    }
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.real);
        EXPECT_EQ(s.game, 0.0) << "game time stays paused";
        // Sums of 0.05 are not exact in binary, so the comparisons allow 1e-9, far less than one
        // frame.
        const bool afterDown = s.real >= 0.10 - 1e-9, afterUp = s.real >= 0.50 - 1e-9;
        EXPECT_EQ(s.down, std::abs(s.real - 0.10) < 1e-9) << "down in the frame that reaches 0.10 s only";
        EXPECT_EQ(s.up, std::abs(s.real - 0.50) < 1e-9);
        EXPECT_EQ(s.held, afterDown && !afterUp);
        // Later events are tested first: from 0.40 s the move holds, from 0.10 s the press
        // position, and before that the default position.
        const Vector2 expected = s.real >= 0.40 - 1e-9 ? Vector2(560, 960) : afterDown ? Vector2(540, 960) : Vector2();
        EXPECT_EQ(s.position, expected);
    }
    EXPECT_EQ(input.scheduledCount(), 0u);
    EXPECT_EQ(input.lastScheduledTime(), -1.0);
}

TEST_F(InputTest, ScriptIsShiftedByItsOrigin) {
    frame(1.0);
    // The origin is added to each script time: 1.0 + 0.2 = 1.2 s, so the frame at 1.1 s sees
    // nothing yet.
    input.scheduleScript(InputScript::parse("0.2 down 5 5\n"), engine.clocks().realtimeSinceStartup());
    frame(0.1);
    EXPECT_FALSE(input.getMouseButtonDown(0));
    frame(0.1);
    EXPECT_TRUE(input.getMouseButtonDown(0)) << "at 1.2 s";
}

TEST_F(InputTest, EventsOfOneTimeKeepTheirOrderAndComeBeforeDirectInjection) {
    input.scheduleAt(0.1, InputEvent::mouseMove({1, 1}));
    input.scheduleAt(0.05, InputEvent::mouseMove({2, 2}));
    input.scheduleAt(0.1, InputEvent::mouseMove({3, 3}));  // same time as the first: after it
    // One frame passes all three times, so they are applied as (2, 2), (1, 1), (3, 3), and the
    // last one decides the position.
    frame(0.2);
    EXPECT_EQ(input.mousePosition(), Vector2(3, 3));

    input.scheduleAt(0.0, InputEvent::mouseMove({7, 7}));  // already past: delivered in the next frame
    input.injectMouseMove({8, 8});
    frame();
    EXPECT_EQ(input.mousePosition(), Vector2(8, 8)) << "due timeline events first, then the direct ones";
    // Both moves count: from (3, 3) to (7, 7) adds 4 and on to (8, 8) adds 1 on each axis.
    EXPECT_EQ(input.mouseDelta(), Vector2(5, 5));
}

TEST_F(InputTest, SchedulingRefusesBadTimesAndEvents) {
    EXPECT_THROW(input.scheduleAt(std::numeric_limits<double>::quiet_NaN(), InputEvent::mouseMove({1, 1})),
                 std::invalid_argument);
    EXPECT_THROW(input.scheduleAt(1, InputEvent::mouseDown(5, {1, 1})), std::invalid_argument);
    EXPECT_THROW(input.scheduleScript(InputScript::parse("0 move 1 1"), std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
    // A refused call must leave the schedule as it was, without a half-added event or script.
    EXPECT_EQ(input.scheduledCount(), 0u);
    input.scheduleAt(3, InputEvent::mouseMove({1, 1}));
    input.clearSchedule();
    EXPECT_EQ(input.scheduledCount(), 0u);
}

TEST_F(InputTest, ScriptedTouchDragDrivesTouchesAndThePointer) {
    input.scheduleScript(InputScript::parse("0.05 touch 0 began 100 100\n"
                                            "+0.05 touch 0 moved 150 100\n"
                                            "+0.05 touch 0 ended 150 120\n"));
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 4; ++i) {
        frame(0.05);
        // An ended touch is still listed in the frame that delivers its end, so the count falls to
        // 0 only in the fourth frame. ASSERT stops the test before getTouch(0) could be called on
        // an empty list.
        ASSERT_EQ(input.touchCount(), i < 3 ? 1 : 0) << "frame " << i;
        if (i < 3) phases.push_back(input.getTouch(0).phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    // The pointer followed the finger and keeps its last point after the touch has left the list.
    EXPECT_EQ(input.mousePosition(), Vector2(150, 120));
}

}  // namespace
}  // namespace quarn::rt
