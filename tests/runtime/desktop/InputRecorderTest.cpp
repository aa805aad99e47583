/*
 * Writes input events with InputRecorder, loads the file with InputScript and checks that the same
 * events come back, down to the last bit of each coordinate. The recorder has to be closed or
 * destroyed before the file is read, so each round trip keeps it in an inner block. The remaining
 * checks pin down the written form of typed text and the error for a path that cannot be opened.
 * Files go to the test folder and are removed at the end of a test that runs through.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/desktop/InputRecorder.h"
#include "runtime/input/InputScript.h"

namespace quarn::rt {
namespace {

// The pid in front keeps runs that share the temporary folder from overwriting each other's files.
std::string scratchFile(const char* name) {
    return (std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "-" + name)).string();
}

// Compares every listed field whatever the kind of event, so a stray value in a field the kind
// does not use fails too.
void expectSameEvent(const InputEvent& a, const InputEvent& b) {
    EXPECT_EQ(int(a.type), int(b.type));
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(int(a.phase), int(b.phase));
    EXPECT_EQ(int(a.reading), int(b.reading));
    // Exactly: a replay must deliver the very same floats.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

TEST(InputRecorder, EveryKindOfEventReadsBackAsTheSameEventAtItsTime) {
    // Coordinates no short decimal writes exactly, so that a rounding writer would show.
    const std::vector<std::pair<double, InputEvent>> events = {
        {0.008333, InputEvent::mouseMove({180.5f, 1.0f / 3.0f})},
        {0.025, InputEvent::mouseDown(0, {0.1f, 1919.99f})},
        {0.025, InputEvent::mouseUp(2, {1e-7f, 12345.678f})},
        {0.041667, InputEvent::scroll({0, -2})},
        {0.058333, InputEvent::touch(0, TouchPhase::Began, {108.000008f, 192})},
        {0.075, InputEvent::touch(0, TouchPhase::Stationary, {108.000008f, 192})},
        {0.091667, InputEvent::touch(0, TouchPhase::Canceled, {-3.5f, 2000.25f})},
        {0.108333, InputEvent::touch(3, TouchPhase::Began, {1, 2})},
        {0.108333, InputEvent::touch(3, TouchPhase::Moved, {2, 3})},
        {0.125, InputEvent::touch(3, TouchPhase::Ended, {2, 3})},
        {0.141667, InputEvent::text(U'"')},
        {0.141667, InputEvent::text(U'\\')},
        {0.141667, InputEvent::text(U'#')},
        {0.141667, InputEvent::text(U'\u00e9')},
        {0.141667, InputEvent::text(U'\U0001F600')},
        {0.158333, InputEvent::keyDown(Key::Backspace)},
        {0.158333, InputEvent::keyUp(Key::Control)},
        {1000.158333, InputEvent::gyroAttitude({0.1f, 0.2f, 0.3f, 0.9f})},
        {1000.158333, InputEvent::gyroVector(GyroReading::UserAcceleration, {0.5f, -0.25f, 0.1f})},
    };
    const std::string path = scratchFile("every-event.input");
    {
        InputRecorder recorder(path);
        // Loading must skip this line: the entry count below equals the number of events without
        // it.
        recorder.comment("a comment line");
        for (const auto& [time, event] : events) recorder.record(time, event);
        recorder.close();
    }
    InputScript script = InputScript::load(path);
    ASSERT_EQ(script.entries().size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(InputRecorder::formatLine(events[i].first, events[i].second));
        // Times are written with six decimals, and the table uses no more than six, so only the
        // error of reading a decimal remains.
        EXPECT_NEAR(script.entries()[i].time, events[i].first, 1e-9);
        expectSameEvent(script.entries()[i].event, events[i].second);
    }
    std::filesystem::remove(path);
}

TEST(InputRecorder, TypedTextIsOneLineWithItsQuotesAndBackslashesEscaped) {
    const std::string path = scratchFile("text.input");
    const std::string typed = "say \"hi\" \\o/ #1 \xc3\xa9";
    {
        // There is no close() here; the end of the block destroys the recorder before the file is
        // opened for reading.
        InputRecorder recorder(path);
        recorder.text(0.5, typed);
        recorder.text(0.6, "");  // nothing typed: no line
    }
    std::ifstream in(path);
    std::string line, all;
    int lines = 0;
    while (std::getline(in, line)) {
        all += line;
        ++lines;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(all, "0.500000 text \"say \\\"hi\\\" \\\\o/ #1 \xc3\xa9\"");
    InputScript script = InputScript::load(path);
    std::u32string got;
    for (const InputScript::Entry& e : script.entries()) got += e.event.codePoint();
    EXPECT_EQ(got, U"say \"hi\" \\o/ #1 \u00e9");
    std::filesystem::remove(path);
}

TEST(InputRecorder, AFileThatCannotBeMadeIsNamed) {
    try {
        // The parent folder does not exist, so opening fails in the constructor. FAIL() returns
        // rather than throws, so the handler below cannot swallow it.
        InputRecorder recorder("/nonexistent-folder/x.input");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.input"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarn::rt
