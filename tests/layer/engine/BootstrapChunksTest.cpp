// The two start-up chunks must reach Lua byte for byte as games have always received them. The expected text
// is spelled out here a second way, line by line, so an edit to either spelling shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layer/engine/QuarnBootstrapChunks.h"

namespace quarn::test {
namespace {

// The tab count is kept apart from the text, so indentation is counted instead of typed. {0, ""}
// is an empty line, while {4, ""} as the last entry makes the chunk end in four tabs with no line
// break after them.
struct Line {
    int tabs;
    const char* text;
};

// Each line as (tab count, text); lines are joined with CR LF.
const Line kLbindQuarnInitLines[] = {
    {0, ""},
    {4, "if _G.lbind_quarn == nil then"},
    {5, "local do_collect = _G.__lbind__collect__"},
    {5, "local do_step_collect = _G.__lbind__step_collect__"},
    {5, "local get_objects_ref_info = _G.__lbind__objects_ref_info__"},
    {5, "_G.lbind_quarn = "},
    {5, "{"},
    {6, "collect = do_collect,"},
    {6, "step_collect = do_step_collect,"},
    {5, "}"},
    {0, ""},
    {5, "_G.lbind_quarn.get_object_info = function()"},
    {6, "local objectsBackMap, funcMap, funcRefMap, delegateMap = get_objects_ref_info()"},
    {6, "return "},
    {6, "{"},
    {7, "objectsBackMap = objectsBackMap,"},
    {7, "funcMap = funcMap,"},
    {7, "funcRefMap = funcRefMap,"},
    {7, "delegateMap = delegateMap,"},
    {6, "}"},
    {5, "end"},
    {0, ""},
    {5, "local lbind_quarn = _G.lbind_quarn"},
    {5, "_G.lbind_quarn.__event_func__ = function(tp)"},
    {6, "if tp == 2 then"},
    {7, "if lbind_quarn.LateTick then"},
    {8, "lbind_quarn.LateTick()"},
    {7, "end"},
    {6, "elseif tp == 3 then"},
    {7, "if lbind_quarn.FixedTick then"},
    {8, "lbind_quarn.FixedTick()"},
    {7, "end"},
    {6, "end"},
    {5, "end"},
    {0, ""},
    {5, "_G.__lbind__collect__ = nil"},
    {5, "_G.__lbind__step_collect__ = nil"},
    {5, "_G.__lbind__objects_ref_info__ = nil"},
    {4, "end"},
    {4, ""},
};
// Each line as (tab count, text); lines are joined with CR LF.
const Line kPlatformTaskInitLines[] = {
    {0, ""},
    {4, "_G.platform_task = "},
    {4, "{"},
    {5, "set_callback = function(...) end,"},
    {5, "execute = function(...) end,"},
    {4, "}"},
    {4, ""},
};

// Taking the array by reference lets the compiler deduce N, so a line can be added to a table
// without updating a count.
template <std::size_t N>
std::string joinWithCrLf(const Line (&lines)[N]) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        // The separator goes before each line except the first. The leading {0, ""} entry
        // therefore makes the chunk begin with CR LF, and nothing is added after the last entry.
        if (i > 0) text += "\r\n";
        text.append(static_cast<std::size_t>(lines[i].tabs), '\t');
        text += lines[i].text;
    }
    return text;
}

// Where two texts first differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    // Stops at the end of the shorter text, so when one text is a prefix of the other the reported
    // byte is the shorter size: "abc" against "abcd" gives byte 3 of 3 / 4.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " / " +
           std::to_string(b.size());
}

TEST(BootstrapChunks, LbindQuarnChunkIsTheExactText) {
    std::string expected = joinWithCrLf(kLbindQuarnInitLines);
    std::string actual = kLbindQuarnInitChunk;
    EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    // The size is a separate check: the same edit made to both spellings would pass the comparison
    // above, but fails here if it changes the length.
    EXPECT_EQ(actual.size(), 1093u);
    EXPECT_EQ(std::string(kLbindQuarnInitChunkName), "lbind_quarn - init");
}

TEST(BootstrapChunks, PlatformTaskChunkIsTheExactText) {
    std::string expected = joinWithCrLf(kPlatformTaskInitLines);
    std::string actual = kPlatformTaskInitChunk;
    EXPECT_EQ(actual, expected) << firstDifference(actual, expected);
    // The seven lines hold 0 + 23 + 5 + 38 + 33 + 5 + 4 = 108 bytes including tabs, and the six CR
    // LF joins add 12.
    EXPECT_EQ(actual.size(), 120u);
    EXPECT_EQ(std::string(kPlatformTaskInitChunkName), "platform_task - init");
}

TEST(BootstrapChunks, LineEndsAreCarriageReturnLineFeedAndIndentsAreTabs) {
    for (const char* chunk : {kLbindQuarnInitChunk, kPlatformTaskInitChunk}) {
        std::string text = chunk;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // Must stop the test at index 0, since i - 1 would wrap round to a huge unsigned
                // index.
                ASSERT_GT(i, 0u);
                EXPECT_EQ(text[i - 1], '\r') << "bare line feed at byte " << i;
            }
            if (text[i] == '\r') {
                ASSERT_LT(i + 1, text.size());
                EXPECT_EQ(text[i + 1], '\n') << "bare carriage return at byte " << i;
            }
        }
        // Finds four spaces in a row anywhere in the chunk, not just at a line start; the single
        // spaces around "=" pass.
        EXPECT_EQ(text.find("    "), std::string::npos) << "indented with spaces";
    }
}

}  // namespace
}  // namespace quarn::test
