// The text widgets placed by a scene file: their fields, scene-only ones included, are set through the same
// registry scripts use, with references to the labels and images of the file, and the widgets then work on
// what the file built.
#include <gtest/gtest.h>

#include "UiTextScriptSupport.h"
#include "UiTextTestSupport.h"
#include "layer/ui/text/PopVerticalAdaptive.h"
#include "layer/ui/text/TextLength.h"
#include "layer/ui/text/TextScroller.h"
#include "layer/ui/text/TextSpacing.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/ui/Image.h"

namespace quarn::test {
namespace {

// Builds three small UI trees from one JSON scene text, checks that the widgets in it received
// their field values and object references, then calls them to see that they act on the objects
// the loader made. The loader works from the registry of the text widgets' module, and the built
// objects are found again by name through the fixture's engine. Loading has to come first, since
// the later steps look up what it built. Expected text widths come from a FreeType measurement
// made apart from the widgets.
class TextSceneTest : public TextWidgetTest {};

TEST_F(TextSceneTest, SceneFilesSetTheWidgetsFieldsAndTheWidgetsWorkOnWhatTheFileBuilt) {
    rt::SceneLoader loader(*uiTextRegistry());
    // The ticker and popup references name children listed further down than the components that
    // hold them, so a reference can be settled only once the named object exists.
    loader.loadSceneText(R"({
      "objects": [
        { "name": "Ticker", "components": [
            { "class": "UiRect", "fields": { "sizeDelta": [90, 30] } },
            { "class": "RectMask" },
            { "class": "TextScroller", "fields": { "deltaLength": 45.5, "scrollSpeed": 2.5,
                                                   "text1": { "ref": "/Ticker/c1" }, "text2": { "ref": "/Ticker/c2" } } } ],
          "children": [
            { "name": "c1", "components": [
                { "class": "UiRect", "fields": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5] } },
                { "class": "TextLabel", "fields": { "fontSize": 18, "horizontalOverflow": "Overflow" } } ] },
            { "name": "c2", "components": [
                { "class": "UiRect", "fields": { "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5] } },
                { "class": "TextLabel", "fields": { "fontSize": 18, "horizontalOverflow": "Overflow" } } ] } ] },
        { "name": "Title", "components": [
            { "class": "UiRect", "fields": { "sizeDelta": [300, 40] } },
            { "class": "TextLength" },
            { "class": "TextLabel", "fields": { "text": "Spaced", "fontSize": 20 } },
            { "class": "TextSpacing", "fields": { "_textSpacing": 2.5 } } ] },
        { "name": "Popup", "components": [
            { "class": "PopVerticalAdaptive", "fields": { "textMaxWidth": 300, "textMinWidth": 100,
                                                          "offset": [10, 6], "text1": { "ref": "/Popup/Text" },
                                                          "bg": { "ref": "/Popup/Bg" } } } ],
          "children": [
            { "name": "Bg", "components": [ { "class": "UiRect" }, { "class": "Image" } ] },
            { "name": "Text", "components": [ { "class": "UiRect", "fields": { "sizeDelta": [240, 30] } },
                                              { "class": "TextLabel", "fields": { "fontSize": 20 } } ] } ] }
      ]
    })", "scenes/text.json");

    auto* ticker = engine.findObject("Ticker")->getComponent<TextScroller>();
    ASSERT_NE(ticker, nullptr);
    // 45.5 and 2.5 have exact float values, so plain equality is enough here.
    EXPECT_EQ(ticker->deltaLength, 45.5f);
    EXPECT_EQ(ticker->scrollSpeed, 2.5f);
    ASSERT_NE(ticker->text1.get(), nullptr);
    EXPECT_EQ(ticker->text1->sceneObject()->name(), "c1");
    ticker->setText("A headline wider than ninety units");
    EXPECT_TRUE(ticker->needScroll());
    frames(4);
    // Both ticker labels are anchored and pivoted at the left edge, so the text starts at x 0.
    // Four frames at a scroll speed of 2.5 move it 4 × 2.5 = 10 units left: the speed counts per
    // frame, not per second.
    EXPECT_EQ(rectOf(*ticker->text1).anchoredPosition().x, -10.0f);

    rt::SceneObject* title = engine.findObject("Title");
    auto* spacing = title->getComponent<TextSpacing>();
    ASSERT_NE(spacing, nullptr);
    // The scene key is _textSpacing, while the member it fills is textSpacing.
    EXPECT_EQ(spacing->textSpacing, 2.5f);
    // TextLength is listed before the label, which it still finds: the object's components are all there
    // before any is created.
    EXPECT_EQ(title->getComponent<TextLength>()->calculateLengthOfText(), widths.width("Spaced", 20));

    auto* pop = engine.findObject("Popup")->getComponent<PopVerticalAdaptive>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->textMaxWidth, 300);
    EXPECT_EQ(pop->offset, Vector2(10, 6));
    const Vector2 bg = pop->setText(widths.textOfWidth(50, 20));
    // The text is 50 units wide, below the minimum of 100, so the width is 100 plus the offset's
    // 10; the height is one line plus the offset's 6.
    EXPECT_EQ(bg, Vector2(110, lineHeight(20) + 6));
}

}  // namespace
}  // namespace quarn::test
