#pragma once
// Shared pieces of the text widget tests: a fresh engine with its UI service, UI objects and labels made in one
// line, and widths worked out independently of the layer, from the DejaVu files read with FreeType, so that
// texts of an exact width in units can be made for any font size.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector2.h"
#include "runtime/text/Font.h"
#include "runtime/text/Utf.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "tests/runtime/text/TextTestSupport.h"

namespace quarn::test {

using rt::Vector2;

// The font size most text widget tests use.
constexpr int kSize = 20;

// Widths from FreeType's unhinted advances, rounded to whole units. width() is what the widgets measure, one
// advance per UTF-16 code unit: the high half of a surrogate pair counts as the missing-character box and the
// low half as 0, whatever the character. drawnWidth() is what the layout draws: a supplementary character the
// font has (U+1F600 in DejaVu Sans) takes its own glyph's advance.
class IndependentWidths {
public:
    IndependentWidths() : regular_(rt::test::kDejaVuRegular), bold_(rt::test::kDejaVuBold) {}

    int width(std::string_view utf8, int size, bool bold = false) { return total(utf8, size, bold, false); }
    int drawnWidth(std::string_view utf8, int size, bool bold = false) { return total(utf8, size, bold, true); }

    int total(std::string_view utf8, int size, bool bold, bool drawn) {
        rt::test::DirectFace& face = bold ? bold_ : regular_;
        int sum = 0;
        for (char32_t cp : codePoints(utf8)) {
            if (cp == U'\t') {
                sum += 4 * face.advance(U' ', size);
            } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
                continue;  // controls take no room
            } else if (cp >= 0x10000) {
                sum += drawn && face.hasGlyph(cp) ? face.advance(cp, size) : face.advanceOfGlyph(0, size);
            } else {
                sum += face.advance(cp, size);
            }
        }
        return sum;
    }

    // A text of exactly `units` units at `size`: a sentence repeated, then letters chosen to make up the rest.
    std::string textOfWidth(int units, int size) {
        static const std::string sentence = "The quick brown fox jumps over the lazy dog ";
        std::string out;
        int used = 0;
        for (std::size_t i = 0;; i = (i + 1) % sentence.size()) {
            int w = regular_.advance(static_cast<unsigned char>(sentence[i]), size);
            if (used + w > units - 4 * size) break;
            out += sentence[i];
            used += w;
        }
        // The rest from letters, by the fewest letters that add up exactly.
        const std::string letters = "abcdefghijklmnopqrstuvwxyz";
        const int rest = units - used;
        std::vector<int> count(static_cast<std::size_t>(rest) + 1, -1);
        std::vector<char> last(static_cast<std::size_t>(rest) + 1, 0);
        count[0] = 0;
        for (int s = 1; s <= rest; ++s) {
            for (char c : letters) {
                int w = regular_.advance(static_cast<unsigned char>(c), size);
                if (w <= s && count[s - w] >= 0 && (count[s] < 0 || count[s - w] + 1 < count[s])) {
                    count[s] = count[s - w] + 1;
                    last[s] = c;
                }
            }
        }
        EXPECT_GE(count[rest], 0) << "no letters add up to " << rest << " units at size " << size;
        for (int s = rest; s > 0 && count[s] > 0; s -= regular_.advance(static_cast<unsigned char>(last[s]), size)) {
            out += last[s];
        }
        EXPECT_EQ(width(out, size), units);
        return out;
    }

    static std::vector<char32_t> codePoints(std::string_view utf8) {
        std::vector<char32_t> out;
        for (std::size_t i = 0; i < utf8.size();) out.push_back(rt::decodeUtf8(utf8, i));
        return out;
    }

private:
    rt::test::DirectFace regular_;
    rt::test::DirectFace bold_;
};

inline rt::UiRect& rectOf(rt::Component& c) { return *c.sceneObject()->getComponent<rt::UiRect>(); }

class TextWidgetTest : public ::testing::Test {
protected:
    rt::Engine engine;
    IndependentWidths widths;

    void SetUp() override { engine.service<rt::UiService>(); }

    void frame(double dt = 1.0 / 60.0) { engine.tick(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // An object with a UiRect of `size` under `parent`, anchored and pivoted at `anchor` of the parent.
    rt::SceneObject& makeBox(const std::string& name, rt::SceneObject* parent, Vector2 size,
                             Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        rt::SceneObject* o = rt::SceneObject::create(name, parent);
        rt::UiRect& r = rt::UiRect::of(*o);
        r.setAnchorMin(anchor);
        r.setAnchorMax(anchor);
        r.setPivot(pivot);
        r.setSizeDelta(size);
        r.setAnchoredPosition(Vector2::zero());
        return *o;
    }
    // A label on a new object: DejaVu Sans (the default font) at `fontSize`, upper-left aligned.
    rt::TextLabel& makeLabel(const std::string& name, rt::SceneObject* parent, Vector2 size, int fontSize,
                             rt::HorizontalWrapMode wrap = rt::HorizontalWrapMode::Wrap,
                             Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        rt::TextLabel* l = makeBox(name, parent, size, anchor, pivot).addComponent<rt::TextLabel>();
        l->setFontSize(fontSize);
        l->setHorizontalOverflow(wrap);
        return *l;
    }
    float lineHeight(int fontSize) const { return rt::Font::defaultFont()->lineMetrics(fontSize).lineHeight; }
};

}  // namespace quarn::test
