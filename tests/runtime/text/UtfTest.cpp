#include "runtime/text/Utf.h"

#include <gtest/gtest.h>

namespace quarn::rt {
namespace {

TEST(Utf, ConvertsEveryEncodingLengthBothWays) {
  const std::string utf8 = "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";  // A é 中 😀
  const std::u16string utf16 = u"A\u00e9\u4e2d\U0001F600";
  EXPECT_EQ(utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(utf16.size(), 5u) << "the emoji takes two code units";
}

TEST(Utf, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"a\x80z", u"a\ufffdz"},             // stray continuation byte
      {"a\xc3", u"a\ufffd"},               // truncated at the end
      {"a\xe4\xb8z", u"a\ufffdz"},         // truncated before an ASCII byte, which is kept
      {"\xc0\xaf", u"\ufffd\ufffd"},       // overlong lead byte is never valid
      {"\xe0\x80\xaf", u"\ufffd"},         // overlong three-byte form
      {"\xed\xa0\x80", u"\ufffd"},         // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd"},     // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out);
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharactersInUtf8) {
  EXPECT_EQ(utf16ToUtf8(std::u16string_view(u"a\xd800" u"b")), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(utf16ToUtf8(std::u16string_view(u"\xdc00")), "\xef\xbf\xbd");
}

TEST(Utf, AppendingKeepsWhatIsThere) {
  std::u16string buffer = u"x";
  appendUtf8AsUtf16("yz", buffer);
  EXPECT_EQ(buffer, u"xyz");
}

}  // namespace
}  // namespace quarn::rt
