// UI objects placed by a scene file: the canvas, rects, image and label get their file values, lay out, and
// the label measures its text; and the order of file fields and authoring resets that resets depend on.
#include <gtest/gtest.h>

#include "UiSceneSupport.h"
#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UITweenSequence.h"
#include "runtime/core/Resources.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"

namespace quarn::test {
namespace {

void expectRect(const rt::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(UiSceneTest, ACanvasWithAnImageAndALabelLoadsAndLaysOut) {
    rt::SceneObject* canvasObject = load(kCanvasScene);
    ASSERT_NE(canvasObject, nullptr);
    frame();

    auto* canvas = canvasObject->getComponent<rt::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 3);
    EXPECT_TRUE(canvas->isRootCanvas());
    rt::Vector2 screen = rt::Canvas::screenSize();
    rt::Rect whole = rt::UiRect::of(*canvasObject).rect();
    EXPECT_NEAR(whole.width, screen.x, 1e-3f);
    EXPECT_NEAR(whole.height, screen.y, 1e-3f);

    rt::SceneObject* icon = canvasObject->find("Icon");
    rt::UiRect& iconRect = rt::UiRect::of(*icon);
    expectRect(iconRect.rect(), 0, -100, 200, 100);  // pivot at the top-left corner
    // The pivot sits 20 right of and 30 below the canvas's top-left corner.
    rt::Vector3 corners[4];
    iconRect.getWorldCorners(corners);
    rt::Vector3 canvasCorners[4];
    rt::UiRect::of(*canvasObject).getWorldCorners(canvasCorners);
    EXPECT_NEAR(corners[1].x - canvasCorners[1].x, 20, 1e-2f);
    EXPECT_NEAR(corners[1].y - canvasCorners[1].y, -30, 1e-2f);

    auto* image = icon->getComponent<rt::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite(), engine.resources().load<rt::Sprite>("icons/star.png"));
    EXPECT_EQ(image->sprite()->size(), rt::Vector2(8, 4));
    EXPECT_EQ(image->imageType(), rt::ImageType::Filled);
    EXPECT_EQ(image->fillMethod(), rt::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    EXPECT_EQ(image->color(), rt::Color(1, 0, 0, 1));
    EXPECT_FALSE(image->raycastTarget());

    rt::SceneObject* title = canvasObject->find("Title");
    expectRect(rt::UiRect::of(*title).rect(), -(screen.x - 40) / 2, 0, screen.x - 40, 80);
    auto* label = title->getComponent<rt::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->fontSize(), 30);
    EXPECT_EQ(label->fontStyle(), rt::FontStyle::Bold);
    EXPECT_EQ(label->alignment(), rt::TextAnchor::MiddleCenter);
    EXPECT_FALSE(label->richText());
    EXPECT_EQ(label->font(), engine.resources().load<rt::FontAsset>("fonts/title.ttf")->font());

    // Measured like a label made in code with the same settings next to it.
    rt::SceneObject* twin = rt::SceneObject::create("Twin", canvasObject);
    rt::UiRect::of(*twin).setSizeDelta({screen.x - 40, 80});
    auto* same = twin->addComponent<rt::TextLabel>();
    same->setFont(label->font());
    same->setFontSize(30);
    same->setFontStyle(rt::FontStyle::Bold);
    same->setRichText(false);
    same->setText("Hello");
    frame();
    EXPECT_GT(label->preferredWidth(), 0.0f);
    EXPECT_GT(label->preferredHeight(), 0.0f);
    EXPECT_FLOAT_EQ(label->preferredWidth(), same->preferredWidth());
    EXPECT_FLOAT_EQ(label->preferredHeight(), same->preferredHeight());
    // Five bold glyphs of size 30 are wider than one line is tall, and much narrower than the rect.
    EXPECT_GT(label->preferredWidth(), label->preferredHeight());
    EXPECT_LT(label->preferredWidth(), screen.x - 40);
}

TEST_F(UiSceneTest, ASequenceResetSeesTheIsReverseItsTweenersHaveInTheFile) {
    rt::SceneObject* panel = load(R"({
      "object": { "name": "Panel",
        "components": [ { "class": "UITweenSequence", "reset": true } ],
        "children": [
          { "name": "Show", "components": [ { "class": "UIScaleTweener", "fields": { "isReverse": false } } ] },
          { "name": "Hide", "components": [ { "class": "UIFadeTweener", "fields": { "isReverse": true } } ] },
          { "name": "Slide", "components": [ { "class": "UiRect" },
              { "class": "UIMoveTweener", "reset": true, "fields": { "isReverse": true } } ] } ] } })");
    ASSERT_NE(panel, nullptr);
    auto* seq = panel->getComponent<UITweenSequence>();
    auto* hide = panel->find("Hide")->getComponent<UIFadeTweener>();
    auto* slide = panel->find("Slide")->getComponent<UIMoveTweener>();
    ASSERT_EQ(seq->playList.size(), 1u);
    ASSERT_EQ(seq->playList[0].list.size(), 1u);
    EXPECT_EQ(seq->playList[0].list[0].tweener.get(), panel->find("Show")->getComponent<UITweenerBase>());
    // A tweener without a reset, and one whose own reset ran first (children before parents) and then got
    // its file value, both land in the reverse list.
    ASSERT_EQ(seq->reversePlayList.size(), 1u);
    ASSERT_EQ(seq->reversePlayList[0].list.size(), 2u);
    EXPECT_EQ(seq->reversePlayList[0].list[0].tweener.get(), hide);
    EXPECT_EQ(seq->reversePlayList[0].list[1].tweener.get(), slide);
}

TEST_F(UiSceneTest, AMoveTweenerResetReadsTheRectValuesOfTheFile) {
    rt::SceneObject* badge = load(R"({
      "object": { "name": "Badge", "components": [
        { "class": "UIMoveTweener", "reset": true, "fields": { "to": [0, 0] } },
        { "class": "UiRect", "fields": { "anchoredPosition": [140, -60], "sizeDelta": [50, 50] } } ] } })");
    ASSERT_NE(badge, nullptr);
    auto* move = badge->getComponent<UIMoveTweener>();
    EXPECT_EQ(move->target.get(), badge->getComponent<rt::UiRect>());
    EXPECT_EQ(move->from, rt::Vector2(140, -60));
    EXPECT_EQ(move->to, rt::Vector2(0, 0));
}

TEST_F(UiSceneTest, FileFieldsWinOverWhatTheResetChose) {
    rt::SceneObject* badge = load(R"({
      "object": { "name": "Badge", "components": [
        { "class": "UiRect", "fields": { "anchoredPosition": [140, -60] } },
        { "class": "UIMoveTweener", "reset": true, "fields": { "from": [1, 2] } } ] } })");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getComponent<UIMoveTweener>()->from, rt::Vector2(1, 2));
}

}  // namespace
}  // namespace quarn::test
