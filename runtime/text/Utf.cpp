/*
 * Converts text between UTF-8 and UTF-16, appending to the caller's buffer. decodeUtf8 moves the
 * index itself by at least one byte a call, which is what ends the loop in appendUtf8AsUtf16. Both
 * directions put U+FFFD in place of bad input instead of failing, and nothing is kept between
 * calls.
 */
#include "runtime/text/Utf.h"

namespace quarn::rt {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  // Smallest code point that needs this many bytes: E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;  // stray continuation byte or a lead byte that never starts a valid sequence
    return kReplacement;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || !isContinuation(static_cast<unsigned char>(s[j]))) {
      // The byte that broke the sequence stays unread: E2 82 41 gives one U+FFFD, and the next
      // call returns 'A'.
      i = j;  // truncated: the bytes read so far form one bad sequence
      return kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  i = j;
  if (cp < minimum || cp > 0x10FFFF || isSurrogate(cp)) return kReplacement;
  return cp;
}

void appendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = decodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
      // give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

void appendUtf16AsUtf8(std::u16string_view s, std::string& out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // The length test comes before s[i + 1] is read, so a high surrogate ending the text falls
    // through to U+FFFD.
    if (isHighSurrogate(cp) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
      cp = combineSurrogates(s[i], s[i + 1]);
      ++i;
    } else if (isSurrogate(cp)) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

}  // namespace quarn::rt
