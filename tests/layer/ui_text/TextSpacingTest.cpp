// The glyph-spacing mesh effect on a real label: one glyph stays, two glyphs move only the second, many glyphs
// over two lines move by their number in the mesh; an inactive effect changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTextTestSupport.h"
#include "layer/ui/text/TextSpacing.h"
#include "runtime/ui/UiMesh.h"

namespace quarn::test {
namespace {

class TextSpacingTest : public TextWidgetTest {
protected:
    // The label's mesh for `text` without the effect and with it (spacing 1.3, not a binary fraction).
    void meshes(const std::string& text, std::vector<rt::UiVertex>& plain, std::vector<rt::UiVertex>& spaced) {
        rt::TextLabel& l = makeLabel("Title", nullptr, {120, 100}, 20);
        l.setText(text);
        auto* effect = l.sceneObject()->addComponent<TextSpacing>();
        effect->textSpacing = 1.3f;
        effect->setEnabled(false);
        frame();
        plain = l.mesh().vertices;
        effect->setEnabled(true);
        frame();
        spaced = l.mesh().vertices;
        ASSERT_EQ(l.mesh().indices.size(), plain.size() / 4 * 6);
    }
};

TEST_F(TextSpacingTest, GlyphQMovesRightByQTimesTheSpacing) {
    struct Case {
        const char* text;
        int quads;
    };
    // Spaces and line breaks draw nothing; the count goes on across the wrapped and the broken line.
    const Case cases[] = {{"A", 1}, {"AB", 2}, {"Wide words wrap\nhere", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<rt::UiVertex> plain, spaced;
        meshes(c.text, plain, spaced);
        ASSERT_EQ(plain.size(), std::size_t(4 * c.quads));
        ASSERT_EQ(spaced.size(), plain.size());
        for (std::size_t v = 0; v < plain.size(); ++v) {
            const float q = float(v / 4);
            EXPECT_EQ(spaced[v].position.x, plain[v].position.x + q * 1.3f) << "vertex " << v;
            EXPECT_EQ(spaced[v].position.y, plain[v].position.y);
            EXPECT_EQ(spaced[v].uv0, plain[v].uv0);
            EXPECT_EQ(spaced[v].color, plain[v].color);
        }
    }
    // The three-line text really is on more than one line.
    std::vector<rt::UiVertex> plain, spaced;
    meshes("Wide words wrap\nhere", plain, spaced);
    EXPECT_LT(plain.back().position.y, plain.front().position.y - lineHeight(20) * 1.5f);
}

}  // namespace
}  // namespace quarn::test
