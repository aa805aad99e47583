/*
 * Checks how a text label measures its text, lays it out into glyph quads and decides when to redo
 * that work. Expected widths are summed from the font's own advances and expected heights from its
 * line metrics, so they follow whatever default font is installed. Measurements and the cached
 * generator answer as soon as they are asked, while the mesh and the rebuild count are read after
 * a frame, when the layout phase has filled them. Tests about rebuilding therefore run a frame
 * first, note the count, change something and run another.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "UiTestSupport.h"
#include "runtime/text/Font.h"
#include "runtime/text/TextGenerator.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/MeshEffect.h"
#include "runtime/ui/TextLabel.h"

namespace quarn::rt::test {
namespace {

// The glyphs have to be requested at this size and style before their metrics can be looked up.
// The loop goes over UTF-16 units, so it suits text whose characters take one unit each; a
// surrogate pair would be looked up as two halves.
int sumOfAdvances(std::string_view utf8, int size, FontStyle style = FontStyle::Normal) {
    std::shared_ptr<Font> font = Font::defaultFont();
    std::u16string text = utf8ToUtf16(utf8);
    font->requestCharactersInTexture(text, size, style);
    int sum = 0;
    for (char16_t unit : text) {
        CharacterInfo info;
        EXPECT_TRUE(font->getCharacterInfo(unit, info, size, style));
        sum += info.advance;
    }
    return sum;
}

class TextLabelTest : public UiTest {
protected:
    TextLabel& makeLabel(const std::string& text, Vector2 size = {400, 100}, int fontSize = 20) {
        UiRect& r = makeRect("label", nullptr, size);
        TextLabel* l = r.sceneObject()->addComponent<TextLabel>();
        l->setFontSize(fontSize);
        l->setText(text);
        return *l;
    }
};

TEST_F(TextLabelTest, PreferredWidthIsTheSumOfGlyphAdvances) {
    TextLabel& l = makeLabel("Quarn label");
    EXPECT_FLOAT_EQ(l.preferredWidth(), static_cast<float>(sumOfAdvances("Quarn label", 20)));
    l.setFontSize(40);
    EXPECT_FLOAT_EQ(l.preferredWidth(), static_cast<float>(sumOfAdvances("Quarn label", 40)));
}

TEST_F(TextLabelTest, RichTextTagsTakeNoWidthUnlessRichTextIsOff) {
    TextLabel& l = makeLabel("<b>Bold</b> and <color=#ff0000>red</color>");
    float rich = l.preferredWidth();
    // Only the bold run changes the advances; the colour tag leaves them alone, so " and red" is
    // measured in the normal style.
    EXPECT_FLOAT_EQ(rich, static_cast<float>(sumOfAdvances("Bold", 20, FontStyle::Bold) +
                                              sumOfAdvances(" and red", 20)));
    l.setRichText(false);
    EXPECT_FLOAT_EQ(l.preferredWidth(),
                    static_cast<float>(sumOfAdvances("<b>Bold</b> and <color=#ff0000>red</color>", 20)));
}

TEST_F(TextLabelTest, PreferredHeightCountsTheWrappedLinesAtTheRectWidth) {
    TextLabel& l = makeLabel("one two three four five six", {400, 10});
    float line = Font::defaultFont()->lineMetrics(20).lineHeight;
    EXPECT_NEAR(l.preferredHeight(), line, 1e-3f);
    // The width holds the text up to "four " with one unit to spare against rounding, so "five
    // six" wraps and two lines are needed. Spacing of 1.5 makes that 2 * 1.5 = 3 line heights;
    // without wrapping it is one line again, 1.5 line heights.
    l.uiRect()->setSizeDelta({static_cast<float>(sumOfAdvances("one two three four ", 20)) + 1, 10});
    EXPECT_NEAR(l.preferredHeight(), 2 * line, 1e-3f);
    l.setLineSpacing(1.5f);
    EXPECT_NEAR(l.preferredHeight(), 3 * line, 1e-3f);
    l.setHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_NEAR(l.preferredHeight(), 1.5f * line, 1e-3f);
}

TEST_F(TextLabelTest, GlyphMeshHasOneQuadPerVisibleGlyphInTextOrder) {
    TextLabel& l = makeLabel("ab cd", {400, 100});
    l.setColor(Color(0, 1, 0, 1));
    frame();
    const UiMesh& m = l.mesh();
    ASSERT_EQ(m.vertexCount(), 4 * 4);  // the space has no ink
    ASSERT_EQ(m.triangleCount(), 4 * 2);
    // Vertex 4 * q is the first corner of quad q, so comparing these corners compares whole
    // glyphs.
    for (int q = 1; q < 4; ++q) EXPECT_GT(m.vertices[4 * q].position.x, m.vertices[4 * (q - 1)].position.x);
    EXPECT_EQ(m.vertices[0].color, Color32(0, 255, 0, 255));
    // Upper-left alignment: the first glyph starts at the rect's left edge, inside its top.
    EXPECT_GE(m.vertices[0].position.x, -200.0f);
    EXPECT_LE(m.vertices[0].position.y, 50.0f);
    EXPECT_EQ(l.cachedTextGenerator().quadCount(), 4);
}

TEST_F(TextLabelTest, WrappedLinesFollowEachOtherInTheMesh) {
    TextLabel& l = makeLabel("aaaa bbbb", {10, 200});
    l.uiRect()->setSizeDelta({static_cast<float>(sumOfAdvances("aaaa ", 20)) + 1, 200});
    frame();
    const TextGenerator& gen = l.cachedTextGenerator();
    ASSERT_EQ(gen.lineCount(), 2);
    // The space at index 4 stays at the end of the first line, so the second begins with index 5.
    EXPECT_EQ(gen.lines()[1].startCharIdx, 5);
    const UiMesh& m = l.mesh();
    ASSERT_EQ(m.vertexCount(), 8 * 4);
    // The fifth quad (first 'b') sits on the second line, below and back at the left.
    EXPECT_LT(m.vertices[16].position.y, m.vertices[12].position.y);
    EXPECT_LT(m.vertices[16].position.x, m.vertices[12].position.x);
}

TEST_F(TextLabelTest, OverflowingLabelReportsTheCharactersItShows) {
    TextLabel& l = makeLabel("first line second line", {10, 10});
    float line = Font::defaultFont()->lineMetrics(20).lineHeight;
    // Room for one line and a little more: the second line is cut. Of 2 * 11 = 22 characters the
    // first 11 count as visible, spaces included, but "first line " gives only 9 quads because its
    // two spaces have no ink.
    l.uiRect()->setSizeDelta({static_cast<float>(sumOfAdvances("first line ", 20)) + 1, line + 1});
    const TextGenerator& gen = l.cachedTextGenerator();
    EXPECT_EQ(gen.characterCount(), 22);
    EXPECT_EQ(gen.characterCountVisible(), 11);
    frame();
    EXPECT_EQ(l.mesh().vertexCount(), 9 * 4);  // "firstline"

    l.setVerticalOverflow(VerticalWrapMode::Overflow);
    // The generator is fetched again after the change, since that call is what brings the layout
    // up to date without a frame.
    EXPECT_EQ(l.cachedTextGenerator().characterCountVisible(), 22);
}

TEST_F(TextLabelTest, UnchangedSettingsDoNotRebuildAndChangesDo) {
    TextLabel& l = makeLabel("steady");
    frame();
    std::uint64_t rebuilds = l.rebuildCount();
    // These are the values the label already has, 20 being the default of makeLabel, so the
    // setters must queue nothing.
    l.setText("steady");
    l.setFontSize(20);
    l.setColor(l.color());
    l.setAlignment(l.alignment());
    frame();
    EXPECT_EQ(l.rebuildCount(), rebuilds);
    l.setFontSize(30);
    frame();
    EXPECT_EQ(l.rebuildCount(), rebuilds + 1);
    l.setText("changed");
    frame();
    EXPECT_EQ(l.rebuildCount(), rebuilds + 2);
}

TEST_F(TextLabelTest, GenerationSettingsCarryTheLabelsValues) {
    TextLabel& l = makeLabel("x", {300, 50}, 33);
    l.uiRect()->setPivot({0, 1});
    l.setFontStyle(FontStyle::Italic);
    l.setAlignment(TextAnchor::MiddleRight);
    l.setHorizontalOverflow(HorizontalWrapMode::Overflow);
    l.setVerticalOverflow(VerticalWrapMode::Overflow);
    l.setLineSpacing(1.25f);
    // The extents come from the size passed in, the pivot from the rect, and the scale factor is 1
    // because no canvas is above the label.
    TextSettings s = l.generationSettings(l.uiRect()->rect().size());
    EXPECT_EQ(s.fontSize, 33);
    EXPECT_EQ(s.fontStyle, FontStyle::Italic);
    EXPECT_EQ(s.alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(s.horizontalOverflow, HorizontalWrapMode::Overflow);
    EXPECT_EQ(s.verticalOverflow, VerticalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(s.lineSpacing, 1.25f);
    expectNear(s.generationExtents, Vector2(300, 50));
    expectNear(s.pivot, Vector2(0, 1));
    EXPECT_FLOAT_EQ(s.scaleFactor, 1.0f);
}

TEST_F(TextLabelTest, AStyleOutsideTheFourIsRefusedAndTheLabelKeepsItsOwn) {
    TextLabel& l = makeLabel("drawn with a face per style");
    l.setFontStyle(FontStyle::Bold);
    // 4 is the first value past the last style. Bold was set beforehand so that falling back to
    // the normal style would show up.
    for (int bad : {4, 255}) {
        EXPECT_THROW(l.setFontStyle(static_cast<FontStyle>(bad)), std::invalid_argument) << bad;
    }
    EXPECT_EQ(l.fontStyle(), FontStyle::Bold);
    frame();  // lays the text out with a face that exists
    EXPECT_GT(l.mesh().vertices.size(), 0u);
}

// Spreads glyph q right by q units, the way a letter-spacing effect does through the triangle stream.
class SpacingEffect : public MeshEffect {
    QUARN_OBJECT(SpacingEffect, MeshEffect)
public:
    void modifyMesh(VertexHelper& vh) override {
        std::vector<UiVertex> stream;
        vh.getUiVertexStream(stream);
        // The stream has six vertices per glyph, two triangles, while the mesh has four. Entries
        // 0, 1, 2 and 4 are the distinct corners and are written back; 3 and 5 repeat shared ones.
        // Entry 10 gives q = 1, r = 4 and so mesh vertex 7. Starting at 6 skips glyph 0, which
        // moves by nothing.
        for (std::size_t i = 6; i < stream.size(); ++i) {
            int q = static_cast<int>(i / 6), r = static_cast<int>(i % 6);
            stream[i].position.x += static_cast<float>(q);
            if (r <= 2) vh.setUiVertex(stream[i], 4 * q + r);
            if (r == 4) vh.setUiVertex(stream[i], 4 * q + 3);
        }
    }
};

TEST_F(TextLabelTest, MeshEffectsRewriteTheGlyphQuads) {
    TextLabel& plain = makeLabel("abc");
    TextLabel& spaced = makeLabel("abc");
    spaced.sceneObject()->addComponent<SpacingEffect>();
    frame();
    ASSERT_EQ(spaced.mesh().vertexCount(), 12);
    for (int v = 0; v < 12; ++v) {
        // Integer division turns the vertex into its glyph: vertices 8 to 11 belong to glyph 2 and
        // sit two units further right.
        EXPECT_FLOAT_EQ(spaced.mesh().vertices[v].position.x, plain.mesh().vertices[v].position.x + float(v / 4));
    }
}

TEST_F(TextLabelTest, CanvasScaleFactorChangeRebuildsLabelsBelowIt) {
    Canvas* canvas = SceneObject::create("canvas")->addComponent<Canvas>();
    UiRect& r = makeRect("label", canvas->sceneObject(), {300, 60});
    TextLabel* l = r.sceneObject()->addComponent<TextLabel>();
    l->setText("scaled");
    frame();
    std::uint64_t rebuilds = l->rebuildCount();
    // The label itself is not touched, so the one extra rebuild can only come from the canvas
    // above it.
    canvas->setScaleFactor(2);
    frame();
    EXPECT_EQ(l->rebuildCount(), rebuilds + 1);
    EXPECT_FLOAT_EQ(l->generationSettings({}).scaleFactor, 2.0f);
}

TEST_F(TextLabelTest, BestFitShrinksTheTextIntoTheRect) {
    TextLabel& l = makeLabel("a rather long text for a small box", {120, 40}, 30);
    l.setResizeTextForBestFit(true);
    l.setResizeTextMinSize(6);
    l.setResizeTextMaxSize(30);
    const TextGenerator& gen = l.cachedTextGenerator();
    // A size below the maximum shows that shrinking took place; the visible count then shows that
    // it went far enough to lose no character.
    EXPECT_LT(gen.fontSizeUsedForBestFit(), 30);
    EXPECT_GE(gen.fontSizeUsedForBestFit(), 6);
    EXPECT_EQ(gen.characterCountVisible(), gen.characterCount());
}

TEST_F(TextLabelTest, GrowingGlyphTextureRebuildsOtherLabelsOfTheFont) {
    std::shared_ptr<Font> font = Font::load(Font::defaultFontFamily().regular);
    TextLabel& first = makeLabel("abc");
    first.setFont(font);
    frame();
    std::uint64_t before = font->atlasLayoutVersion();
    std::uint64_t rebuilds = first.rebuildCount();
    // Large glyphs of many characters fill the texture until it has to grow.
    TextLabel& big = makeLabel("", {4000, 4000}, 300);
    // Both labels need the same Font object, because the glyph texture that grows belongs to it.
    big.setFont(font);
    std::string many;
    for (char c = '!'; c <= '~'; ++c) many += c;
    big.setText(many);
    frame();
    ASSERT_NE(font->atlasLayoutVersion(), before) << "the glyph texture did not grow; use larger glyphs";
    // The growth happens while the frame above is under way, so the first label gets one more
    // frame in which to rebuild with the new texture layout.
    frame();
    EXPECT_GT(first.rebuildCount(), rebuilds);
}

}  // namespace
}  // namespace quarn::rt::test
