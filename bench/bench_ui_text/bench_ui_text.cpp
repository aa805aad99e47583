// Text layout against its floor: laying out 10,000 glyphs of mixed text with cached glyphs and wrapping, compared
// in the same run with the plainest layout that still makes the same output: advances and quad boxes read from a
// flat table filled once, four vertices written per glyph with ink, a line break only at '\n'. Summing FreeType's
// uncached advances is kept as an information line. And the ellipsis widget: cutting a
// 200-character text to its label with SetTextWithEllipsis, compared with one layout of the same text with the
// label's settings (the cut point comes from that one layout, not from laying the text out per character).
#include "bench/support/BenchSupport.h"

#include "layer/ui/text/BeyondBoxEllipsis.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quarn::rt;

constexpr int kGlyphs = 10000;
constexpr int kSize = 20;
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Latin, accented Latin, Greek, Cyrillic, digits and punctuation, in words of varied length.
std::u16string mixedText() {
  const char16_t* words[] = {u"The",       u"quick",   u"brown",  u"fox",        u"jumps",   u"over",
                             u"lazy",      u"dog,",    u"gr\u00fc\u00dfe", u"\u00e9t\u00e9", u"na\u00efve",
                             u"\u03b1\u03b2\u03b3\u03b4", u"\u041f\u0440\u0438\u0432\u0435\u0442", u"12345",
                             u"(42)",      u"wait...", u"\u00bfQu\u00e9?", u"Stra\u00dfe", u"Zo\u00eb",
                             u"\u0394\u03b5\u03bb\u03c4\u03b1", u"\u043c\u0438\u0440", u"#7:", u"x=y+1;"};
  std::u16string text;
  std::size_t w = 0;
  while (text.size() < kGlyphs) {
    if (!text.empty()) text.push_back(w % 11 == 10 ? u'\n' : u' ');
    text += words[w % (sizeof words / sizeof words[0])];
    ++w;
  }
  text.resize(kGlyphs);
  return text;
}

struct Fixture {
  std::u16string text = mixedText();
  std::vector<char32_t> codePoints;
  std::shared_ptr<Font> font = Font::load(kFontPath);
  TextSettings settings;
  TextGenerator generator;
  // The flat-table baseline: metrics of every code unit of the text, indexed by the code unit.
  std::vector<GlyphMetrics> table = std::vector<GlyphMetrics>(0x10000);
  std::vector<GlyphVertex> quads;
  float lineHeight = 0.0f;
  float invAtlasW = 0.0f, invAtlasH = 0.0f;
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  Fixture() {
    for (char16_t u : text) codePoints.push_back(u);  // all BMP
    settings.font = font;
    settings.fontSize = kSize;
    settings.generationExtents = {600.0f, 100000.0f};
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.alignment = TextAnchor::UpperLeft;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kFontPath, 0, &face)) {
      throw std::runtime_error(std::string("cannot open ") + kFontPath + " (install fonts-dejavu-core)");
    }
    FT_Set_Pixel_Sizes(face, 0, kSize);
    generator.populate(text, settings);  // prepare every glyph and grow the buffers
    for (char16_t u : text) table[u] = font->glyph(u, kSize, FontStyle::Normal);
    lineHeight = font->lineMetrics(kSize).lineHeight;
    invAtlasW = 1.0f / static_cast<float>(font->atlasWidth());
    invAtlasH = 1.0f / static_cast<float>(font->atlasHeight());
    quads.resize(text.size() * 4);
  }
  ~Fixture() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void layoutCached(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.generator.populate(f.text, f.settings);
    benchmark::DoNotOptimize(f.generator.vertices().data());
  }
  state.counters["quads"] = f.generator.quadCount();
  state.counters["lines"] = f.generator.lineCount();
}

