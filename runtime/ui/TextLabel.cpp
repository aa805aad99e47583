/*
 * Lays text out lazily: the setters record a change, and the generator runs when a mesh or a
 * preferred size is asked for. layoutChanged() clears the generated flag and advances a stamp. The
 * full layout is reused while the flag is set and the rect, scale, font and atlas version still
 * match; the preferred sizes are checked against the stamp instead. After each run of the
 * generator the label reports the font's atlas version to the UI service.
 */
#include "runtime/ui/TextLabel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "runtime/core/SceneObject.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/LayoutController.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

// Starting at 1 means that a preferred-size stamp of 0 does not count as current.
TextLabel::TextLabel() { layoutStamp_ = 1; }

// Copies the settings and shares the font, but takes neither the generator nor any cached result,
// so the copy lays its text out itself. A new setting has to be added to this list by hand, or
// copies silently get its default.
TextLabel::TextLabel(const TextLabel& other)
    : Graphic(other),
      text_(other.text_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      fontStyle_(other.fontStyle_),
      richText_(other.richText_),
      alignment_(other.alignment_),
      horizontalOverflow_(other.horizontalOverflow_),
      verticalOverflow_(other.verticalOverflow_),
      lineSpacing_(other.lineSpacing_),
      alignByGeometry_(other.alignByGeometry_),
      bestFit_(other.bestFit_),
      bestFitMin_(other.bestFitMin_),
      bestFitMax_(other.bestFitMax_) {
    layoutStamp_ = 1;
}

TextLabel::~TextLabel() = default;

// Made on first use, so a label that is never measured or drawn has no generator.
TextGenerator& TextLabel::generator() {
    if (!generator_) generator_ = std::make_unique<TextGenerator>();
    return *generator_;
}

// Common end of the setters that can alter the size of the text. Advancing the stamp outdates both
// preferred sizes at once. An inactive label marks no layout here; onEnable() does that when it
// comes back.
void TextLabel::layoutChanged() {
    generated_ = false;
    layoutStamp_ = layoutStamp_.value + 1;
    setAllDirty();
    // Its preferred size may have changed: layouts that read it look again.
    if (SceneObject* o = sceneObject(); o && isActiveAndEnabled()) LayoutController::markLayout(*o);
}

void TextLabel::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    // One counter serves all labels. It moves only past the equality test above, so setting the
    // same text again leaves it alone.
    ++textEpoch_;
    layoutChanged();
}

void TextLabel::setFont(std::shared_ptr<Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    layoutChanged();
}

// The default is resolved on each call and never stored in font_, so font() still tells that none
// was set. Callers dereference the result without a check.
std::shared_ptr<Font> TextLabel::fontForRendering() const { return font_ ? font_ : Font::defaultFont(); }

void TextLabel::setFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    layoutChanged();
}

void TextLabel::setFontStyle(FontStyle style) {
    // Scripts may pass any number as an enumeration; the font has faces for the four styles only.
    if (static_cast<int>(style) > static_cast<int>(FontStyle::BoldAndItalic)) {
        throw std::invalid_argument("a FontStyle is 0 to 3 (Normal, Bold, Italic, BoldAndItalic), not " +
                                    std::to_string(static_cast<int>(style)));
    }
    if (style == fontStyle_) return;
    fontStyle_ = style;
    layoutChanged();
}

void TextLabel::setRichText(bool value) {
    if (value == richText_) return;
    richText_ = value;
    layoutChanged();
}

void TextLabel::setAlignment(TextAnchor anchor) {
    if (anchor == alignment_) return;
    alignment_ = anchor;
    layoutChanged();
}

void TextLabel::setHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    layoutChanged();
}

void TextLabel::setVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    layoutChanged();
}

void TextLabel::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    layoutChanged();
}

void TextLabel::setAlignByGeometry(bool value) {
    if (value == alignByGeometry_) return;
    alignByGeometry_ = value;
    layoutChanged();
}

void TextLabel::setResizeTextForBestFit(bool value) {
    if (value == bestFit_) return;
    bestFit_ = value;
    layoutChanged();
}

void TextLabel::setResizeTextMinSize(int size) {
    if (size == bestFitMin_) return;
    bestFitMin_ = size;
    layoutChanged();
}

void TextLabel::setResizeTextMaxSize(int size) {
    if (size == bestFitMax_) return;
    bestFitMax_ = size;
    layoutChanged();
}

void TextLabel::setColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    // Colours are laid into the glyph vertices (rich-text colour tags override them), so the layout runs again.
    generated_ = false;
    // The stamp stays as it is because colour does not alter the size: the cached preferred sizes
    // remain valid and no surrounding layout is marked.
    setVerticesDirty();
}

