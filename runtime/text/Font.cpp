/*
 * Loads font families through FreeType and turns characters into metrics, quads and pixels in one
 * glyph texture per font. The request functions walk a text and ask for its characters; prepare
 * draws one through Impl::render, which adds the pixels to the atlas, and then stores the entry.
 * Entries below 0x10000 go into flat tables per size and style, the others into a hash table. Impl
 * owns these tables, and sizes_ merely points at them. When the atlas layout changes, prepare
 * recomputes the stored quads, so copied texture coordinates go stale once new glyphs are added.
 */
#include "runtime/text/Font.h"

#include "runtime/text/FontError.h"
#include "runtime/text/Utf.h"
#include "runtime/text/internal/GlyphAtlas.h"
#include "runtime/text/internal/GlyphTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quarn::rt {

namespace {
// Scripts can make any value of the enumeration (FontStyle.IntToEnum(255)); only its bold and italic bits pick
// one of the four faces.
int styleSlot(FontStyle style) { return static_cast<int>(static_cast<unsigned>(style) & 3u); }
}  // namespace

using text_internal::glyphKey;

namespace {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// tan(11 degrees), DejaVu Sans Oblique's own slant, so a synthesised italic matches the real one.
constexpr FT_Fixed kItalicShear = static_cast<FT_Fixed>(0.19438 * 65536.0 + 0.5);

// Empty until setDefaultFontFamily stores a choice; as a function-local static it is built on
// first use, whatever the start-up order.
std::optional<FontFiles>& defaultOverride() {
  static std::optional<FontFiles> files;
  return files;
}

std::shared_ptr<Font>& defaultInstance() {
  static std::shared_ptr<Font> font;
  return font;
}

// FT_Error_String returns null when FreeType was built without its message table, so the number is
// included in both cases; error 2 reads "0x02".
std::string freetypeMessage(FT_Error error) {
  const char* text = FT_Error_String(error);
  char code[16];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(error));
  return text ? std::string(text) + " (FreeType error " + code + ")" : std::string("FreeType error ") + code;
}

// Covers the C0 controls, DEL and the C1 range up to 0x9F; the no-break space at 0xA0 is left to
// the font.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

// Tables and pages are allocated one by one behind unique_ptr, so their addresses stay put while
// the vectors grow; the tables hold plain pointers to pages and depend on that.
struct Font::Impl {
  struct OpenFace {
    FT_Face face = nullptr;
    // Size last set on the face; 0 means none yet, which differs from every valid size and so
    // forces the first setup.
    int pixelSize = 0;
  };
  struct StyleFace {
    int face = 0;  // index into faces
    bool synthBold = false;
    bool synthItalic = false;
  };

  FT_Library library = nullptr;
  std::vector<OpenFace> faces;
  // Indexed by styleSlot: 0 regular, 1 bold, 2 italic, 3 both.
  StyleFace styles[4];
  FontFiles files;
  std::string family;
  // Code units 0..0xFFFF by size and style in flat pages; supplementary characters in the hash table.
  struct FreeAdvances {
    void operator()(void* p) const { std::free(p); }
  };
  std::vector<std::unique_ptr<text_internal::SizeGlyphs>> sizes;
  // calloc'd: the system hands out zero pages lazily, so a script that uses few code units commits little.
  std::vector<std::unique_ptr<void, FreeAdvances>> advances;
  std::vector<std::unique_ptr<text_internal::GlyphPage>> pages;
  // Counts entries stored in the flat tables, over all sizes and styles.
  std::size_t flatCount = 0;
  std::uint64_t quadLayout = 0;  // the glyph texture layout the entries' quads were computed for
  text_internal::GlyphTable table;
  text_internal::GlyphAtlas atlas;
  std::vector<std::uint8_t> scratch;

  // Faces belong to the library and must be closed before it. This also cleans up when loadFamily
  // throws halfway, where library may still be null or only some faces open.
  ~Impl() {
    for (OpenFace& f : faces) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }

