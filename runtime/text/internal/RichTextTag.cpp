/*
 * Recognises a single rich-text tag and turns its value into a size or a colour. parseRichTextTag
 * cuts out the text between the brackets, sorts it into closing tag, name with value, or bare
 * name, and hands values to the parsers above it. A failure at any stage leaves kind None and
 * length 0. Whether a closing tag matches an open one is not checked here, so the caller has to
 * track that.
 */
#include "runtime/text/internal/RichTextTag.h"

#include <cstdint>

namespace quarn::rt::text_internal {

namespace {

constexpr std::size_t kLongestTag = 32;  // "<color=#RRGGBBAA>" with quotes and slack; longer is not a tag

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Only a is lowered, so b must be given in lower case. Reaching the end of b early counts as a
// mismatch, which keeps the index inside it.
bool equalsIgnoringCase(std::u16string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || lower(a[i]) != static_cast<char16_t>(b[i])) return false;
  }
  return b[i] == '\0';
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = lower(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  std::uint32_t rgba;
};

// Values are packed as 0xRRGGBBAA and the names must be lower case, or equalsIgnoringCase would
// not match them.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},      {"gray", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff},   {"maroon", 0x800000ff}, {"navy", 0x000080ff},    {"olive", 0x808000ff},
    {"orange", 0xffa500ff},    {"purple", 0x800080ff}, {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},      {"white", 0xffffffff},  {"yellow", 0xffff00ff},
};

// Orange, 0xffa500ff, becomes 1, 165/255 (about 0.647), 0 and 1.
Color fromRgba(std::uint32_t v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
          static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

bool parseColorValue(std::u16string_view v, Color& out) {
  if (!v.empty() && v[0] == u'#') {
    if (v.size() != 7 && v.size() != 9) return false;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
      int d = hexDigit(v[i]);
      if (d < 0) return false;
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Six digits carry no alpha, so they are moved up and made opaque: #FF8000 becomes 0xFF8000FF.
    if (v.size() == 7) value = (value << 8) | 0xff;
    out = fromRgba(value);
    return true;
  }
  return namedColor(v, out);
}

bool parseSizeValue(std::u16string_view v, int& out) {
  // Four digits at most keep n at 9999 or below, so it cannot overflow before the range check.
  // Leading zeros count towards the limit: 0014 is 14, but 00014 is refused.
  if (v.empty() || v.size() > 4) return false;
  int n = 0;
  for (char16_t c : v) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
  }
  if (n < 1 || n > kMaxTagSize) return false;
  out = n;
  return true;
}

}  // namespace

bool namedColor(std::u16string_view name, Color& out) {
  for (const NamedColor& c : kNamedColors) {
    if (equalsIgnoringCase(name, c.name)) {
      out = fromRgba(c.rgba);
      return true;
    }
  }
  return false;
}

RichTextTag parseRichTextTag(std::u16string_view text, std::size_t at) {
  RichTextTag tag;
  std::size_t end = at + 1;
  while (end < text.size() && text[end] != u'>' && text[end] != u'<' && end - at < kLongestTag) ++end;
  // The scan also stops at a second '<', so in "<x<b>" the first bracket is plain text and the
  // caller can still find <b> at the next one.
  if (end >= text.size() || text[end] != u'>') return tag;
  std::u16string_view body = text.substr(at + 1, end - at - 1);
  std::size_t length = end - at + 1;

  if (!body.empty() && body[0] == u'/') {
    std::u16string_view name = body.substr(1);
    if (equalsIgnoringCase(name, "b")) tag.kind = TagKind::BoldClose;
    else if (equalsIgnoringCase(name, "i")) tag.kind = TagKind::ItalicClose;
    else if (equalsIgnoringCase(name, "size")) tag.kind = TagKind::SizeClose;
    else if (equalsIgnoringCase(name, "color")) tag.kind = TagKind::ColorClose;
  } else if (std::size_t eq = body.find(u'='); eq != std::u16string_view::npos) {
    std::u16string_view name = body.substr(0, eq);
    std::u16string_view value = body.substr(eq + 1);
    // Requiring two characters keeps a lone quote from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    if (equalsIgnoringCase(name, "size")) {
      if (parseSizeValue(value, tag.size)) tag.kind = TagKind::SizeOpen;
    } else if (equalsIgnoringCase(name, "color")) {
      if (parseColorValue(value, tag.color)) tag.kind = TagKind::ColorOpen;
    }
  } else {
    if (equalsIgnoringCase(body, "b")) tag.kind = TagKind::BoldOpen;
    else if (equalsIgnoringCase(body, "i")) tag.kind = TagKind::ItalicOpen;
  }
  // The length is set only for a recognised tag; "<b>" gives 3, brackets included.
  if (tag.kind != TagKind::None) tag.length = length;
  return tag;
}

}  // namespace quarn::rt::text_internal
