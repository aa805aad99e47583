/*
 * Reads a text of timed commands and turns it into a list of events, each kept with its time and
 * line number. parse() goes line by line: it cuts the comment, splits the words, works out the
 * time from the previous line's, then branches on the command. A Parser holds the current
 * position, so helpers can fail with the source and line, and a FingerTrack carries the state of
 * touches across lines. The first fault ends parsing with an exception, so a caller never gets a
 * partial script. load() reads a whole file and passes it to parse().
 */
#include "runtime/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/core/Utf8.h"
#include "runtime/input/InputScriptError.h"
#include "runtime/input/InputService.h"

namespace quarn::rt {

namespace {

// The words are views into the text given to parse(), so they are valid only while that text
// lives. parse() refills them for each line.
struct Parser {
    std::string source;
    int line = 0;
    std::vector<std::string_view> words;

    [[noreturn]] void fail(const std::string& problem) const { throw InputScriptError(source, line, problem); }

    static std::string quoted(std::string_view w) { return "'" + std::string(w) + "'"; }

    double number(std::string_view w) const {
        double v = 0;
        // from_chars ignores the locale, so the decimal mark is a point everywhere. Requiring
        // `end` to reach the word's end refuses "1.5x", and isfinite refuses "inf" and "nan",
        // which from_chars can read.
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) {
            fail(quoted(w) + " is not a number");
        }
        return v;
    }

    int wholeNumber(std::string_view w, const char* what) const {
        int v = 0;
        // "1.0" fails because reading stops at the point, and a number too large for an int fails
        // through ec, with the same message.
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size()) fail(std::string(what) + " " + quoted(w) + " is not a whole number");
        return v;
    }

    // The arguments after the command word must be exactly `count`, else the usage is shown.
    void expectArguments(std::size_t first, std::size_t count, const char* usage) const {
        // The subtraction is unsigned, so at least `first` words must exist. parse() checks for
        // two words before any command, and for three before the gyro values.
        std::size_t have = words.size() - first;
        if (have != count) {
            fail("'" + std::string(usage) + "' needs " + std::to_string(count) + " value(s) after the command, found " +
                 std::to_string(have));
        }
    }

    // Words at and at + 1 must exist, so callers count the arguments first. Braces evaluate from
    // left to right, so a bad x is reported before a bad y.
    Vector2 point(std::size_t at) const { return {float(number(words[at])), float(number(words[at + 1]))}; }
};

// Matches the exact lower-case word. On false, `out` is unchanged and the caller reports the word;
// parseReading works the same way.
bool parsePhase(std::string_view w, TouchPhase& out) {
    static constexpr std::pair<std::string_view, TouchPhase> kPhases[] = {
        {"began", TouchPhase::Began},       {"moved", TouchPhase::Moved},       {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},       {"canceled", TouchPhase::Canceled},
    };
    for (auto& [name, phase] : kPhases) {
        if (w == name) {
            out = phase;
            return true;
        }
    }
    return false;
}

bool parseReading(std::string_view w, GyroReading& out) {
    static constexpr std::pair<std::string_view, GyroReading> kReadings[] = {
        {"attitude", GyroReading::Attitude},     {"rate", GyroReading::RotationRate},
        {"unbiased", GyroReading::RotationRateUnbiased}, {"gravity", GyroReading::Gravity},
        {"useraccel", GyroReading::UserAcceleration},
    };
    for (auto& [name, reading] : kReadings) {
        if (w == name) {
            out = reading;
            return true;
        }
    }
    return false;
}

void splitWords(std::string_view text, std::vector<std::string_view>& out) {
    // Clearing keeps the vector's storage for the next line. '\r' separates words too, so a file
    // with CRLF line ends leaves no stray character on the last word.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        if (i >= text.size()) break;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        out.push_back(text.substr(start, i - start));
    }
}

// The double-quoted string of a text command: \" and \\ stand for themselves, \u{1F600} for a code point;
// after the closing quote only a comment may follow.
std::string parseQuoted(const Parser& p, std::string_view rest) {
    // `rest` is the raw line after the command word, with any '#' still in it.
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    if (i >= rest.size() || rest[i] != '"') p.fail("'text' needs its text in double quotes, like: text \"Hello\"");
    ++i;
    std::string out;
    for (;;) {
        if (i >= rest.size()) p.fail("the text's closing double quote is missing");
        char c = rest[i++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= rest.size()) p.fail("the text ends in a lone backslash");
        char e = rest[i++];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'u' && i < rest.size() && rest[i] == '{') {
            std::size_t close = rest.find('}', i);
            std::uint32_t cp = 0;
            auto [end, ec] = std::from_chars(rest.data() + i + 1, rest.data() + (close == std::string_view::npos ? i + 1 : close), cp, 16);
            if (close == std::string_view::npos || close == i + 1 || ec != std::errc() || end != rest.data() + close ||
                cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                p.fail("'\\u{...}' needs a Unicode scalar value in hexadecimal, like \\u{1F600}");
            }
            i = close + 1;
            appendUtf8(out, char32_t(cp));
        } else {
            p.fail(std::string("unknown escape '\\") + e + "' in text; use \\\", \\\\ or \\u{hex}");
        }
    }
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t' || rest[i] == '\r')) ++i;
    if (i < rest.size() && rest[i] != '#') p.fail("only a comment may follow the text's closing quote");
    return out;
}