  int open(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a failed file check from throwing its own exception; it ends
    // in the FontError below like a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
      throw FontError("font file not found: \"" + path +
                      "\". Give the path of a TrueType or OpenType file to Font::load, or choose another default "
                      "font with Font::setDefaultFontPath");
    }
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Face(library, path.c_str(), 0, &face)) {
      throw FontError("cannot read font file \"" + path + "\": " + freetypeMessage(error) +
                      ". It must be a TrueType or OpenType font");
    }
    // lineMetrics divides by units_per_EM, so a zero is refused here. The face is not in faces
    // yet, so the destructor would miss it and it has to be closed by hand.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      throw FontError("font file \"" + path + "\" holds only fixed-size bitmaps; use a scalable TrueType or OpenType font");
    }
    faces.push_back({face, 0});
    return static_cast<int>(faces.size()) - 1;
  }

  // A face has one active size, shared by the styles that use it, so it is switched only when the
  // size differs. pixelSize is updated after success, so a failed change is tried again next time.
  FT_Face sized(int faceIndex, int size) {
    OpenFace& f = faces[static_cast<std::size_t>(faceIndex)];
    if (f.pixelSize != size) {
      if (FT_Error error = FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(size))) {
        throw FontError("cannot use font \"" + family + "\" at size " + std::to_string(size) + ": " +
                        freetypeMessage(error));
      }
      f.pixelSize = size;
    }
    return f.face;
  }

  // Loads a glyph into the face's slot, alters the outline for synthesised styles, rasterises it
  // and copies the pixels to the atlas. The slot is overwritten by the next load, so everything
  // needed from it is taken before returning.
  GlyphMetrics render(FT_UInt glyphIndex, int size, FontStyle style) {
    const StyleFace& sf = styles[styleSlot(style)];
    FT_Face face = sized(sf.face, size);
    if (FT_Error error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
      throw FontError("cannot load glyph " + std::to_string(glyphIndex) + " of font \"" + family +
                      "\": " + freetypeMessage(error));
    }
    FT_GlyphSlot slot = face->glyph;
    FT_Fixed advance = slot->linearHoriAdvance;  // unhinted, 16.16 pixels
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (sf.synthItalic) {
        // Maps x to x + 0.194 * y and leaves y alone: the baseline stays fixed, and a point 20
        // pixels up moves about 3.9 pixels right.
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
      }
      if (sf.synthBold) {
        // The same thickening strength FreeType's own emboldening uses: 1/24 of the em.
        FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;  // 26.6
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        // Widens the advance by the added thickness. Shifting by 10 turns 26.6 into 16.16: at size
        // 48 the em is 3072, the strength 128 (2 pixels), and 128 << 10 is 2.0 in 16.16.
        advance += strength << 10;
      }
    }
    GlyphMetrics m;
    // Adding half a pixel before the shift rounds to the nearest whole one: 9.6 becomes 10, 9.4
    // becomes 9.
    m.advance = static_cast<int>((advance + 0x8000) >> 16);
    if (FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
      throw FontError("cannot draw glyph " + std::to_string(glyphIndex) + " of font \"" + family +
                      "\": " + freetypeMessage(error));
    }
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width);
    int h = static_cast<int>(bm.rows);
    // Glyphs without ink, such as a space, take no room in the atlas; their box stays as
    // GlyphMetrics initialises it and only the advance counts.
    if (w > 0 && h > 0 && bm.buffer) {
      const std::uint8_t* src = bm.buffer;
      int pitch = bm.pitch;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Expand 1-bit coverage (a face may insist on it) to the texture's one byte per texel.
        scratch.assign(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y) {
          const std::uint8_t* row = pitch >= 0 ? bm.buffer + y * pitch : bm.buffer + (h - 1 - y) * -pitch;
          // The leftmost pixel is the highest bit of a byte: x = 9 reads byte 1 with mask 0x40.
          for (int x = 0; x < w; ++x) scratch[static_cast<std::size_t>(y) * w + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
        src = scratch.data();
        pitch = w;
      }
      atlas.add(src, w, h, pitch, m.atlasX, m.atlasY);
      m.minX = slot->bitmap_left;
      m.maxX = slot->bitmap_left + w;
      m.maxY = slot->bitmap_top;
      // bitmap_top is the height of the top row above the baseline, so a top of 12 with 15 rows
      // gives minY -3, a descender.
      m.minY = slot->bitmap_top - h;
    }
    return m;
  }
};

namespace {
const text_internal::GlyphPage& emptyPage() {
  static const text_internal::GlyphPage page{};
  return page;
}
// Key 0 matches no valid size: every lookup through it misses.
const text_internal::SizeGlyphs& emptySizeGlyphs() {
  // A zero advance entry means "not prepared", so this zeroed array reports that for every code
  // unit.
  static std::int32_t noAdvances[0x10000] = {};
  static const text_internal::SizeGlyphs table = [] {
    text_internal::SizeGlyphs t;
    t.advances = noAdvances;
    t.pages.fill(&emptyPage());
    return t;
  }();
  return table;
}
}  // namespace

// lastSize_ starts at the empty table rather than at null, so it can be read before any glyph
// exists.
Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), lastSize_(&emptySizeGlyphs()) {
  invAtlasWidth_ = 1.0f / static_cast<float>(impl_->atlas.width());
  invAtlasHeight_ = 1.0f / static_cast<float>(impl_->atlas.height());
}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) { return loadFamily(FontFiles{path, {}, {}, {}}); }