void freetypeAdvanceSum(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    FT_Fixed sum = 0;
    for (char32_t cp : f.codePoints) {
      FT_Fixed advance = 0;
      FT_Get_Advance(f.face, FT_Get_Char_Index(f.face, cp), FT_LOAD_NO_HINTING, &advance);
      sum += advance;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The fair floor of layout: pen advance from the flat table and one quad per glyph with ink, in the generator's
// vertex format and corner order; no wrapping, alignment or markup.
void flatTableQuads(benchmark::State& state) {
  Fixture& f = fixture();
  const Color white{1.0f, 1.0f, 1.0f, 1.0f};
  std::size_t written = 0;
  for (auto _ : state) {
    GlyphVertex* out = f.quads.data();
    float x = 0.0f, baseline = -f.lineHeight;
    for (char16_t u : f.text) {
      if (u == u'\n') {
        x = 0.0f;
        baseline -= f.lineHeight;
        continue;
      }
      const GlyphMetrics& g = f.table[u];
      if (g.hasInk()) {
        const float x0 = x + static_cast<float>(g.minX), x1 = x + static_cast<float>(g.maxX);
        const float y0 = baseline + static_cast<float>(g.minY), y1 = baseline + static_cast<float>(g.maxY);
        const float u0 = static_cast<float>(g.atlasX) * f.invAtlasW;
        const float u1 = static_cast<float>(g.atlasX + g.width()) * f.invAtlasW;
        const float v0 = static_cast<float>(g.atlasY) * f.invAtlasH;
        const float v1 = static_cast<float>(g.atlasY + g.height()) * f.invAtlasH;
        out[0] = {{x0, y1, 0.0f}, white, {u0, v0}};
        out[1] = {{x1, y1, 0.0f}, white, {u1, v0}};
        out[2] = {{x1, y0, 0.0f}, white, {u1, v1}};
        out[3] = {{x0, y0, 0.0f}, white, {u0, v1}};
        out += 4;
      }
      x += static_cast<float>(g.advance);
    }
    written = static_cast<std::size_t>(out - f.quads.data()) / 4;
    benchmark::DoNotOptimize(f.quads.data());
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(written);
}

// The fair floor of measuring: the advances of the same code units summed from the flat table.
void flatTableAdvanceSum(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    int sum = 0;
    for (char16_t u : f.text) sum += f.table[u].advance;
    benchmark::DoNotOptimize(sum);
  }
}

// What the measuring widgets do: prepare the string, then add up the advance of every code unit.
void characterInfoSum(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.font->requestCharactersInTexture(f.text, kSize);
    int sum = 0;
    for (char16_t u : f.text) {
      CharacterInfo info;
      if (f.font->getCharacterInfo(u, info, kSize)) sum += info.advance;
    }
    benchmark::DoNotOptimize(sum);
  }
}

// A label of 300 x 60 units (two lines at size 20) with the ellipsis widget, and two 200-character texts that
// run over it; the calls alternate between them so that every call really sets the label's text.
constexpr int kEllipsisChars = 200;

struct EllipsisFixture {
  Engine engine;
  TextLabel* label = nullptr;
  quarn::BeyondBoxEllipsis* ellipsis = nullptr;
  std::string texts[2];
  TextSettings settings;
  TextGenerator generator;

  EllipsisFixture() {
    engine.service<UiService>();
    SceneObject* o = SceneObject::create("Caption");
    UiRect& r = UiRect::of(*o);
    r.setSizeDelta({300.0f, 60.0f});
    label = o->addComponent<TextLabel>();
    label->setFont(Font::load(kFontPath));
    label->setFontSize(kSize);
    ellipsis = o->addComponent<quarn::BeyondBoxEllipsis>();
    const std::u16string mixed = mixedText();
    for (int t = 0; t < 2; ++t) {
      texts[t] = utf16ToUtf8(std::u16string_view(mixed).substr(static_cast<std::size_t>(t) * 1000, kEllipsisChars));
    }
    settings = label->generationSettings(r.rect().size());
    for (int t = 0; t < 2; ++t) {
      ellipsis->setTextWithEllipsis(texts[t]);
      generator.populate(texts[t], settings);
    }
  }
};

EllipsisFixture& ellipsisFixture() {
  static EllipsisFixture f;
  return f;
}

void ellipsisCut(benchmark::State& state) {
  EllipsisFixture& f = ellipsisFixture();
  int t = 0;
  for (auto _ : state) {
    f.ellipsis->setTextWithEllipsis(f.texts[t]);
    t ^= 1;
    benchmark::DoNotOptimize(f.label->text().data());
  }
  state.counters["kept_chars"] = static_cast<double>(f.label->text().size());
}

// The baseline: one layout of the same text with the label's settings, by a generator kept warm.
void ellipsisOneLayout(benchmark::State& state) {
  EllipsisFixture& f = ellipsisFixture();
  int t = 0;
  for (auto _ : state) {
    f.generator.populate(f.texts[t], f.settings);
    t ^= 1;
    benchmark::DoNotOptimize(f.generator.characterCountVisible());
  }
}

}  // namespace

