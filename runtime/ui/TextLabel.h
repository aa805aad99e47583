#pragma once
// The engine's text label: a graphic that lays its text out in its rect with a TextGenerator and draws one quad
// per visible glyph (glyphs with ink, in text order, line after line). The text is UTF-8; lengths and character
// indices of the generator are UTF-16 code units. Without a font the label uses Font::defaultFont() (DejaVu
// Sans). The glyph quads address the font's glyph texture; when that texture grows, every label using the font
// is rebuilt.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/text/FontStyle.h"
#include "runtime/text/TextSettings.h"
#include "runtime/ui/Graphic.h"

namespace quarn::rt {

class Font;
class TextGenerator;

class TextLabel final : public Graphic {
    QUARN_OBJECT(TextLabel, Graphic)
public:
    TextLabel();
    TextLabel(const TextLabel& other);
    ~TextLabel() override;

    const std::string& text() const noexcept { return text_; }
    void setText(std::string_view text);
    // Changes whenever any label's text changes: a widget that rewrites its labels can tell in one comparison
    // that nobody else did.
    static std::uint64_t textEpoch() noexcept { return textEpoch_; }
    // The font set on the label; empty means the default font.
    const std::shared_ptr<Font>& font() const noexcept { return font_; }
    void setFont(std::shared_ptr<Font> font);
    // The font the label draws with (its own or the default one).
    std::shared_ptr<Font> fontForRendering() const;
    int fontSize() const noexcept { return fontSize_; }
    void setFontSize(int size);
    FontStyle fontStyle() const noexcept { return fontStyle_; }
    // Throws std::invalid_argument for a value that is not one of the four styles.
    void setFontStyle(FontStyle style);
    bool richText() const noexcept { return richText_; }
    void setRichText(bool value);
    TextAnchor alignment() const noexcept { return alignment_; }
    void setAlignment(TextAnchor anchor);
    HorizontalWrapMode horizontalOverflow() const noexcept { return horizontalOverflow_; }
    void setHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const noexcept { return verticalOverflow_; }
    void setVerticalOverflow(VerticalWrapMode mode);
    float lineSpacing() const noexcept { return lineSpacing_; }
    void setLineSpacing(float spacing);
    bool alignByGeometry() const noexcept { return alignByGeometry_; }
    void setAlignByGeometry(bool value);
    bool resizeTextForBestFit() const noexcept { return bestFit_; }
    void setResizeTextForBestFit(bool value);
    int resizeTextMinSize() const noexcept { return bestFitMin_; }
    void setResizeTextMinSize(int size);
    int resizeTextMaxSize() const noexcept { return bestFitMax_; }
    void setResizeTextMaxSize(int size);

    void setColor(const Color& c) override;

    // The settings the label lays its text out with, for a rect of `extents` units.
    TextSettings generationSettings(Vector2 extents) const;
    // Width of the text on one line (rich-text tags applied) and height when wrapped at the rect's width.
    float preferredWidth();
    float preferredHeight();
    // The generator of the label's layout, laid out for the current text, settings and rect.
    const TextGenerator& cachedTextGenerator();

    void onRectSizeChanged() override;
    void onEnable() override;
    void onDisable() override;

protected:
    void populateMesh(VertexHelper& vh) override;

private:
    friend class UiService;

    void layoutChanged();
    float canvasScale() const;
    TextGenerator& generator();
    void noteAtlas(const Font& font);

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    bool alignByGeometry_ = false;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;

    std::unique_ptr<TextGenerator> generator_;
    Transient<bool> generated_;
    Transient<Vector2> generatedExtents_;
    Transient<float> generatedScale_;
    Transient<std::uint64_t> generatedAtlas_;
    Transient<const Font*> generatedFont_;
    Transient<std::uint64_t> layoutStamp_;
    Transient<std::uint64_t> preferredWidthStamp_;
    Transient<float> preferredWidthScale_;
    Transient<float> preferredWidth_;
    Transient<std::uint64_t> preferredHeightStamp_;
    Transient<float> preferredHeightFor_;
    Transient<float> preferredHeight_;
    static inline std::uint64_t textEpoch_ = 1;
};

}  // namespace quarn::rt