// Opens the given files and decides for each style whether a real face serves it or one has to be
// altered. If a later file fails, impl closes the faces already opened.
std::shared_ptr<Font> Font::loadFamily(const FontFiles& files) {
  if (files.regular.empty()) {
    throw FontError("no font file given: a font family needs at least its regular file");
  }
  auto impl = std::make_unique<Impl>();
  if (FT_Error error = FT_Init_FreeType(&impl->library)) {
    throw FontError("cannot start FreeType: " + freetypeMessage(error));
  }
  impl->files = files;
  int regular = impl->open(files.regular);
  int bold = files.bold.empty() ? -1 : impl->open(files.bold);
  int italic = files.italic.empty() ? -1 : impl->open(files.italic);
  int boldItalic = files.boldItalic.empty() ? -1 : impl->open(files.boldItalic);
  impl->styles[0] = {regular, false, false};
  impl->styles[1] = bold >= 0 ? Impl::StyleFace{bold, false, false} : Impl::StyleFace{regular, true, false};
  impl->styles[2] = italic >= 0 ? Impl::StyleFace{italic, false, false} : Impl::StyleFace{regular, false, true};
  // With no bold italic file, slanting the real bold comes first, then thickening the real italic,
  // and altering the regular face twice is the last resort. Regular plus bold thus gives slot 3
  // the bold face with a synthesised slant.
  if (boldItalic >= 0) {
    impl->styles[3] = {boldItalic, false, false};
  } else if (bold >= 0) {
    impl->styles[3] = {bold, false, true};
  } else if (italic >= 0) {
    impl->styles[3] = {italic, true, false};
  } else {
    impl->styles[3] = {regular, true, true};
  }
  FT_Face face = impl->faces[static_cast<std::size_t>(regular)].face;
  impl->family = face->family_name ? face->family_name : files.regular;
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

// The regular path is returned unchecked, so that defaultFont can name it when it is missing;
// absent variants become empty strings, which loadFamily treats as styles to synthesise.
FontFiles Font::defaultFontFamily() {
  if (defaultOverride()) return *defaultOverride();
  // fonts-dejavu-core ships only the regular and bold files; the oblique ones come with fonts-dejavu-extra and
  // are used when present, otherwise the italic styles are synthesised.
  auto existing = [](const char* name) {
    std::string path = std::string(kDejaVuFolder) + name;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
  };
  return FontFiles{std::string(kDejaVuFolder) + "DejaVuSans.ttf", existing("DejaVuSans-Bold.ttf"),
                   existing("DejaVuSans-Oblique.ttf"), existing("DejaVuSans-BoldOblique.ttf")};
}

std::shared_ptr<Font> Font::defaultFont() {
  std::shared_ptr<Font>& font = defaultInstance();
  // Loaded once and then shared. If loading throws, the instance stays null and the next call
  // tries again.
  if (!font) {
    FontFiles files = defaultFontFamily();
    std::error_code ec;
    if (!defaultOverride() && !std::filesystem::is_regular_file(files.regular, ec)) {
      throw FontError("the default font \"" + files.regular +
                      "\" is missing: install the Debian package fonts-dejavu-core (./quarn setup does), or choose "
                      "another default font with Font::setDefaultFontPath");
    }
    font = loadFamily(files);
  }
  return font;
}

void Font::setDefaultFontPath(const std::string& path) { setDefaultFontFamily(FontFiles{path, {}, {}, {}}); }

// Files are not opened here, so a bad path shows up at the next defaultFont call. Fonts already
// handed out live on with their holders.
void Font::setDefaultFontFamily(const FontFiles& files) {
  defaultOverride() = files;
  defaultInstance().reset();
}

const std::string& Font::familyName() const { return impl_->family; }
const FontFiles& Font::files() const { return impl_->files; }

bool Font::isSynthesised(FontStyle style) const {
  const Impl::StyleFace& sf = impl_->styles[styleSlot(style)];
  return sf.synthBold || sf.synthItalic;
}

bool Font::notPrepared() noexcept { return false; }

const text_internal::SizeGlyphs* Font::findOtherSize(std::uint32_t key) const {
  for (const text_internal::SizeGlyphs* t : sizes_) {
    if (t->key == key) return t;
  }
  return nullptr;
}

// Scales texel positions to 0..1, so the inverse atlas sizes must be current before the call. In a
// 512-wide atlas, atlasX 128 with width 16 gives u0 0.25 and u1 0.28125.
void Font::fillQuad(text_internal::GlyphEntry& e) const {
  const GlyphMetrics& g = e.metrics;
  e.quad.minX = static_cast<float>(g.minX);
  e.quad.maxX = static_cast<float>(g.maxX);
  e.quad.minY = static_cast<float>(g.minY);
  e.quad.maxY = static_cast<float>(g.maxY);
  e.quad.u0 = static_cast<float>(g.atlasX) * invAtlasWidth_;
  e.quad.u1 = static_cast<float>(g.atlasX + g.width()) * invAtlasWidth_;
  e.quad.vTop = static_cast<float>(g.atlasY) * invAtlasHeight_;
  e.quad.vBottom = static_cast<float>(g.atlasY + g.height()) * invAtlasHeight_;
}

// Slow path that draws and stores one character. Only supplementary characters are looked up
// first; a code unit below 0x10000 is drawn and counted anew, so callers should come here only
// after the flat table missed.
const text_internal::GlyphEntry& Font::prepare(char32_t ch, int size, FontStyle style) {
  if (ch >= 0x10000) {
    if (const text_internal::GlyphEntry* found = impl_->table.find(glyphKey(ch, size, style))) return *found;
  }
  if (size < 1 || size > kMaxSize) {
    throw std::invalid_argument("font size " + std::to_string(size) + " is outside 1.." + std::to_string(kMaxSize));
  }
  GlyphMetrics m;
  if (ch == U'\t') {
    // No tab glyph in most fonts; a tab is as wide as four spaces.
    m.advance = glyph(U' ', size, style).advance * 4;
  } else if (isControl(ch) || isLowSurrogate(ch)) {
    // Nothing to draw and no width: line feeds, carriage returns, other controls, and the second half of a pair.
  } else if (isHighSurrogate(ch) || ch > 0x10FFFF) {
    m = impl_->render(0, size, style);  // the missing-character box
  } else {
    // Glyph indices differ between font files, so the index comes from the same face that render
    // will use. A character the face lacks yields index 0, again the missing-character box.
    FT_Face face = impl_->faces[static_cast<std::size_t>(impl_->styles[styleSlot(style)].face)].face;
    m = impl_->render(FT_Get_Char_Index(face, ch), size, style);
  }
  if (m.advance == INT32_MIN) m.advance = INT32_MIN + 1;  // the flat table's mark of "not prepared"
  // render may have enlarged the atlas, so the factors are refreshed before any fillQuad below.
  invAtlasWidth_ = 1.0f / static_cast<float>(impl_->atlas.width());
  invAtlasHeight_ = 1.0f / static_cast<float>(impl_->atlas.height());
  if (impl_->atlas.layoutVersion() != impl_->quadLayout) {
    // The texture grew: every texture coordinate moves.
    impl_->quadLayout = impl_->atlas.layoutVersion();
    for (auto& page : impl_->pages) {
      for (text_internal::GlyphEntry& e : page->entries) fillQuad(e);
    }
    for (text_internal::GlyphEntry& e : impl_->table.entries()) fillQuad(e);
  }
  text_internal::GlyphEntry entry{m, {}};
  fillQuad(entry);
  if (ch >= 0x10000) return impl_->table.insert(glyphKey(ch, size, style), entry);

  // Only this function writes the tables; the font holds them as const for the inline readers.
  auto* table = const_cast<text_internal::SizeGlyphs*>(findSize(size, style));
  if (!table) {
    auto made = std::make_unique<text_internal::SizeGlyphs>();
    auto* advances = static_cast<std::int32_t*>(std::calloc(0x10000, sizeof(std::int32_t)));
    if (!advances) throw std::bad_alloc();
    // Each buffer is handed to impl_ before the next allocation, so a later bad_alloc does not
    // leak it.
    impl_->advances.emplace_back(advances);
    auto* requested = static_cast<std::uint8_t*>(std::calloc(0x10000, 1));
    if (!requested) throw std::bad_alloc();
    impl_->advances.emplace_back(requested);
    made->requested = requested;
    made->key = text_internal::SizeGlyphs::keyOf(size, style);
    made->advances = advances;
    made->pages.fill(&emptyPage());
    table = made.get();
    impl_->sizes.push_back(std::move(made));
    sizes_.push_back(table);
  }
  // The high byte picks the page and the low byte the entry: U+0416 is page 4, entry 0x16.
  const std::size_t hi = ch >> 8, lo = ch & 0xFF;
  if (table->pages[hi] == &emptyPage()) {
    impl_->pages.push_back(std::make_unique<text_internal::GlyphPage>());
    table->pages[hi] = impl_->pages.back().get();
  }
  auto* page = const_cast<text_internal::GlyphPage*>(table->pages[hi]);
  page->entries[lo] = entry;
  // Marked only after drawing and storing succeeded; if render throws, the code unit still counts
  // as not prepared.
  table->advances[ch] = m.advance ^ text_internal::SizeGlyphs::kPrepared;
  // Surrogates are never marked, so a block containing one always takes the slow loop of
  // requestCharactersInTexture. Otherwise two halves seen in other pairs would hide a new combined
  // character.
  if (!isSurrogate(ch)) table->requested[ch] = 1;
  ++impl_->flatCount;
  lastSize_ = table;
  return page->entries[lo];
}

// Prepares a UTF-16 text for drawing. A size out of range is ignored here, whereas prepare throws
// for it, and repeating the table's last text costs one comparison.
void Font::requestCharactersInTexture(std::u16string_view text, int size, FontStyle style) {
  if (size < 1 || size > kMaxSize) return;
  const char16_t* units = text.data();
  const std::size_t n = text.size();
  const text_internal::SizeGlyphs* table = findSize(size, style);
  if (table) {
    lastSize_ = table;  // the queries that follow a request ask for the same size
    const std::u16string& last = table->lastRequest;
    if (n == last.size() && std::memcmp(units, last.data(), n * sizeof(char16_t)) == 0) return;
  }
  constexpr std::size_t kBlock = 64;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t end = std::min(n, i + kBlock);
    if (table) {
      // Text seen before is only looked at: a block of code units is checked with one byte read each and no branch.
      const std::uint8_t* requested = table->requested;
      std::uint8_t all = 1;
#pragma GCC unroll 4
      // The flags are 0 or 1, so the result stays 1 only if the whole block was requested before.
      for (std::size_t k = i; k < end; ++k) all &= requested[units[k]];
      if (all) {
        i = end;
        continue;
      }
    }
    for (; i < end; ++i) {
      const char16_t u = units[i];
      glyph(u, size, style);
      // The low half is checked against n, not end, because a pair may straddle two blocks: with
      // the high half at 63, i leaves the loop as 65 and the next block starts after the pair.
      if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) {
        glyph(combineSurrogates(u, units[i + 1]), size, style);
        glyph(units[i + 1], size, style);
        ++i;
      }
    }
    // The first glyph of a new size creates its table, so the pointer is fetched again after the
    // loop.
    table = findSize(size, style);
    lastSize_ = table;
  }
  // Remembered only once the whole text went through; an exception above leaves the old value, and
  // the text is processed again next time.
  if (table) const_cast<text_internal::SizeGlyphs*>(table)->lastRequest.assign(text);
}

