/*
 * Turns the command line into a PlayerOptions value and holds the usage text. parsePlayerOptions
 * settles the command first, then walks the remaining arguments once, storing values as it meets
 * them, and finally checks the rules that span several options. Number parsing goes through strict
 * helpers that refuse trailing characters. Bad input leaves through fail as std::invalid_argument,
 * so a caller gets either a complete set of options or an exception with a message for the user.
 */
#include "player/PlayerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace quarn::player {
namespace {

// Being noreturn, it lets the helpers carry on after a failed check without an else branch or a
// dummy return value.
[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument(message); }

// Accepts what strtod reads, such as "0.5" or "1e3", provided the whole text is used up: "5s"
// fails because end stops at the s. Empty text needs its own test, since end then equals the end
// of the text as well. "inf" and "nan" parse but are refused as not finite. Ranges are the
// caller's business, so negative numbers pass here.
double parseNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    // The C library sets errno on a range error but does not clear it on success, so a stale
    // ERANGE would reject a good number.
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        fail(option + " needs a number, got \"" + text + "\"");
    return value;
}

// The base is fixed at 10, so "010" is ten and "0x10" is refused at the x. "1.5" fails at the
// point. Negative values are returned, and callers set their own lower bound.
long long parseCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE)
        fail(option + " needs a whole number, got \"" + text + "\"");
    return value;
}

// Whole numbers separated by `separator`, each at least `least`: "1080x1920", "0,88,0,34".
void parseInts(const std::string& option, const std::string& text, char separator, int* out, int count, int least,
               const char* form) {
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        // The last part runs to the end of the text, so surplus parts are caught as trailing
        // characters. For "1080x1920" the first end is 4, giving "1080" and a new start of 5, and
        // the second part is "1920". In "1x2x3" the last part is "2x3", which strtol does not use
        // up.
        std::size_t end = i + 1 < count ? text.find(separator, start) : text.size();
        if (end == std::string::npos) fail(option + " needs " + form + ", got \"" + text + "\"");
        std::string part = text.substr(start, end - start);
        char* stop = nullptr;
        errno = 0;
        long value = std::strtol(part.c_str(), &stop, 10);
        // The cap of 100000 also keeps the value within int for the cast below.
        if (part.empty() || stop != part.c_str() + part.size() || errno == ERANGE || value < least || value > 100000)
            fail(option + " needs " + form + ", got \"" + text + "\"");
        out[i] = static_cast<int>(value);
        // Steps over the separator. With a trailing one, start equals the text's size, where
        // substr still gives an empty part, which is then refused.
        start = end + 1;
    }
}

}  // namespace

// The text is written by hand beside the parser, so a new or changed option needs an edit in both.
// The defaults it quotes are not set by the parser; they come from the initial values of
// PlayerOptions and must be kept in step with those.
const char* playerUsage() {
    return "usage:\n"
           "  quarn-player run DIR [options]   run the game in DIR headless\n"
           "  quarn-player test DIR [options]  run the Lua tests DIR/tests/*_test.lua in the game, headless\n"
           "  quarn-player api OUTDIR          write the script API reference (Markdown) and LuaLS annotations\n"
           "  quarn-player crash-report FILE   print a crash report with its backtrace symbolised\n"
           "\n"
           "run options:\n"
           "  --frames N        stop after N frames\n"
           "  --seconds S       stop after S seconds of simulated time\n"
           "  --dt S            real time per frame, fixed for deterministic runs (default 1/60)\n"
           "  --platform P      report platform P: android, ios, win, macos or linux (default linux);\n"
           "                    other stands for a platform the host does not support\n"
           "  --persistent DIR  on android/ios: the persistent data path (default DIR/write/)\n"
           "  --scene FILE      the first scene, relative to DIR (default scenes/main.json if present)\n"
           "  --strict          exit non-zero if any error or exception was logged\n"
           "  --realtime        pace frames to the wall clock instead of running as fast as possible\n"
           "  --audio-out FILE  write everything the game plays to FILE (16-bit stereo WAV)\n"
           "  --screen WxH      the screen's size in pixels (default 1080x1920)\n"
           "  --safe-area L,T,R,B\n"
           "                    insets of the screen's safe area (a notch) in pixels (default 0,0,0,0)\n"
           "  --input FILE      play the pointer, touch and gyroscope input script FILE (times in real seconds)\n"
           "  --window          show the game in a desktop window (SDL2): mouse, touch, text and editing keys\n"
           "                    go to the game, sound plays on the sound card; closing the window quits\n"
           "  --record-input FILE\n"
           "                    with --window: write the window's input to FILE as an input script for --input\n"
           "  --window-screenshot T:FILE\n"
           "                    with --window: write a PNG of what the window shows at game time T s (repeatable)\n"
           "  --java-classpath PATH\n"
           "                    embed a JVM with PATH as its class path (':'-separated) for the Java bridge\n"
           "  --screenshot T:FILE         write a PNG of the first frame at game time T s or later (repeatable)\n"
           "  --screenshot-every N:DIR    write every N-th frame into DIR as frame_NNNNNN.png\n"
           "  --dump-tree T     print the scene tree (active flags, rects in screen pixels, components) after\n"
           "                    the first frame at game time T s or later (repeatable)\n"
           "  --why-click X,Y   after the last frame, list what is under the screen point X,Y (pixels from the\n"
           "                    bottom-left) in raycast order, and why everything else there is skipped (repeatable)\n"
           "  --watch           reload changed scripts and scene files of DIR while the game runs\n"
           "\n"
           "test options (besides --dt, --platform, --persistent, --screen, --safe-area, --java-classpath):\n"
           "  --junit FILE      also write the results as JUnit XML to FILE\n";
}

