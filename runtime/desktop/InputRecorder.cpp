/*
 * Turns input events into lines of text, each starting with its time in seconds, and writes them
 * to the file the constructor opened. record() and formatLine() share format(), which builds one
 * line in a caller's buffer, while text() streams its line straight to the file and so needs no
 * buffer for long input. A null file_ means the recorder is closed, and the writing methods then
 * do nothing. The writers do not check their own output calls; a failed write comes to light in
 * close().
 */
#include "runtime/desktop/InputRecorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quarn::rt {
namespace {

// The words belong to the script format, so they have to stay as they are even if an enumerator is
// renamed. The return after the switch is reached only by a value outside the listed phases.
const char* phaseWord(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "moved";
}

const char* gyroWord(GyroReading reading) {
    switch (reading) {
        case GyroReading::Attitude: return "attitude";
        case GyroReading::RotationRate: return "rate";
        case GyroReading::RotationRateUnbiased: return "unbiased";
        case GyroReading::Gravity: return "gravity";
        case GyroReading::UserAcceleration: return "useraccel";
    }
    return "rate";
}

// UTF-8 of one code point into out (4 bytes at most); returns the length.
int encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr)
        throw std::runtime_error("cannot create the input recording '" + path + "': " + std::strerror(errno));
}

InputRecorder::~InputRecorder() {
    try {
        close();
    } catch (const std::exception&) {
        // Destructors cannot report; close() is the place to learn about it.
    }
}

// Times with microseconds (the recorder stamps half a frame away from any frame's time, far above that), and
// coordinates with nine significant digits, which give every float back exactly when read.
int InputRecorder::format(char* b, std::size_t n, double time, const InputEvent& e) {
    switch (e.type) {
        case InputEventType::MouseMove: return std::snprintf(b, n, "%.6f move %.9g %.9g", time, e.x, e.y);
        case InputEventType::MouseDown: return std::snprintf(b, n, "%.6f down %d %.9g %.9g", time, e.index, e.x, e.y);
        case InputEventType::MouseUp: return std::snprintf(b, n, "%.6f up %d %.9g %.9g", time, e.index, e.x, e.y);
        case InputEventType::Scroll: return std::snprintf(b, n, "%.6f scroll %.9g %.9g", time, e.x, e.y);
        case InputEventType::Touch:
            return std::snprintf(b, n, "%.6f touch %d %s %.9g %.9g", time, e.index, phaseWord(e.phase), e.x, e.y);
        case InputEventType::Gyro:
            if (e.reading == GyroReading::Attitude)
                return std::snprintf(b, n, "%.6f gyro attitude %.9g %.9g %.9g %.9g", time, e.x, e.y, e.z, e.w);
            return std::snprintf(b, n, "%.6f gyro %s %.9g %.9g %.9g", time, gyroWord(e.reading), e.x, e.y, e.z);
        case InputEventType::Text: {
            // Room for four bytes and a zero: encodeUtf8() adds no terminator, so %s below relies
            // on the array starting out zeroed.
            char utf8[5] = {};
            const char32_t c = e.codePoint();
            // Escaped as in text(), because a bare quote would end the quoted text early.
            if (c == U'"' || c == U'\\') {
                utf8[0] = '\\';
                utf8[1] = char(c);
            } else {
                encodeUtf8(c, utf8);
            }
            return std::snprintf(b, n, "%.6f text \"%s\"", time, utf8);
        }
        case InputEventType::KeyDown:
            // The name is printed by its length, so it need not end in a zero byte.
            return std::snprintf(b, n, "%.6f key down %.*s", time, int(keyName(e.key()).size()),
                                 keyName(e.key()).data());
        case InputEventType::KeyUp:
            return std::snprintf(b, n, "%.6f key up %.*s", time, int(keyName(e.key()).size()), keyName(e.key()).data());
    }
    return -1;
}

std::string InputRecorder::formatLine(double time, const InputEvent& event) {
    char line[160];
    // The -1 must be caught before the cast, which would turn it into a huge size.
    int length = format(line, sizeof line, time, event);
    return length < 0 ? std::string() : std::string(line, std::size_t(length));
}

void InputRecorder::comment(std::string_view text) {
    if (file_) std::fprintf(file_, "# %.*s\n", int(text.size()), text.data());
}

void InputRecorder::record(double time, const InputEvent& event) {
    if (file_ == nullptr) return;
    char line[160];
    int length = format(line, sizeof line, time, event);
    if (length > 0) {
        std::fwrite(line, 1, std::size_t(length), file_);
        std::fputc('\n', file_);
    }
}

void InputRecorder::text(double time, std::string_view utf8) {
    if (file_ == nullptr || utf8.empty()) return;
    std::fprintf(file_, "%.6f text \"", time);
    // Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none can be mistaken for a quote or a backslash. The input a"b goes out as a\"b.
    for (char c : utf8) {
        if (c == '"' || c == '\\') std::fputc('\\', file_);
        std::fputc(c, file_);
    }
    std::fputs("\"\n", file_);
}

void InputRecorder::close() {
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    // Cleared before anything can throw, so that a second close() or the destructor does not close
    // the same FILE again.
    file_ = nullptr;
    // Asked before fclose(), after which f is no longer valid. It remembers an earlier failed
    // write that fclose() itself may not report. In the test below fclose() stands first so that
    // the file is closed either way.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed)
        throw std::runtime_error("writing the input recording '" + path_ + "' failed: " + std::strerror(errno));
}

}  // namespace quarn::rt