int main(int argc, char** argv) {
  quarn::bench::initialize(&argc, argv);
  // The full run measures longer, which steadies the ratio on a busy machine.
  const bool quick = quarn::bench::quickMode();
  for (auto* b : {benchmark::RegisterBenchmark("text_layout_10000_glyphs", layoutCached),
                  benchmark::RegisterBenchmark("flat_table_quads_10000_glyphs", flatTableQuads),
                  benchmark::RegisterBenchmark("flat_table_advance_sum_10000_glyphs", flatTableAdvanceSum),
                  benchmark::RegisterBenchmark("freetype_advance_sum_10000_glyphs", freetypeAdvanceSum),
                  benchmark::RegisterBenchmark("character_info_sum_10000_glyphs", characterInfoSum),
                  benchmark::RegisterBenchmark("ellipsis_200_chars", ellipsisCut),
                  benchmark::RegisterBenchmark("layout_200_chars", ellipsisOneLayout)}) {
    b->Unit(benchmark::kMicrosecond);
    if (!quick) b->MinTime(2.0);
  }
  quarn::bench::runAll();

  Fixture& f = fixture();
  std::uint64_t allocations = quarn::bench::countAllocations([&] { f.generator.populate(f.text, f.settings); });
  char figures[160];
  std::snprintf(figures, sizeof figures, "heap allocations of one populate of %d glyphs once warm", kGlyphs);
  quarn::bench::printCountGoal("text_populate_steady_allocations", static_cast<double>(allocations), "<=", 0, figures);

  EllipsisFixture& e = ellipsisFixture();
  allocations = quarn::bench::countAllocations([&] {
    e.ellipsis->setTextWithEllipsis(e.texts[0]);
    e.ellipsis->setTextWithEllipsis(e.texts[1]);
  });
  std::snprintf(figures, sizeof figures, "heap allocations of two SetTextWithEllipsis calls on %d characters once warm",
                kEllipsisChars);
  quarn::bench::printCountGoal("ellipsis_steady_allocations", static_cast<double>(allocations), "<=", 0, figures);
  const double cut = quarn::bench::nanosPerIteration("ellipsis_200_chars");
  const double once = quarn::bench::nanosPerIteration("layout_200_chars");
  if (cut > 0.0 && once > 0.0) {
    std::snprintf(figures, sizeof figures, "%.0f ns vs %.0f ns per %d-character text", cut, once, kEllipsisChars);
    quarn::bench::printGoal("ellipsis_vs_one_layout", cut / once, "<=", 3.0, figures);
  }

  double layout = quarn::bench::nanosPerIteration("text_layout_10000_glyphs") / kGlyphs;
  double flat = quarn::bench::nanosPerIteration("flat_table_quads_10000_glyphs") / kGlyphs;
  double flatSum = quarn::bench::nanosPerIteration("flat_table_advance_sum_10000_glyphs") / kGlyphs;
  double advances = quarn::bench::nanosPerIteration("freetype_advance_sum_10000_glyphs") / kGlyphs;
  double measure = quarn::bench::nanosPerIteration("character_info_sum_10000_glyphs") / kGlyphs;
  if (layout > 0.0 && flat > 0.0) {
    std::snprintf(figures, sizeof figures, "%.1f ns vs %.1f ns per glyph (wrapped layout vs flat-table quads)", layout,
                  flat);
    quarn::bench::printGoal("text_layout_vs_flat_table_quads", layout / flat, "<=", 3.0, figures);
  }
  if (advances > 0.0) {
    // The old floor, for information: FreeType's uncached advance for every glyph.
    if (layout > 0.0) {
      std::printf("information: text layout vs FreeType uncached advance sum: %.2fx  (%.1f ns vs %.1f ns per glyph)\n",
                  layout / advances, layout, advances);
    }
    if (measure > 0.0) {
      std::printf("information: character info sum vs FreeType uncached advance sum: %.2fx  (%.1f ns vs %.1f ns per "
                  "code unit)\n",
                  measure / advances, measure, advances);
    }
  }
  if (measure > 0.0 && flatSum > 0.0) {
    std::snprintf(figures, sizeof figures, "%.2f ns vs %.2f ns per code unit (prepare and sum vs flat-table sum)",
                  measure, flatSum);
    quarn::bench::printGoal("character_info_sum_vs_flat_table_sum", measure / flatSum, "<=", 2.0, figures);
  }
  return 0;
}
