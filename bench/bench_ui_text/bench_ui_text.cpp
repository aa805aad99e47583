// Text layout against its floor: laying out 10,000 glyphs of mixed text with cached glyphs, compared with just
// summing FreeType's advances for the same characters in the same run. And the ellipsis widget: cutting a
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
  double advances = quarn::bench::nanosPerIteration("freetype_advance_sum_10000_glyphs") / kGlyphs;
  double measure = quarn::bench::nanosPerIteration("character_info_sum_10000_glyphs") / kGlyphs;
  if (advances <= 0.0) {
    std::printf("the FreeType baseline did not run (filtered out?): no goal figures\n");
    return 0;
  }
  if (layout > 0.0) {
    std::snprintf(figures, sizeof figures, "%.1f ns vs %.1f ns per glyph", layout, advances);
    quarn::bench::printGoal("text_layout_vs_advance_sum", layout / advances, "<=", 3.0, figures);
  }
  if (measure > 0.0) {
    std::snprintf(figures, sizeof figures, "%.1f ns vs %.1f ns per code unit", measure, advances);
    quarn::bench::printGoal("character_info_sum_vs_advance_sum", measure / advances, "<=", 1.0, figures);
  }
  return 0;
}
