#include "runtime/text/TextGenerator.h"

#include "runtime/math/MathUtil.h"
#include "runtime/text/Font.h"
#include "runtime/text/GlyphMetrics.h"
#include "runtime/text/Utf.h"
#include "runtime/text/internal/RichTextTag.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarn::rt {

using text_internal::parseRichTextTag;
using text_internal::RichTextTag;
using text_internal::TagKind;

namespace {

constexpr float kFitSlack = 1e-3f;  // pixels; absorbs float noise when a line is exactly as wide as the rect

enum class SlotKind : std::uint8_t {
  Tag,      // part of a rich-text tag: not drawn, no width
  Glyph,    // a character that is drawn (or at least takes room) and cannot start a line break
  Space,    // a break opportunity with width: ' ', tab, ideographic space, zero-width space
  Newline,  // '\n': ends its line
  Hidden,   // no width, nothing drawn: '\r', other controls, the low half of a surrogate pair
};

bool isBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B; }

// Scripts that are written without spaces; a line may break before or after any of their characters.
bool isCjk(char32_t c) {
  if (c < 0x1100) return false;  // most text: one test
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3001 && c <= 0x303F) ||
         (c >= 0x3040 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Closing punctuation never starts a line, opening brackets never end one.
bool noBreakBefore(char32_t c) {
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B: case 0x3015: case 0x3017:
    case 0x3019: case 0x301B: case 0x30FC: case 0x3005: case 0x301C: case 0xFF5E: case 0x2026:
    case U'!': case U',': case U'.': case U'?': case U':': case U';': case U')': case U']': case U'}':
      return true;
    default:
      return false;
  }
}
bool noBreakAfter(char32_t c) {
  switch (c) {
    case 0xFF08: case 0x300C: case 0x300E: case 0x3010: case 0x3008: case 0x300A: case 0x3014: case 0x3016:
    case 0x3018: case 0x301A: case U'(': case U'[': case U'{':
      return true;
    default:
      return false;
  }
}

int clampSize(int px) { return std::clamp(px, 1, Font::kMaxSize); }

}  // namespace

namespace {
const text_internal::GlyphEntry kNoGlyph{};
}  // namespace

// One per code unit, kept small: the pass over a long text is bound by how many bytes it writes and reads again.
struct TextGenerator::Slot {
  float x = 0.0f;                                      // pen position from the start of the line, pixels
  float advance = 0.0f;                                // pixels
  const text_internal::GlyphEntry* glyph = &kNoGlyph;  // the font's own entry (they never move)
  std::uint32_t run = 0;                               // index in runs_: font metrics and colour in effect here
  SlotKind kind = SlotKind::Hidden;
};

// What changes only at rich-text tags: the line metrics of the size and style in effect, and the colour.
struct TextGenerator::Run {
  float lineHeight = 0.0f;  // unspaced line height of the font size in effect, pixels
  float ascent = 0.0f;
  Color color;
};

struct TextGenerator::Line {
  int start = 0;
  int end = 0;              // one past the last code unit
  float height = 0.0f;      // unspaced, pixels
  float ascent = 0.0f;
  float width = 0.0f;       // pen extent, trailing spaces included
  float alignWidth = 0.0f;  // pen extent of the last drawn character: what alignment centres or right-aligns
  float inkMin = 0.0f;
  float inkMax = 0.0f;
  int inkBottom = 0;  // lowest and highest ink rows of the drawn glyphs, pixels from the baseline
  int inkTop = 0;
  int quads = 0;            // drawn glyphs
};

TextGenerator::TextGenerator() = default;
TextGenerator::~TextGenerator() = default;

void TextGenerator::populate(std::u16string_view text, const TextSettings& settings) {
  run(text, settings, Mode::Full);
}

void TextGenerator::populate(std::string_view utf8, const TextSettings& settings) {
  utf16_.clear();
  appendUtf8AsUtf16(utf8, utf16_);
  run(utf16_, settings, Mode::Full);
}