void Font::requestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
  if (size < 1 || size > kMaxSize) return;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = decodeUtf8(utf8, i);
    glyph(cp, size, style);
    if (cp >= 0x10000) {
      // Also prepares both UTF-16 halves, for readers that go by code unit: U+1F600 gives 0xD83D
      // and 0xDE00.
      glyph(0xD800 + ((cp - 0x10000) >> 10), size, style);
      glyph(0xDC00 + ((cp - 0x10000) & 0x3FF), size, style);
    }
  }
}

// Scales the face's design units directly, without touching its active size: at 2048 units per em
// and size 32, an ascender of 1920 becomes 30.
FontLineMetrics Font::lineMetrics(int size, FontStyle style) const {
  FT_Face face = impl_->faces[static_cast<std::size_t>(impl_->styles[styleSlot(style)].face)].face;
  float scale = static_cast<float>(size) / static_cast<float>(face->units_per_EM);
  FontLineMetrics m;
  m.ascent = static_cast<float>(face->ascender) * scale;
  m.descent = static_cast<float>(face->descender) * scale;
  float height = static_cast<float>(face->height);
  // Some fonts leave the line height unset; the span from ascender to descender replaces it, 1900
  // and -500 giving 2400.
  if (height <= 0.0f) height = static_cast<float>(face->ascender - face->descender);
  m.lineHeight = height * scale;
  return m;
}

const std::uint8_t* Font::atlasPixels() const { return impl_->atlas.pixels(); }
int Font::atlasWidth() const { return impl_->atlas.width(); }
int Font::atlasHeight() const { return impl_->atlas.height(); }
std::uint64_t Font::atlasLayoutVersion() const { return impl_->atlas.layoutVersion(); }
std::uint64_t Font::atlasRevision() const { return impl_->atlas.revision(); }
// The two counts never overlap, since characters from 0x10000 up live only in the hash table.
std::size_t Font::preparedGlyphCount() const { return impl_->flatCount + impl_->table.size(); }

}  // namespace quarn::rt