// Which fingers are down at this point of the script, and on which line each one began.
struct FingerTrack {
    std::vector<std::pair<int, int>> down;  // finger id, line of its "began"

    // Returns 0 for a finger that is not down, which cannot be mistaken for a line because lines
    // count from 1.
    int findLine(int finger) const {
        for (auto& [f, l] : down) {
            if (f == finger) return l;
        }
        return 0;
    }
    void remove(int finger) {
        for (std::size_t i = 0; i < down.size(); ++i) {
            if (down[i].first == finger) {
                // Erasing shifts the elements, so the loop stops here; one removal is enough
                // because parse() refuses a second "began" for a finger that is down.
                down.erase(down.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
};

}  // namespace

InputScript InputScript::parse(std::string_view text, std::string_view source) {
    InputScript script;
    Parser p;
    p.source = std::string(source);
    FingerTrack fingers;
    // Also the base for relative times, so "+0.1" on the first line means 0.1.
    double previousTime = 0;
    bool havePrevious = false;

    std::size_t pos = 0;
    // With <= the piece after the last line break is read too, even when empty. pos then becomes
    // text.size() + 1 and the loop ends, so an empty text gives an empty script.
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view lineText = text.substr(pos, eol - pos);
        const std::string_view rawLine = lineText;  // a text command's quoted string may hold '#'
        pos = eol + 1;
        ++p.line;
        // This also cuts at a '#' inside a text command's quotes. The time and command words come
        // before it and survive: 1 text "a#b" still yields "1" and "text".
        if (std::size_t hash = lineText.find('#'); hash != std::string_view::npos) lineText = lineText.substr(0, hash);
        splitWords(lineText, p.words);
        // Blank and comment lines are skipped only after being counted, so reported line numbers
        // match the source.
        if (p.words.empty()) continue;

        // Time.
        std::string_view timeWord = p.words[0];
        bool relative = !timeWord.empty() && timeWord[0] == '+';
        // from_chars does not accept a leading '+', so it must go before the number is read.
        if (relative) timeWord.remove_prefix(1);
        double v = 0;
        {
            auto [end, ec] = std::from_chars(timeWord.data(), timeWord.data() + timeWord.size(), v);
            if (timeWord.empty() || ec != std::errc() || end != timeWord.data() + timeWord.size() || !std::isfinite(v)) {
                p.fail("a line starts with its time in seconds (like 0.25 or +0.1), found " + Parser::quoted(p.words[0]));
            }
        }
        // Also catches "+-0.1", whose minus sign is still there once the '+' is removed.
        if (v < 0) p.fail("time " + std::string(p.words[0]) + " is negative");
        double time = relative ? previousTime + v : v;
        // Equal times pass, so several lines can share one moment; their events keep the order of
        // the lines.
        if (havePrevious && time < previousTime) {
            p.fail("time " + std::string(p.words[0]) + " comes before the previous line's " + std::to_string(previousTime) +
                   "; lines must be in time order");
        }
        if (p.words.size() < 2) p.fail("a command must follow the time (move, down, up, scroll, touch, gyro, text or key)");

        std::string_view command = p.words[1];
        InputEvent event;
        if (command == "text") {
            // Both views point into the same text, so the pointer difference is the command's
            // offset in the raw line. In 0.5 text "a" it is 4, and the 4 letters of the command
            // bring `after` to 8, the space before the quote.
            const std::size_t after = std::size_t(command.data() - rawLine.data()) + command.size();
            std::string typed = parseQuoted(p, rawLine.substr(after));
            std::vector<char32_t> codePoints;
            try {
                InputService::decodeText(typed, codePoints);
            } catch (const std::invalid_argument& e) {
                // The caught message has no position; fail() adds the source and line.
                p.fail(e.what());
            }
            // Every code point becomes its own event, and all of them share the line's time and
            // number.
            for (char32_t cp : codePoints) script.entries_.push_back({time, InputEvent::text(cp), p.line});
            previousTime = time;
            havePrevious = true;
            continue;
        }
        if (command == "key") {
            const std::size_t have = p.words.size() - 2;
            // A single word is taken as a key name, even "up" or "down": "key up" presses and
            // releases the arrow key, while "key up up" only releases it.
            const bool split = have == 2 && (p.words[2] == "down" || p.words[2] == "up");
            if (have != 1 && !split) p.fail("'key [down|up] <name>' needs a key name, like 'key enter' or 'key down shift'");
            const std::string_view name = p.words[have == 1 ? 2 : 3];
            const std::optional<Key> key = keyFromName(name);
            if (!key) {
                p.fail("unknown key " + Parser::quoted(name) +
                       "; expected backspace, delete, enter, tab, escape, left, right, up, down, home, end, shift or control");
            }
            // Without "down" or "up" both events are added at the same time, so the press must be
            // pushed before the release.
            if (!split || p.words[2] == "down") script.entries_.push_back({time, InputEvent::keyDown(*key), p.line});
            if (!split || p.words[2] == "up") script.entries_.push_back({time, InputEvent::keyUp(*key), p.line});
            previousTime = time;
            havePrevious = true;
            continue;
        }
        if (command == "move") {
            p.expectArguments(2, 2, "move <x> <y>");
            event = InputEvent::mouseMove(p.point(2));
        } else if (command == "down" || command == "up") {
            std::size_t have = p.words.size() - 2;
            if (have != 2 && have != 3) {
                p.fail("'" + std::string(command) + " [<button>] <x> <y>' needs 2 or 3 values after the command, found " +
                       std::to_string(have));
            }
            // Two values mean the left button: "down 10 20" is button 0 at (10, 20), and "down 1
            // 10 20" is button 1 there. The button's range is left to validate().
            int button = have == 3 ? p.wholeNumber(p.words[2], "mouse button") : 0;
            Vector2 at = p.point(have == 3 ? 3 : 2);
            event = command == "down" ? InputEvent::mouseDown(button, at) : InputEvent::mouseUp(button, at);
        } else if (command == "scroll") {
            p.expectArguments(2, 2, "scroll <dx> <dy>");
            event = InputEvent::scroll(p.point(2));
        } else if (command == "touch") {
            p.expectArguments(2, 4, "touch <finger> <phase> <x> <y>");
            int finger = p.wholeNumber(p.words[2], "finger id");
            TouchPhase phase{};
            if (!parsePhase(p.words[3], phase)) {
                p.fail("unknown touch phase " + Parser::quoted(p.words[3]) +
                       "; expected began, moved, stationary, ended or canceled");
            }
            event = InputEvent::touch(finger, phase, p.point(4));
            // A negative id is not tracked; validate() below rejects it with its own message.
            if (finger >= 0) {
                int beganOn = fingers.findLine(finger);
                if (phase == TouchPhase::Began) {
                    if (beganOn) {
                        p.fail("finger " + std::to_string(finger) + " is already down (it began on line " +
                               std::to_string(beganOn) + "); end that touch first");
                    }
                    fingers.down.emplace_back(finger, p.line);
                } else {
                    if (!beganOn) {
                        p.fail("finger " + std::to_string(finger) + " is not down; a touch starts with 'began'");
                    }
                    // Once removed, the same finger id may begin again on a later line.
                    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) fingers.remove(finger);
                }
            }
        } else if (command == "gyro") {
            if (p.words.size() < 3) p.fail("'gyro' needs a reading: attitude, rate, unbiased, gravity or useraccel");
            GyroReading reading{};
            if (!parseReading(p.words[2], reading)) {
                p.fail("unknown gyroscope reading " + Parser::quoted(p.words[2]) +
                       "; expected attitude, rate, unbiased, gravity or useraccel");
            }
            if (reading == GyroReading::Attitude) {
                p.expectArguments(3, 4, "gyro attitude <x> <y> <z> <w>");
                event = InputEvent::gyroAttitude({float(p.number(p.words[3])), float(p.number(p.words[4])),
                                                  float(p.number(p.words[5])), float(p.number(p.words[6]))});
            } else {
                p.expectArguments(3, 3, "gyro <reading> <x> <y> <z>");
                // gyroVector cannot throw here, because the branch above has taken the attitude.
                // That matters, as this call stands outside the try block below.
                event = InputEvent::gyroVector(reading, {float(p.number(p.words[3])), float(p.number(p.words[4])),
                                                         float(p.number(p.words[5]))});
            }
        } else {
            p.fail("unknown command " + Parser::quoted(command) +
                   "; expected move, down, up, scroll, touch, gyro, text or key");
        }
        // Faults such as mouse button 3 are found here, and fail() turns them into errors that
        // name the line.
        try {
            event.validate();
        } catch (const std::invalid_argument& e) {
            p.fail(e.what());
        }
        script.entries_.push_back({time, event, p.line});
        previousTime = time;
        havePrevious = true;
    }
    // A finger still down at the end of the text is not an error.
    return script;
}

InputScript InputScript::load(const std::string& path) {
    // Binary mode passes the bytes on unchanged on every platform; parse() deals with '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read input script '" + path + "': no such file or no permission");
    std::ostringstream text;
    // For an empty file this sets the fail bit on `text`, not on `in`, so the result is an empty
    // script and no read error.
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read input script '" + path + "': read error");
    return parse(text.str(), path);
}

}  // namespace quarn::rt