float TextGenerator::getPreferredWidth(std::u16string_view text, const TextSettings& settings) {
  return run(text, settings, Mode::PreferredWidth);
}
float TextGenerator::getPreferredWidth(std::string_view utf8, const TextSettings& settings) {
  utf16_.clear();
  appendUtf8AsUtf16(utf8, utf16_);
  return run(utf16_, settings, Mode::PreferredWidth);
}
float TextGenerator::getPreferredHeight(std::u16string_view text, const TextSettings& settings) {
  return run(text, settings, Mode::PreferredHeight);
}
float TextGenerator::getPreferredHeight(std::string_view utf8, const TextSettings& settings) {
  utf16_.clear();
  appendUtf8AsUtf16(utf8, utf16_);
  return run(utf16_, settings, Mode::PreferredHeight);
}

float TextGenerator::run(std::u16string_view text, const TextSettings& settings, Mode mode) {
  // The work buffers are about to be reused: the last populate's per-character info is written now if a
  // measurement comes first, and dropped if another populate replaces it.
  if (mode == Mode::Full) {
    charsPending_ = false;
    charInfos_.clear();
  } else if (charsPending_) {
    writeCharacters();
  }
  std::shared_ptr<Font> fallback;
  if (settings.font) {
    activeFont_ = settings.font.get();
  } else {
    fallback = Font::defaultFont();
    activeFont_ = fallback.get();
  }
  scale_ = (settings.scaleFactor > 0.0f && std::isfinite(settings.scaleFactor)) ? settings.scaleFactor : 1.0f;
  const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;

  if (mode == Mode::PreferredWidth) {
    layout(text, settings, settings.fontSize, false);
    float widest = 0.0f;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    return widest / scale_;
  }
  if (mode == Mode::PreferredHeight) {
    layout(text, settings, settings.fontSize, wrap);
    float total = 0.0f;
    for (const Line& line : lines_) total += line.height * settings.lineSpacing;
    return total / scale_;
  }

  int size = settings.fontSize;
  if (settings.resizeTextForBestFit) {
    // The largest size in the range at which every line shows and none is wider than the rect.
    int lo = std::min(settings.resizeTextMinSize, settings.resizeTextMaxSize);
    int hi = std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize);
    lo = clampSize(lo);
    hi = clampSize(hi);
    size = lo;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      layout(text, settings, mid, wrap);
      if (fits(settings)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  layout(text, settings, size, wrap);
  font_ = settings.font ? settings.font : std::move(fallback);
  fontSizeUsed_ = clampSize(size);
  characterCount_ = static_cast<int>(text.size());
  emit(settings);
  return 0.0f;
}

void TextGenerator::layout(std::u16string_view text, const TextSettings& settings, int sizeUnits, bool wrap) {
  Font& font = *activeFont_;
  const int n = static_cast<int>(text.size());
  const float maxWidth = settings.generationExtents.x * scale_ + kFitSlack;
  const int basePx = clampSize(roundToInt(static_cast<float>(clampSize(sizeUnits)) * scale_));
  const bool baseBold = isBold(settings.fontStyle);
  const bool baseItalic = isItalic(settings.fontStyle);

  slots_.resize(static_cast<std::size_t>(n));
  runs_.clear();
  lines_.clear();
  lines_.push_back(Line{});
  sizeStack_.clear();
  colorStack_.clear();

  int boldDepth = 0;
  int italicDepth = 0;
  int sizePx = basePx;
  FontStyle style = settings.fontStyle;
  Color color = settings.color;
  int metricsSize = -1;
  FontStyle metricsStyle = style;
  float lineHeight = 0.0f;
  float ascent = 0.0f;
  bool runChanged = true;  // a tag changed the size, style or colour since the last run was added
  std::uint32_t run = 0;
  auto refreshMetrics = [&] {
    if (!runChanged) return;
    if (sizePx != metricsSize || style != metricsStyle) {
      FontLineMetrics m = font.lineMetrics(sizePx, style);
      lineHeight = m.lineHeight;
      ascent = m.ascent;
      metricsSize = sizePx;
      metricsStyle = style;
    }
    runs_.push_back(Run{lineHeight, ascent, color});
    run = static_cast<std::uint32_t>(runs_.size() - 1);
    runChanged = false;
  };

  float x = 0.0f;
  int lineStart = 0;
  int breakPos = -1;       // where the current line may be cut so that the rest moves down, -1 if nowhere
  float xAtBreak = 0.0f;
  int pendingTags = -1;    // first tag since the last character: a break before that character moves them too
  bool lineHasContent = false;
  bool afterSpace = false;
  char32_t prev = 0;

  auto startLine = [&](int at) {
    lines_.back().end = at;
    // Its slots are final now (a wrap only moves those after `at`), and still in cache.
    measureLine(lines_.back());
    Line next;
    next.start = at;
    lines_.push_back(next);
    lineStart = at;
  };

  for (int i = 0; i < n; ++i) {
    const char16_t unit = text[static_cast<std::size_t>(i)];
    if (settings.richText && unit == u'<') {
      RichTextTag tag = parseRichTextTag(text, static_cast<std::size_t>(i));
      bool applies = true;
      switch (tag.kind) {
        case TagKind::BoldOpen: ++boldDepth; break;
        case TagKind::ItalicOpen: ++italicDepth; break;
        case TagKind::BoldClose: applies = boldDepth > 0; if (applies) --boldDepth; break;
        case TagKind::ItalicClose: applies = italicDepth > 0; if (applies) --italicDepth; break;
        case TagKind::SizeOpen:
          sizeStack_.push_back(sizePx);
          sizePx = clampSize(roundToInt(static_cast<float>(tag.size) * scale_));
          break;
        case TagKind::SizeClose:
          applies = !sizeStack_.empty();
          if (applies) { sizePx = sizeStack_.back(); sizeStack_.pop_back(); }
          break;
        case TagKind::ColorOpen: colorStack_.push_back(color); color = tag.color; break;
        case TagKind::ColorClose:
          applies = !colorStack_.empty();
          if (applies) { color = colorStack_.back(); colorStack_.pop_back(); }
          break;
        case TagKind::None: applies = false; break;
      }
      if (applies) {
        style = makeFontStyle(baseBold || boldDepth > 0, baseItalic || italicDepth > 0);
        runChanged = true;
        if (pendingTags < 0) pendingTags = i;
        for (std::size_t k = 0; k < tag.length; ++k) {
          Slot& s = slots_[static_cast<std::size_t>(i) + k];
          s = Slot{};
          s.x = x;
          s.kind = SlotKind::Tag;
        }
        i += static_cast<int>(tag.length) - 1;
        continue;
      }
      // Not a tag (unknown, malformed, or closing nothing): drawn as text below.
    }

    refreshMetrics();
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.run = run;

    if (unit == u'\n') {
      slot.x = x;
      slot.advance = 0.0f;
      slot.glyph = &kNoGlyph;
      slot.kind = SlotKind::Newline;
      startLine(i + 1);
      x = 0.0f;
      breakPos = -1;
      pendingTags = -1;
      lineHasContent = false;
      afterSpace = false;
      prev = 0;
      continue;
    }

    char32_t cp = unit;
    bool pair = isHighSurrogate(unit) && i + 1 < n && isLowSurrogate(text[static_cast<std::size_t>(i) + 1]);
    if (pair) cp = combineSurrogates(unit, text[static_cast<std::size_t>(i) + 1]);
    slot.glyph = &font.glyphEntry(cp, sizePx, style);
    const float advance = static_cast<float>(slot.glyph->metrics.advance);

    if (isBreakingSpace(cp)) {
      // Spaces never push a line over: they hang at its end when the next word moves down.
      slot.x = x;
      slot.advance = advance;
      slot.kind = SlotKind::Space;
      x += advance;
      lineHasContent = true;
      afterSpace = true;
      pendingTags = -1;
      prev = cp;
      continue;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      slot.x = x;
      slot.advance = 0.0f;
      slot.kind = SlotKind::Hidden;
      continue;
    }

    const bool cjk = isCjk(cp);
    if (lineHasContent && (afterSpace || ((cjk || isCjk(prev)) && !noBreakBefore(cp) && !noBreakAfter(prev)))) {
      breakPos = pendingTags >= 0 ? pendingTags : i;
      xAtBreak = x;
    }
    afterSpace = false;

    if (wrap && lineHasContent && x + advance > maxWidth) {
      const int here = pendingTags >= 0 ? pendingTags : i;
      if (breakPos > lineStart) {
        // Move the word that overflows (everything after the last break opportunity) to a new line.
        for (int j = breakPos; j < i; ++j) slots_[static_cast<std::size_t>(j)].x -= xAtBreak;
        x -= xAtBreak;
        const int moved = breakPos;
        startLine(moved);
        breakPos = -1;
        lineHasContent = false;
        for (int j = moved; j < i; ++j) {
          if (slots_[static_cast<std::size_t>(j)].kind != SlotKind::Tag) lineHasContent = true;
        }
        if (lineHasContent && x + advance > maxWidth) {
          // The word alone is wider than the line: cut it here, between characters.
          for (int j = here; j < i; ++j) slots_[static_cast<std::size_t>(j)].x = 0.0f;
          startLine(here);
          x = 0.0f;
          lineHasContent = false;
        }
      } else {
        for (int j = here; j < i; ++j) slots_[static_cast<std::size_t>(j)].x = 0.0f;
        startLine(here);
        x = 0.0f;
        lineHasContent = false;
        breakPos = -1;
      }
    }

    slot.x = x;
    slot.advance = advance;
    slot.kind = SlotKind::Glyph;
    x += advance;
    lineHasContent = true;
    pendingTags = -1;
    prev = cp;
    if (pair) {
      Slot& low = slots_[static_cast<std::size_t>(i) + 1];
      low = Slot{};
      low.x = x;
      low.run = run;
      low.kind = SlotKind::Hidden;
      ++i;
    }
  }
  lines_.back().end = n;
  measureLine(lines_.back());
  if (sizePx != metricsSize || style != metricsStyle) {
    FontLineMetrics m = font.lineMetrics(sizePx, style);
    lineHeight = m.lineHeight;
    ascent = m.ascent;
  }
  endLineHeight_ = lineHeight;
  endAscent_ = ascent;
  for (Line& line : lines_) {
    if (line.height < 0.0f) {
      // Only the last line can be empty of characters (a text ending in "\n", or only tags).
      line.height = endLineHeight_;
      line.ascent = endAscent_;
    }
  }
  // A text with no code units at all has no line.
  if (lines_.size() == 1 && lines_[0].end == 0) lines_.clear();
}

void TextGenerator::measureLine(Line& line) const {
  float height = -1.0f;
  float ascent = 0.0f;
  float width = 0.0f;
  float alignWidth = 0.0f;
  float inkMin = 0.0f;
  float inkMax = 0.0f;
  int inkBottom = 0;
  int inkTop = 0;
  bool anyInk = false;
  int quads = 0;
  std::uint32_t lastRun = UINT32_MAX;
  for (int j = line.start; j < line.end; ++j) {
    const Slot& s = slots_[static_cast<std::size_t>(j)];
    if (s.kind == SlotKind::Tag) continue;
    if (s.run != lastRun) {
      const Run& r = runs_[s.run];
      if (r.lineHeight > height) height = r.lineHeight;
      ascent = std::max(ascent, r.ascent);
      lastRun = s.run;
    }
    width = std::max(width, s.x + s.advance);
    if (s.kind == SlotKind::Glyph) {
      alignWidth = std::max(alignWidth, s.x + s.advance);
      const GlyphMetrics& g = s.glyph->metrics;
      if (g.hasInk()) {
        float a = s.x + s.glyph->quad.minX;
        float b = s.x + s.glyph->quad.maxX;
        inkMin = anyInk ? std::min(inkMin, a) : a;
        inkMax = anyInk ? std::max(inkMax, b) : b;
        inkBottom = anyInk ? std::min(inkBottom, g.minY) : g.minY;
        inkTop = anyInk ? std::max(inkTop, g.maxY) : g.maxY;
        anyInk = true;
        ++quads;
      }
    }
  }
  line.height = height;  // -1 with no characters: layout gives it the metrics in effect at the end
  line.ascent = ascent;
  line.width = width;
  line.alignWidth = alignWidth;
  line.inkMin = inkMin;
  line.inkMax = anyInk ? inkMax : inkMin;
  line.inkBottom = inkBottom;
  line.inkTop = inkTop;
  line.quads = quads;
}

bool TextGenerator::fits(const TextSettings& settings) const {
  const float maxHeight = settings.generationExtents.y * scale_ + kFitSlack;
  const float maxWidth = settings.generationExtents.x * scale_ + kFitSlack;
  float total = 0.0f;
  for (const Line& line : lines_) {
    total += line.height * settings.lineSpacing;
    if (total > maxHeight) return false;
    if (line.alignWidth > maxWidth) return false;
  }
  return true;
}

namespace {
// Two and four floats as one value, so that a corner is written with a few wide stores.
using Float2 = float __attribute__((vector_size(8)));
using Float4 = float __attribute__((vector_size(16)));
static_assert(sizeof(Color) == sizeof(Float4) && sizeof(Vector2) == sizeof(Float2));
static_assert(offsetof(GlyphVertex, color) == 3 * sizeof(float) && offsetof(GlyphVertex, uv) == 7 * sizeof(float));

// The vertex's members are plain floats (the static_asserts above pin where they sit).
inline void writeCorner(GlyphVertex& v, Float2 xy, Float4 color, Float2 uv) {
  std::memcpy(static_cast<void*>(&v.position), &xy, sizeof xy);
  v.position.z = 0.0f;
  std::memcpy(static_cast<void*>(&v.color), &color, sizeof color);
  std::memcpy(static_cast<void*>(&v.uv), &uv, sizeof uv);
}
}  // namespace

template <bool Unscaled>
GlyphVertex* TextGenerator::emitLine(const Line& line, float lineX, float baseline, float inv, GlyphVertex* out) const {
  if constexpr (Unscaled) inv = 1.0f;
  const Slot* slots = slots_.data();
  const Run* runs = runs_.data();
  std::uint32_t run = UINT32_MAX;
  Float4 color{};  // changes only at colour tags: kept in a register between them
  for (int j = line.start; j < line.end; ++j) {
    // Copies, not references: the vertex stores below could alias them and make the compiler read them again.
    const Slot s = slots[j];
    if (s.kind != SlotKind::Glyph) continue;
    // The font's ready-made quad holds the same values as converting the metrics here (the texture coordinates
    // for the texture's size now, which the font keeps current; whole numbers convert exactly, so the ink test
    // is the metrics' own).
    const text_internal::GlyphQuad q = s.glyph->quad;
    if (!(q.maxX > q.minX && q.maxY > q.minY)) continue;
    if (s.run != run) {
      run = s.run;
      std::memcpy(&color, &runs[run].color, sizeof color);
    }
    const float x0 = lineX + (s.x + q.minX) * inv;
    const float x1 = lineX + (s.x + q.maxX) * inv;
    const float y1 = baseline + q.maxY * inv;
    const float y0 = baseline + q.minY * inv;
    // Each corner as three stores (x and y, z, the colour in one, u and v) rather than one per float.
    writeCorner(out[0], Float2{x0, y1}, color, Float2{q.u0, q.vTop});
    writeCorner(out[1], Float2{x1, y1}, color, Float2{q.u1, q.vTop});
    writeCorner(out[2], Float2{x1, y0}, color, Float2{q.u1, q.vBottom});
    writeCorner(out[3], Float2{x0, y0}, color, Float2{q.u0, q.vBottom});
    out += 4;
  }
  return out;
}

void TextGenerator::emit(const TextSettings& settings) {
  const float inv = 1.0f / scale_;
  const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
  const float maxHeight = settings.generationExtents.y * scale_ + kFitSlack;

  // Lines that do not fit fully are dropped, and with them everything after the first one that does not fit.
  std::size_t visible = 0;
  float blockHeight = 0.0f;
  for (const Line& line : lines_) {
    float h = line.height * settings.lineSpacing;
    if (truncate && blockHeight + h > maxHeight) break;
    blockHeight += h;
    ++visible;
  }
  characterCountVisible_ = visible == lines_.size() ? characterCount_ : lines_[visible].start;

  const float rectW = settings.generationExtents.x;
  const float rectH = settings.generationExtents.y;
  const float left = -settings.pivot.x * rectW;
  const float top = (1.0f - settings.pivot.y) * rectH;
  const int anchor = static_cast<int>(settings.alignment);
  const int column = anchor % 3;  // 0 left, 1 centre, 2 right
  const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
  const float blockUnits = blockHeight * inv;
  float y = top;
  if (row == 1) y = top - (rectH - blockUnits) * 0.5f;
  if (row == 2) y = top - rectH + blockUnits;

  // Sized once and written in place: the steady state neither allocates nor pays for a capacity check per vertex.
  int quadTotal = 0;
  for (std::size_t li = 0; li < visible; ++li) quadTotal += lines_[li].quads;
  lineInfos_.resize(visible);
  lineXs_.resize(visible);
  vertices_.resize(static_cast<std::size_t>(quadTotal) * 4);
  GlyphVertex* out = vertices_.data();
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  bool anyQuad = false;

  for (std::size_t li = 0; li < visible; ++li) {
    const Line& line = lines_[li];
    const float lineTop = y;
    y -= line.height * settings.lineSpacing * inv;
    float extent = settings.alignByGeometry ? line.inkMax - line.inkMin : line.alignWidth;
    float offsetPx = 0.0f;
    if (column == 1) offsetPx = (rectW * scale_ - extent) * 0.5f;
    if (column == 2) offsetPx = rectW * scale_ - extent;
    if (settings.alignByGeometry) offsetPx -= line.inkMin;
    const float lineX = left + offsetPx * inv;
    const float baseline = lineTop - line.ascent * inv;
    lineInfos_[li] = {line.start, line.height * settings.lineSpacing * inv, lineTop, line.width * inv};
    lineXs_[li] = lineX;

    // Unscaled text (the usual case) skips the multiplications: x × 1 is x, so the output is the same.
    out = inv == 1.0f ? emitLine<true>(line, lineX, baseline, 1.0f, out)
                      : emitLine<false>(line, lineX, baseline, inv, out);
    if (line.quads > 0) {
      // The line's quad bounds from its ink bounds: the same sums as per glyph, and rounding keeps the order.
      const float x0 = lineX + line.inkMin * inv;
      const float x1 = lineX + line.inkMax * inv;
      const float y1 = baseline + static_cast<float>(line.inkTop) * inv;
      const float y0 = baseline + static_cast<float>(line.inkBottom) * inv;
      if (!anyQuad) {
        minX = x0; maxX = x1; minY = y0; maxY = y1;
        anyQuad = true;
      } else {
        minX = std::min(minX, x0); maxX = std::max(maxX, x1);
        minY = std::min(minY, y0); maxY = std::max(maxY, y1);
      }
    }
  }
  extents_ = anyQuad ? Rect::minMaxRect(minX, minY, maxX, maxY) : Rect{};
  charScale_ = inv;
  charsPending_ = true;
}

void TextGenerator::writeCharacters() const {
  charsPending_ = false;
  charInfos_.resize(static_cast<std::size_t>(characterCountVisible_));
  TextCharInfo* chars = charInfos_.data();
  const float inv = charScale_;
  for (std::size_t li = 0; li < lineInfos_.size(); ++li) {
    const Line& line = lines_[li];
    const float lineX = lineXs_[li];
    const float lineTop = lineInfos_[li].topY;
    for (int j = line.start; j < line.end; ++j) {
      const Slot& s = slots_[static_cast<std::size_t>(j)];
      chars[j] = {{lineX + s.x * inv, lineTop}, s.advance * inv};
    }
  }
}

}  // namespace quarn::rt
