/*
 * These tests drive the UI tween shortcuts through whole engine frames of 0.125 s and read the
 * tweened values back from the components. A tween's first frame starts it without adding time, so
 * n frames after its creation cover n - 1 steps: frames(5, kDt) stands for 0.5 s, not 0.625 s.
 * Wherever a midway value is checked the easing is linear, which makes that value plain
 * proportion.
 */
#include <gtest/gtest.h>

#include "runtime/tween/UiTweens.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "tests/runtime/tween/TweenTestSupport.h"

using namespace quarn::rt;
using UiShortcuts = quarn::rt::test::TweenTest;

namespace {
using quarn::rt::test::kDt;
}

TEST_F(UiShortcuts, AnchoredPositionMovesAndAxisTweensLeaveTheOtherAxis) {
    UiRect& a = UiRect::of(*SceneObject::create("a"));
    UiRect& b = UiRect::of(*SceneObject::create("b"));
    a.setAnchoredPosition({10, 20});
    b.setAnchoredPosition({0, 0});
    UiTweens::anchoredPosition(a, {30, -20}, 1.0f).setEase(Ease::Linear);
    // Two tweens with different durations run on one rect at once. Each may write only its own
    // axis, or x and y would overwrite each other.
    UiTweens::anchoredPositionX(b, 8, 1.0f).setEase(Ease::Linear);
    UiTweens::anchoredPositionY(b, -4, 0.5f).setEase(Ease::Linear);
    frames(5, kDt);  // half of a's and b.x's time, all of b.y's
    EXPECT_EQ(a.anchoredPosition(), Vector2(20, 0));
    EXPECT_EQ(b.anchoredPosition(), Vector2(4, -4));
    frames(4, kDt);
    EXPECT_EQ(a.anchoredPosition(), Vector2(30, -20));
    EXPECT_EQ(b.anchoredPosition(), Vector2(8, -4));
}

TEST_F(UiShortcuts, PixelSnappingRoundsPositionsAndSizes) {
    UiRect& r = UiRect::of(*SceneObject::create("r"));
    r.setAnchoredPosition({0, 0});
    r.setSizeDelta({0, 0});
    UiTweens::anchoredPosition(r, {5, 3}, 1.0f, true).setEase(Ease::Linear);
    UiTweens::sizeDelta(r, {200, 80}, 1.0f, true).setEase(Ease::Linear);
    frames(2, kDt);  // an eighth: (0.625, 0.375) and (25, 10)
    EXPECT_EQ(r.anchoredPosition(), Vector2(1, 0));
    EXPECT_EQ(r.sizeDelta(), Vector2(25, 10));
    frames(3, kDt);  // half: (2.5, 1.5) -> (2, 2)
    // Halves round to the even neighbour, so 2.5 and 1.5 both give 2.
    EXPECT_EQ(r.anchoredPosition(), Vector2(2, 2));
    frames(4, kDt);
    EXPECT_EQ(r.sizeDelta(), Vector2(200, 80));
}

TEST_F(UiShortcuts, AlphaTweensKeepTheColourAndFadersAndFillsReachTheirEnds) {
    SceneObject* o = SceneObject::create("image");
    Image& image = *o->addComponent<Image>();
    image.setColor({0.2f, 0.4f, 0.6f, 0.0f});
    GroupFader& fader = *o->addComponent<GroupFader>();
    fader.setAlpha(1);
    image.setFillAmount(0.25f);
    UiTweens::alpha(image, 1, 0.5f).setEase(Ease::Linear);
    UiTweens::alpha(fader, 0, 0.5f).setEase(Ease::Linear);
    UiTweens::fillAmount(image, 0.75f, 0.5f).setEase(Ease::Linear);
    frames(3, kDt);
    // Two steps are half of 0.5 s, so the fill amount is 0.25 + 0.5 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(image.color().a, 0.5f);
    EXPECT_FLOAT_EQ(image.color().r, 0.2f);
    EXPECT_FLOAT_EQ(image.color().b, 0.6f);
    EXPECT_FLOAT_EQ(fader.alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.5f);
    frames(2, kDt);
    EXPECT_FLOAT_EQ(image.color().a, 1);
    EXPECT_FLOAT_EQ(fader.alpha(), 0);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.75f);
    // With a duration of zero the first frame already sets the end value.
    UiTweens::color(image, Color{1, 1, 1, 0}, 0.0f);
    engine.tick(kDt);
    EXPECT_EQ(image.color(), Color(1, 1, 1, 0));
}

TEST_F(UiShortcuts, FontSizeMovesInWholeSizesAndIsReachedByKillingTheLabelsTweens) {
    TextLabel& label = *SceneObject::create("label")->addComponent<TextLabel>();
    label.setFontSize(10);
    int completions = 0;
    UiTweens::fontSize(label, 20, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    frames(3, kDt);  // 12.5 -> 12
    EXPECT_EQ(label.fontSize(), 12);
    engine.tick(kDt);  // 13.75 -> 14
    EXPECT_EQ(label.fontSize(), 14);
    // The true argument completes the tween as it is killed: the size jumps to 20 and the
    // completion callback runs once.
    EXPECT_EQ(TweenService::current().killTweensOf(&label, true), 1);
    EXPECT_EQ(label.fontSize(), 20);
    EXPECT_EQ(completions, 1);
}

TEST_F(UiShortcuts, DestroyingTheComponentStopsItsTween) {
    SceneObject* o = SceneObject::create("image");
    Image* image = o->addComponent<Image>();
    Tween t = UiTweens::alpha(*image, 0, 1.0f);
    frames(2, kDt);
    // The image pointer dangles from here on, so only the tween's handle is asked afterwards.
    engine.destroyNow(image);
    frames(2, kDt);
    EXPECT_FALSE(t.isActive());
}
