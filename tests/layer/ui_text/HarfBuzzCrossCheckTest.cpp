// The widths the text widgets measure, checked against an independent shaper: HarfBuzz's hb-shape (Debian's
// libharfbuzz-bin, installed by ./quarn setup) shapes a fixed sample of strings with the same font files and
// sizes, kerning and ligatures off on both sides (the text generator does neither). hb-shape runs at 64 times
// the size, so its advances are exact to 1/64 unit; each glyph's whole-unit advance must be its rounding, and
// the layer's width their sum.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "UiTextTestSupport.h"
#include "layer/ui/text/TextLength.h"
#include "runtime/text/CharacterInfo.h"

extern char** environ;

namespace quarn::test {
namespace {

constexpr int kSubpixel = 64;

// Runs a program found on PATH with `args` (no shell) and returns what it printed; fails the test when it
// cannot be started or does not exit with 0.
std::string runProgram(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) {
        ADD_FAILURE() << args[0] << " could not be started: install Debian's libharfbuzz-bin (./quarn setup does)";
        return {};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0] << " failed: " << text;
    return text;
}

// HarfBuzz's advance of every glyph of `text` in 1/64 units, with the cluster (code point index) of each.
struct ShapedGlyph {
    int cluster;
    int advance64;
};
std::vector<ShapedGlyph> shape(const std::string& fontFile, const std::string& text, int size) {
    const std::string out = runProgram({"hb-shape", "--font-size=" + std::to_string(size * kSubpixel),
                                        "--features=-kern,-liga,-clig", "--output-format=json",
                                        "--no-glyph-names", fontFile, "--text=" + text});
    std::vector<ShapedGlyph> glyphs;
    if (out.empty()) return glyphs;
    for (const auto& g : nlohmann::json::parse(out)) glyphs.push_back({g.at("cl").get<int>(), g.at("ax").get<int>()});
    return glyphs;
}

class HarfBuzzCrossCheck : public TextWidgetTest {};

TEST_F(HarfBuzzCrossCheck, MeasuredWidthsAreTheRoundedAdvancesHarfBuzzReports) {
    // Latin with kerning pairs (AV, To, Wa), accented Latin, Greek, Cyrillic, digits and punctuation.
    const std::vector<std::string> samples = {
        "The quick brown fox jumps over the lazy dog.",
        "AVATAR Wave To You, LTA Yacht",
        "Gr\xc3\xbc\xc3\x9f" "e, na\xc3\xafve fa\xc3\xa7" "ade \xc3\xa9t\xc3\xa9 \xc3\x85ngstr\xc3\xb6m",
        "\xce\x94\xce\xb5\xce\xbb\xcf\x84\xce\xb1 \xce\xb1\xce\xb2\xce\xb3\xce\xb4 \xce\xa9",
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80!",
        "0123456789 +-*/=()[]{} #7: $12.50 @ 3% ~ \"quoted\"",
    };
    int checked = 0;
    for (bool bold : {false, true}) {
        const std::string file = bold ? rt::test::kDejaVuBold : rt::test::kDejaVuRegular;
        for (int size : {13, 20, 37}) {
            for (const std::string& text : samples) {
                SCOPED_TRACE(text + " at " + std::to_string(size) + (bold ? " bold" : ""));
                rt::TextLabel& label = makeLabel("Sample", nullptr, {2000, 100}, size);
                label.setFontStyle(bold ? rt::FontStyle::Bold : rt::FontStyle::Normal);
                label.setText(text);
                ASSERT_FALSE(label.fontForRendering()->isSynthesised(label.fontStyle())) << "the font's own file";
                // The layer's measure, which also prepares the glyphs read one by one below.
                const int measured = label.sceneObject()->addComponent<TextLength>()->calculateLengthOfText();

                const std::u16string units = rt::utf8ToUtf16(text);
                const std::vector<ShapedGlyph> glyphs = shape(file, text, size);
                ASSERT_EQ(glyphs.size(), units.size()) << "one glyph per character, in order";
                int64_t exact64 = 0;
                int rounded = 0;
                for (std::size_t i = 0; i < glyphs.size(); ++i) {
                    ASSERT_EQ(glyphs[i].cluster, static_cast<int>(i));
                    rt::CharacterInfo info;
                    ASSERT_TRUE(label.fontForRendering()->getCharacterInfo(units[i], info, size, label.fontStyle()));
                    const double shaped = glyphs[i].advance64 / double(kSubpixel);
                    EXPECT_LE(std::abs(info.advance - shaped), 0.5 + 1.0 / kSubpixel)
                        << "glyph " << i << ": " << info.advance << " vs " << shaped;
                    exact64 += glyphs[i].advance64;
                    rounded += info.advance;
                }
                EXPECT_EQ(measured, rounded);
                EXPECT_EQ(label.preferredWidth(), float(measured)) << "the layout agrees with the measure";
                EXPECT_LE(std::abs(measured - exact64 / double(kSubpixel)), 0.5 * double(units.size()));
                rt::Engine::current().destroyNow(label.sceneObject());
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 36);
}

}  // namespace
}  // namespace quarn::test