// Without arguments, or with a help word, the options come back untouched, so command keeps its
// initial value. Otherwise a repeated single-value option overwrites the earlier one, while the
// repeatable ones append in command-line order.
PlayerOptions parsePlayerOptions(const std::vector<std::string>& arguments) {
    PlayerOptions options;
    if (arguments.empty()) return options;
    const std::string& command = arguments[0];
    if (command == "help" || command == "--help" || command == "-h") return options;
    if (command == "api") {
        // The count includes the command word itself, so 2 means the command and one argument.
        // These commands return here and never reach the option loop.
        if (arguments.size() != 2) fail("api needs exactly one argument, the output directory");
        options.command = PlayerOptions::Command::Api;
        options.outputDirectory = arguments[1];
        return options;
    }
    if (command == "crash-report") {
        if (arguments.size() != 2) fail("crash-report needs exactly one argument, the report file");
        options.command = PlayerOptions::Command::CrashReport;
        options.reportFile = arguments[1];
        return options;
    }
    if (command != "run" && command != "test")
        fail("unknown command \"" + command + "\"; use run, test, api or crash-report");
    const bool test = command == "test";
    options.command = test ? PlayerOptions::Command::Test : PlayerOptions::Command::Run;

    // Moves i onto the value, so the loop's own increment then goes past it. The value is taken as
    // it stands even when it starts with a dash: "--frames -5" reaches the negative check and is
    // not read as an unknown option.
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= arguments.size()) fail(arguments[i] + " needs a value");
        return arguments[++i];
    };
    // Options that steer one run; the tests steer their own frames, input and pictures.
    static const char* const runOnly[] = {"--frames",    "--seconds",   "--strict",      "--realtime",
                                          "--audio-out", "--input",     "--screenshot",  "--screenshot-every",
                                          "--dump-tree", "--why-click", "--window",      "--record-input",
                                          "--window-screenshot"};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Bound to the element and not to the index, so a still names the option in messages after
        // value(i) has moved i.
        const std::string& a = arguments[i];
        if (test) {
            // Checked ahead of the option chain, so that test explains why it refuses the option
            // instead of accepting it. A new option that makes sense only for run belongs in this
            // list.
            for (const char* name : runOnly)
                if (a == name) fail(a + " is an option of run, not of test");
        }
        if (a == "--frames") {
            long long n = parseCount(a, value(i));
            // 0 is accepted for frames, and likewise for seconds below.
            if (n < 0) fail("--frames cannot be negative");
            options.frames = n;
        } else if (a == "--seconds") {
            double s = parseNumber(a, value(i));
            if (s < 0) fail("--seconds cannot be negative");
            options.seconds = s;
        } else if (a == "--dt") {
            double dt = parseNumber(a, value(i));
            if (!(dt > 0) || dt > 10) fail("--dt must be above 0 and at most 10 seconds");
            options.dt = dt;
        } else if (a == "--platform") {
            // The text is kept beside the parsed platform and is quoted in the message when
            // parsing fails.
            options.platformText = value(i);
            if (!rt::parsePlatform(options.platformText, options.platform))
                fail("--platform must be one of android, ios, win, macos, linux, other; got \"" + options.platformText +
                     "\"");
        } else if (a == "--persistent") {
            // An empty value acts as if the option were absent, since settingsFor then falls back
            // to write/ under the game directory. An empty --scene likewise leads firstSceneFile
            // to its default.
            options.persistentDirectory = value(i);
        } else if (a == "--scene") {
            options.scene = value(i);
        } else if (a == "--strict") {
            options.strict = true;
        } else if (a == "--realtime") {
            options.realtime = true;
        } else if (a == "--audio-out") {
            options.audioOut = value(i);
            if (options.audioOut.empty()) fail("--audio-out needs a file name");
        } else if (a == "--screen") {
            int size[2];
            // Each side must be at least 1 pixel, whereas the safe area insets below may be 0.
            parseInts(a, value(i), 'x', size, 2, 1, "a size WIDTHxHEIGHT in pixels");
            options.screenWidth = size[0];
            options.screenHeight = size[1];
        } else if (a == "--safe-area") {
            // Filled in place in the order left, top, right, bottom, which settingsFor relies on
            // when it reads indices 0 to 3.
            parseInts(a, value(i), ',', options.safeAreaInsets, 4, 0, "four insets LEFT,TOP,RIGHT,BOTTOM in pixels");
        } else if (a == "--input") {
            options.inputScript = value(i);
            if (options.inputScript.empty()) fail("--input needs a file name");
        } else if (a == "--window") {
            options.window = true;
        } else if (a == "--record-input") {
            options.recordInput = value(i);
            // Emptiness is how the check after the loop tells that no recording was asked for, so
            // an explicit empty name has to be refused here.
            if (options.recordInput.empty()) fail("--record-input needs a file name");
        } else if (a == "--window-screenshot") {
            const std::string& v = value(i);
            // Splits at the first colon, so the file name may contain more: "2.5:out:a.png" gives
            // 2.5 and "out:a.png". A missing file name is refused here, and a missing time by
            // parseNumber, which gets empty text.
            std::size_t colon = v.find(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                fail("--window-screenshot needs TIME:FILE, got \"" + v + "\"");
            double t = parseNumber(a, v.substr(0, colon));
            if (t < 0) fail("--window-screenshot cannot take a negative time");
            options.windowScreenshots.push_back({t, v.substr(colon + 1)});
        } else if (a == "--java-classpath") {
            options.javaClassPath = value(i);
            if (options.javaClassPath.empty()) fail("--java-classpath needs a class path");
        } else if (a == "--screenshot") {
            const std::string& v = value(i);
            std::size_t colon = v.find(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                fail("--screenshot needs TIME:FILE, got \"" + v + "\"");
            double t = parseNumber(a, v.substr(0, colon));
            if (t < 0) fail("--screenshot cannot take a negative time");
            options.screenshots.push_back({t, v.substr(colon + 1)});
        } else if (a == "--why-click") {
            const std::string& v = value(i);
            // Unlike the times above, coordinates may be negative. A third number fails in
            // parseNumber, because "20,30" is not used up as one number.
            std::size_t comma = v.find(',');
            if (comma == std::string::npos) fail("--why-click needs X,Y, got \"" + v + "\"");
            options.whyClicks.emplace_back(static_cast<float>(parseNumber(a, v.substr(0, comma))),
                                           static_cast<float>(parseNumber(a, v.substr(comma + 1))));
        } else if (a == "--dump-tree") {
            double t = parseNumber(a, value(i));
            if (t < 0) fail("--dump-tree cannot take a negative time");
            options.dumpTreeTimes.push_back(t);
        } else if (a == "--screenshot-every") {
            const std::string& v = value(i);
            std::size_t colon = v.find(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                fail("--screenshot-every needs FRAMES:DIR, got \"" + v + "\"");
            long long n = parseCount(a, v.substr(0, colon));
            // Zero is refused along with negative counts, as an interval needs at least one frame.
            // A second --screenshot-every replaces both the interval and the folder of the first.
            if (n <= 0) fail("--screenshot-every needs a positive number of frames");
            options.screenshotEvery = n;
            options.screenshotDirectory = v.substr(colon + 1);
        } else if (a == "--watch" && !test) {
            // The test flag is part of this condition, so --watch under test falls through to the
            // unknown option error; --junit under run does the same.
            options.watch = true;
        } else if (a == "--junit" && test) {
            options.junitFile = value(i);
            if (options.junitFile.empty()) fail("--junit needs a file name");
        } else if (!a.empty() && a[0] == '-') {
            // Comes after the known options and before the directory, so a mistyped option is not
            // taken for a folder. A game folder whose name starts with a dash has to be written
            // with a path, such as "./-game".
            fail("unknown option \"" + a + "\"");
        } else if (options.gameDirectory.empty()) {
            options.gameDirectory = a;
        } else {
            fail("more than one game directory given (\"" + options.gameDirectory + "\" and \"" + a + "\")");
        }
    }
    // Checked only after the loop because the directory may stand anywhere among the options, as
    // in "run --strict game".
    if (options.gameDirectory.empty()) fail(command + " needs the game directory");
    // Needs the finished options, since --window may come after --record-input. Under test neither
    // window check can fire, as these options were refused in the loop.
    if (!options.window && !options.recordInput.empty())
        fail("--record-input records the window's input: it needs --window");
    if (!options.window && !options.windowScreenshots.empty()) fail("--window-screenshot needs --window");
    return options;
}

}  // namespace quarn::player