float TextLabel::canvasScale() const {
    const SceneObject* o = sceneObject();
    const Canvas* c = o ? Canvas::findFor(*o) : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

TextSettings TextLabel::generationSettings(Vector2 extents) const {
    TextSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.color = color_;
    s.richText = richText_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.lineSpacing = lineSpacing_;
    s.generationExtents = extents;
    UiRect* r = uiRect();
    s.pivot = r ? r->pivot() : Vector2(0.5f, 0.5f);
    s.scaleFactor = canvasScale();
    s.alignByGeometry = alignByGeometry_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    return s;
}

// Call this after the generator has run, so that the version reported is the one its glyph
// coordinates belong to.
void TextLabel::noteAtlas(const Font& font) {
    if (UiService* s = UiService::current()) s->noteFontAtlas(font, font.atlasLayoutVersion(), this);
}

float TextLabel::preferredWidth() {
    float scale = canvasScale();
    // A one-line width does not depend on the rect, so a resize alone does not cause a new
    // measurement.
    if (preferredWidthStamp_.value != layoutStamp_.value || preferredWidthScale_.value != scale) {
        TextSettings s = generationSettings(Vector2::zero());
        // Best fit picks a size to suit the rect, and the extents here are zero; the preferred
        // width is measured at the label's own font size.
        s.resizeTextForBestFit = false;
        preferredWidth_ = generator().getPreferredWidth(text_, s);
        preferredWidthStamp_ = layoutStamp_.value;
        preferredWidthScale_ = scale;
        noteAtlas(*fontForRendering());
    }
    return preferredWidth_;
}

float TextLabel::preferredHeight() {
    UiRect* r = uiRect();
    float width = r ? r->rect().width : 0.0f;
    // Wrapping depends on the width, so a height measured at 200 units is not reused at 150. A
    // layout must therefore settle the width before it reads the height. Without a rect the width
    // counts as 0.
    if (preferredHeightStamp_.value != layoutStamp_.value || preferredHeightFor_.value != width) {
        TextSettings s = generationSettings(Vector2(width, 0.0f));
        s.resizeTextForBestFit = false;
        preferredHeight_ = generator().getPreferredHeight(text_, s);
        preferredHeightStamp_ = layoutStamp_.value;
        preferredHeightFor_ = width;
        noteAtlas(*fontForRendering());
    }
    return preferredHeight_;
}

const TextGenerator& TextLabel::cachedTextGenerator() {
    UiRect* r = uiRect();
    Vector2 extents = r ? r->rect().size() : Vector2::zero();
    float scale = canvasScale();
    std::shared_ptr<Font> f = fontForRendering();
    // The flag covers what the setters change. The other tests catch what can change without a
    // setter call on this label: the rect, the canvas scale, the default font and the atlas, whose
    // new layout would leave the old glyph coordinates pointing at the wrong texels.
    if (!generated_.value || generatedExtents_.value != extents || generatedScale_.value != scale ||
        generatedFont_.value != f.get() || generatedAtlas_.value != f->atlasLayoutVersion()) {
        generator().populate(text_, generationSettings(extents));
        generated_ = true;
        generatedExtents_ = extents;
        generatedScale_ = scale;
        generatedFont_ = f.get();
        // Read again after populate(), which may itself add glyphs and advance the version.
        // Keeping the number from before the call would make the next check fail and repeat the
        // layout.
        generatedAtlas_ = f->atlasLayoutVersion();
        noteAtlas(*f);
    }
    return *generator_;
}

void TextLabel::populateMesh(VertexHelper& vh) {
    const TextGenerator& gen = cachedTextGenerator();
    auto verts = gen.vertices();
    // Each glyph takes four consecutive vertices. Testing i + 3 skips an incomplete tail and copes
    // with an empty list, where size() - 3 would wrap around: 8 vertices give quads at 0 and 4,
    // and so would 10.
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        UiVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            const GlyphVertex& g = verts[i + static_cast<std::size_t>(k)];
            quad[k] = UiVertex{g.position, toColor32(g.color), g.uv};
        }
        vh.addUiVertexQuad(quad);
    }
}

// The stamp is not advanced: the preferred width ignores the rect, and the preferred height
// compares the width itself.
void TextLabel::onRectSizeChanged() {
    generated_ = false;
    Graphic::onRectSizeChanged();
}

void TextLabel::onEnable() {
    Graphic::onEnable();
    if (UiService* s = UiService::current()) s->addTextLabel(*this);
    if (SceneObject* o = sceneObject()) LayoutController::markLayout(*o);
}

void TextLabel::onDisable() {
    Graphic::onDisable();
    if (UiService* s = UiService::existing()) s->removeTextLabel(*this);
    // Marked without the active test of layoutChanged(), since a label that goes away also changes
    // what the layouts around it have to place.
    if (SceneObject* o = sceneObject()) LayoutController::markLayout(*o);
}

}  // namespace quarn::rt
