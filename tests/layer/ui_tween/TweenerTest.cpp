/*
 * Runs the UI tweeners against real scene objects and checks the alpha, fill, size, rotation,
 * scale, position or visibility they leave behind. A typical test attaches a tweener, lets reset
 * pick the target and the end values, has init put the target into its start state, and calls play
 * to create the tween. startTweens then sets the created tweens going, and runTo moves the clock
 * to a chosen second so that intermediate and final values can be compared. Settings that reset
 * reads, such as direction and isReverse, have to be assigned before it, while overrides such as a
 * linear ease are assigned after it. The fixture base supplies the engine, the tween service and
 * the object helpers, and GoogleTest builds a new fixture for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include "layer/ui/tween/UIBlinkTweener.h"
#include "layer/ui/tween/UIDelayTurnOnTweener.h"
#include "layer/ui/tween/UIDeltaSizeTweener.h"
#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIFilledImageTweener.h"
#include "layer/ui/tween/UIGroupFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UIRotateTweener.h"
#include "layer/ui/tween/UIScaleTweener.h"
#include "runtime/core/Errors.h"
#include "runtime/tween/Easing.h"
#include "runtime/tween/TweenSequence.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/TextLabel.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

using namespace quarn;
using quarn::rt::Color;
using quarn::rt::Vector2;
using quarn::rt::Vector3;

namespace {

// Opens the protected recomputeValues of a tweener, as its authoring tools call it.
template <class T>
class Probe : public T {
public:
    using T::recomputeValues;
};

using quarn::test::kLinear;

// Adds nothing to its base; it exists so that the TEST_F cases below share one suite name and
// still reach the helpers and members of UiTweenTest.
class Tweeners : public quarn::test::UiTweenTest {};

// The first argument's type picks between the two overloads, so callers can write the expected
// value as a plain braced list. This one compares within four units in the last place, which
// leaves practically no slack around an expected zero.
void expectVector(Vector2 actual, Vector2 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}
// Uses an absolute tolerance instead, because rotated or scaled components may carry a small
// rounding residue where exactly 0 is expected, and a relative comparison would reject that.
void expectVector(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

}  // namespace

// --- the alpha and fill family: shared defaults -------------------------------------------------------------------

template <class T>
class FadeFamily : public quarn::test::UiTweenTest {};
using FadeFamilyTypes = ::testing::Types<UIFadeTweener, UIGroupFadeTweener, UIFilledImageTweener>;
// Instantiates the test below once per listed type, so a fade-like tweener added to the list must
// expose the same from, to, isReverse and easeType fields with the same defaults.
TYPED_TEST_SUITE(FadeFamily, FadeFamilyTypes);

// Setting isReverse alone is not enough: the ends change when recomputeValues runs. Clearing the
// flag and recomputing must bring back 0 to 1, so a switch to reverse can be undone.
TYPED_TEST(FadeFamily, StartsAsAFadeInWithOutCircAndReverseSwapsTheEnds) {
    // In a typed test the fixture is a dependent base, so object needs this-> and the member
    // template call needs the template keyword to parse.
    auto* t = this->object("o")->template addComponent<Probe<TypeParam>>();
    EXPECT_EQ(t->easeType, 21);
    EXPECT_FALSE(t->keepAlive);
    EXPECT_FALSE(t->isReverse);
    EXPECT_EQ(t->from, 0.0f);
    EXPECT_EQ(t->to, 1.0f);
    t->isReverse = true;
    t->recomputeValues();
    EXPECT_EQ(t->from, 1.0f);
    EXPECT_EQ(t->to, 0.0f);
    t->isReverse = false;
    t->recomputeValues();
    EXPECT_EQ(t->from, 0.0f);
    EXPECT_EQ(t->to, 1.0f);
}

// --- UIFadeTweener ------------------------------------------------------------------------------------------------

TEST_F(Tweeners, FadeFollowsTheOutCircCurveByDefault) {
    rt::SceneObject* o = uiObject("label");
    auto* image = o->addComponent<rt::Image>();
    auto* fade = o->addComponent<UIFadeTweener>();
    // reset supplies the target from the image on the same object; without it init would have no
    // alpha to set and play would throw.
    fade->reset();
    fade->init();
    EXPECT_EQ(image->color().a, 0.0f);
    fade->play(1.0f);
    startTweens();
    runTo(0.5);
    // At half time OutCirc gives sqrt(1 - 0.5 * 0.5), about 0.866, so a linear tween at 0.5 would
    // be caught here.
    EXPECT_NEAR(image->color().a, rt::Easing::evaluate(rt::Ease::OutCirc, 0.5f), 1e-5);
    // Slightly past the end, so the tween has finished whatever the frame step; the final alpha is
    // then compared exactly.
    runTo(1.02);
    EXPECT_EQ(image->color().a, 1.0f);
}

TEST_F(Tweeners, FadeInitKeepsRedGreenAndBlueAndChangesOnlyTheAlpha) {
    rt::SceneObject* o = uiObject("label");
    auto* text = o->addComponent<rt::TextLabel>();
    text->setColor(Color(0.2f, 0.4f, 0.6f, 0.9f));
    auto* fade = o->addComponent<UIFadeTweener>();
    fade->target = text;
    // Differs both from the default start of 0 and from the label's alpha of 0.9, so the 0.25 read
    // back can only have come from this field.
    fade->from = 0.25f;
    fade->init();
    EXPECT_EQ(text->color().r, 0.2f);
    EXPECT_EQ(text->color().g, 0.4f);
    EXPECT_EQ(text->color().b, 0.6f);
    EXPECT_EQ(text->color().a, 0.25f);
}

// Without init the tween runs from whatever alpha the image has: 0.5 towards 1 is 0.75 at half
// time. Starting at the from value of 0 would give 0.5 instead. The filled image tweener behaves
// differently and writes from itself when played.
TEST_F(Tweeners, FadePlayWithoutInitStartsFromTheCurrentAlpha) {
    rt::SceneObject* o = uiObject("image");
    auto* image = o->addComponent<rt::Image>();
    image->setColor(Color(1, 1, 1, 0.5f));
    auto* fade = o->addComponent<UIFadeTweener>();
    fade->reset();
    fade->easeType = kLinear;
    fade->play(1.0f);
    startTweens();
    runTo(0.5);
    EXPECT_NEAR(image->color().a, 0.75f, 1e-5);
}

TEST_F(Tweeners, FadeInitFindsTheStencilMaskOfItsObjectAndPlaySwitchesItOnButNeverOff) {
    rt::SceneObject* o = uiObject("masked");
    o->addComponent<rt::Image>();
    auto* mask = o->addComponent<rt::Mask>();
    mask->setEnabled(false);
    auto* fade = o->addComponent<UIFadeTweener>();
    fade->init();  // without a target only the mask step runs
    EXPECT_EQ(fade->mask.get(), mask);
    EXPECT_FALSE(mask->enabled());
    // Supplies the target, which play requires; init got by without one above.
    fade->reset();
    fade->play(0.1f);
    // The mask is enabled by the play call itself, before any tween has started. The check after
    // 0.2 s shows that finishing the 0.1 s tween does not disable it again.
    EXPECT_TRUE(mask->enabled());
    startTweens();
    runTo(0.2);
    EXPECT_TRUE(mask->enabled());
}

TEST_F(Tweeners, FadeAuthoringResetTakesTheOwnGraphicAndStencilMask) {
    rt::SceneObject* o = uiObject("o");
    auto* image = o->addComponent<rt::Image>();
    auto* mask = o->addComponent<rt::Mask>();
    auto* fade = o->addComponent<UIFadeTweener>();
    fade->reset();
    EXPECT_EQ(fade->target.get(), image);
    EXPECT_EQ(fade->mask.get(), mask);
}

// --- UIGroupFadeTweener -------------------------------------------------------------------------------------------

TEST_F(Tweeners, GroupFadeSetsTheStartAlphaAndTweensTheGroup) {
    rt::SceneObject* o = uiObject("group");
    auto* fader = o->addComponent<rt::GroupFader>();
    auto* fade = o->addComponent<Probe<UIGroupFadeTweener>>();
    fade->reset();
    EXPECT_EQ(fade->target.get(), fader);
    // Reversed, the fade runs from 1 to 0. reset has already run, so the flag takes effect only
    // through the explicit recomputeValues that follows.
    fade->isReverse = true;
    fade->recomputeValues();
    fade->easeType = kLinear;
    // An alpha that is neither end of the fade, so reading 1 after init proves that init wrote the
    // start value.
    fader->setAlpha(0.3f);
    fade->init();
    EXPECT_EQ(fader->alpha(), 1.0f);
    fade->play(0.5f);
    startTweens();
    runTo(0.25);
    EXPECT_NEAR(fader->alpha(), 0.5f, 1e-5);
    runTo(0.52);
    EXPECT_EQ(fader->alpha(), 0.0f);
}

// --- UIFilledImageTweener -----------------------------------------------------------------------------------------

TEST_F(Tweeners, FilledImagePlayWithoutInitStillStartsAtFrom) {
    rt::SceneObject* o = uiObject("bar");
    auto* image = o->addComponent<rt::Image>();
    image->setImageType(rt::ImageType::Filled);
    image->setFillAmount(0.9f);
    auto* fill = o->addComponent<UIFilledImageTweener>();
    fill->reset();
    fill->from = 0.2f;
    fill->easeType = kLinear;
    fill->play(1.0f);
    // play has already written the start value, replacing the fill of 0.9. Half way the fill is
    // 0.2 + 0.8 * 0.5 = 0.6; a tween from the old fill would be at 0.95.
    EXPECT_EQ(image->fillAmount(), 0.2f);
    startTweens();
    runTo(0.5);
    EXPECT_NEAR(image->fillAmount(), 0.6f, 1e-5);
    runTo(1.02);
    EXPECT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(Tweeners, FilledImageInitSetsTheStartFillAndRemembersTheStencilMask) {
    rt::SceneObject* o = uiObject("bar");
    auto* image = o->addComponent<rt::Image>();
    auto* fill = o->addComponent<UIFilledImageTweener>();
    fill->init();  // no target, no mask yet: nothing to do, nothing fails
    EXPECT_EQ(fill->currentMask(), nullptr);
    // Added after the first init, so the second init has to search again to find it.
    auto* mask = o->addComponent<rt::Mask>();
    mask->setEnabled(false);
    fill->target = image;
    fill->from = 0.4f;
    fill->init();
    EXPECT_EQ(image->fillAmount(), 0.4f);
    EXPECT_EQ(fill->currentMask(), mask);
    fill->play(0.1f);
    EXPECT_TRUE(mask->enabled());
}

// --- UIDeltaSizeTweener -------------------------------------------------------------------------------------------

namespace {
using Dir = UIDeltaSizeTweener::eDirection;
// One row of the reset table: the settings given to the tweener and the two sizes it should derive
// from a 200 by 80 rect.
struct SizeCase {
    Dir direction;
    bool isReverse;
    Vector2 origin;
    Vector2 target;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SizeCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "direction " << static_cast<int>(c.direction) << (c.isReverse ? ", reverse" : ", forward");
}
}  // namespace

class DeltaSizeReset : public quarn::test::UiTweenTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DeltaSizeReset, FillsTheSizesFromTheRectWithoutChangingIt) {
    const SizeCase& c = GetParam();
    rt::SceneObject* o = uiObject("panel", nullptr, {200, 80});
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    // Direction and isReverse must be in place before reset, which derives both sizes from them.
    // For Horizontal forward the width collapses and the height stays: origin {0, 80}, target
    // {200, 80}.
    size->direction = c.direction;
    size->isReverse = c.isReverse;
    size->reset();
    EXPECT_EQ(size->target.get(), o->getComponent<rt::UiRect>());
    expectVector(size->originSize, c.origin);
    expectVector(size->targetSize, c.target);
    // reset only reads the rect; collapsing it to the origin size is left to init.
    expectVector(o->getComponent<rt::UiRect>()->sizeDelta(), {200, 80});
}

// Forward rows hold the collapsed size as origin and the full size as target, and reverse rows
// swap the two. Horizontal zeroes x, Vertical zeroes y, and Both and CenterStretch zero both.
INSTANTIATE_TEST_SUITE_P(
    Directions, DeltaSizeReset,
    ::testing::Values(SizeCase{Dir::Horizontal, false, {0, 80}, {200, 80}},
                      SizeCase{Dir::Horizontal, true, {200, 80}, {0, 80}},
                      SizeCase{Dir::Vertical, false, {200, 0}, {200, 80}},
                      SizeCase{Dir::Vertical, true, {200, 80}, {200, 0}},
                      SizeCase{Dir::Both, false, {0, 0}, {200, 80}},
                      SizeCase{Dir::Both, true, {200, 80}, {0, 0}},
                      // Grows to the size the rect had when the reset ran.
                      SizeCase{Dir::CenterStretch, false, {0, 0}, {200, 80}},
                      SizeCase{Dir::CenterStretch, true, {200, 80}, {0, 0}},
                      // Directions without a rule leave the sizes of a new component as they are.
                      SizeCase{Dir::LeftToRight, false, {0, 0}, {0, 0}},
                      SizeCase{Dir::TopToBottom, true, {0, 0}, {0, 0}},
                      SizeCase{Dir::RightTopToLeftBottom, false, {0, 0}, {0, 0}}));

// The zero rows in the table above cannot tell sizes left alone from sizes cleared to zero. Values
// of 5 to 8 can, since no rule would derive them from a 200 by 80 rect.
TEST_F(Tweeners, DeltaSizeDirectionsWithoutARuleKeepSizesSetBefore) {
    rt::SceneObject* o = uiObject("panel", nullptr, {200, 80});
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->direction = Dir::BottomToTop;
    size->originSize = {5, 6};
    size->targetSize = {7, 8};
    size->reset();
    expectVector(size->originSize, {5, 6});
    expectVector(size->targetSize, {7, 8});
}

TEST_F(Tweeners, DeltaSizeVerticalCollapsesOnInitAndGrowsBackInTheDuration) {
    rt::SceneObject* o = uiObject("panel", nullptr, {200, 80});
    auto* rect = o->getComponent<rt::UiRect>();
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->direction = Dir::Vertical;
    size->reset();
    size->init();
    expectVector(rect->sizeDelta(), {200, 0});
    rt::Tween t = size->play(0.5f);
    // The returned handle and the stored one refer to the same tween, so a caller can control it
    // through either.
    EXPECT_TRUE(t == size->currentTween);
    startTweens();
    runTo(0.25);
    EXPECT_GT(rect->sizeDelta().y, 0.0f);
    EXPECT_LT(rect->sizeDelta().y, 80.0f);
    EXPECT_EQ(rect->sizeDelta().x, 200.0f);
    // Just before the end at 0.5 s. With the default OutCirc curve the height is about 79.94 here,
    // so the upper bound is strict but narrow; it shows that the full duration is used.
    runTo(0.48);
    EXPECT_LT(rect->sizeDelta().y, 80.0f);
    runTo(0.52);
    expectVector(rect->sizeDelta(), {200, 80});
    EXPECT_FALSE(t.isActive());
}

// Copying an object must redirect the target to the copy's own rect, or playing the copy would
// resize the original. The tween handle is left invalid so that the copy does not hold the tween
// still running on the original.
TEST_F(Tweeners, ACopiedDeltaSizeTweenerKeepsItsSettingsButNotTheOriginalsTween) {
    rt::SceneObject* o = uiObject("panel", nullptr, {200, 80});
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->direction = Dir::Both;
    size->reset();
    size->play(1.0f);
    rt::SceneObject* copy = rt::SceneObject::copy(*o);
    auto* copied = copy->getComponent<UIDeltaSizeTweener>();
    EXPECT_EQ(copied->target.get(), copy->getComponent<rt::UiRect>());
    EXPECT_EQ(copied->direction, Dir::Both);
    expectVector(copied->targetSize, {200, 80});
    EXPECT_FALSE(copied->currentTween.isValid());
    EXPECT_EQ(copied->easeType, 21);
}

TEST_F(Tweeners, DeltaSizeInitPrefersTheRectangleMaskAndLooksAgainEachTime) {
    rt::SceneObject* o = uiObject("panel", nullptr, {200, 80});
    o->addComponent<rt::Image>();
    auto* stencil = o->addComponent<rt::Mask>();
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->reset();
    size->init();
    EXPECT_EQ(size->currentMask(), stencil);
    auto* rectMask = o->addComponent<rt::RectMask>();
    rectMask->setEnabled(false);
    // The stencil mask is still present, so this second lookup proves two things: the rectangle
    // mask wins even while disabled, and the result of the first init is not kept.
    size->init();
    EXPECT_EQ(size->currentMask(), rectMask);
    size->play(0.1f);
    EXPECT_TRUE(rectMask->enabled());
    // Both masks go at once, so the next init must replace its remembered mask with null;
    // otherwise play would try to enable a destroyed component.
    engine.destroyNow(rectMask);
    engine.destroyNow(stencil);
    size->init();
    EXPECT_EQ(size->currentMask(), nullptr);
    size->play(0.1f);  // no mask: nothing to switch on
}

TEST_F(Tweeners, DeltaSizeDoesNotSnapToWholePixels) {
    rt::SceneObject* o = uiObject("panel", nullptr, {0, 0});
    auto* rect = o->getComponent<rt::UiRect>();
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->target = rect;
    // Set by hand because the rect has zero size, so reset could not derive a 1 by 1 target from
    // it. Half way must read 0.5, where snapping would give a whole number.
    size->targetSize = {1, 1};
    size->easeType = kLinear;
    size->play(1.0f);
    startTweens();
    runTo(0.5);
    expectVector(rect->sizeDelta(), {0.5f, 0.5f});
}

// --- UIBlinkTweener -----------------------------------------------------------------------------------------------

TEST_F(Tweeners, FourBlinksOverAThirdOfASecondShowHideShowHideAndEndHidden) {
    rt::SceneObject* o = uiObject("star");
    auto* image = o->addComponent<rt::Image>();
    image->setColor(Color(0.1f, 0.2f, 0.3f, 1));
    auto* blink = o->addComponent<UIBlinkTweener>();
    blink->reset();
    // The count is the number of visibility switches, spread evenly with the first at 0 and the
    // last at the end. Four over 0.3 s fall at 0, 0.1, 0.2 and 0.3, alternating show and hide, so
    // an even count ends hidden.
    blink->blinkCount = 4;
    blink->init();
    EXPECT_EQ(image->color().a, 0.0f);
    rt::Tween group = blink->play(0.3f);
    EXPECT_TRUE(group.isSequence());
    startTweens();
    EXPECT_EQ(image->color().a, 1.0f);  // at 0
    struct Check {
        double at;
        float alpha;
    };
    // The samples lie 0.02 s either side of each later switch, which leaves room for the frame on
    // which a switch lands. The one at 0.5 confirms that nothing happens after the end.
    for (Check c : {Check{0.08, 1}, Check{0.12, 0}, Check{0.18, 0}, Check{0.22, 1}, Check{0.28, 1},
                    Check{0.32, 0}, Check{0.5, 0}}) {
        runTo(c.at);
        EXPECT_EQ(image->color().a, c.alpha) << "at " << c.at << " s";
    }
    EXPECT_FALSE(group.isActive());
    EXPECT_EQ(image->color().r, 0.1f);
    EXPECT_EQ(image->color().b, 0.3f);
}

// Three switches over 0.5 s fall at 0, 0.25 and 0.5: show, hide, show. An odd count therefore ends
// visible.
TEST_F(Tweeners, ThreeBlinksHideHalfwayAndEndShown) {
    rt::SceneObject* o = uiObject("star");
    auto* image = o->addComponent<rt::Image>();
    auto* blink = o->addComponent<UIBlinkTweener>();
    blink->reset();
    EXPECT_EQ(blink->blinkCount, 3);
    blink->init();
    blink->play(0.5f);
    startTweens();
    EXPECT_EQ(image->color().a, 1.0f);
    runTo(0.23);
    EXPECT_EQ(image->color().a, 1.0f);
    runTo(0.27);
    EXPECT_EQ(image->color().a, 0.0f);
    runTo(0.48);
    EXPECT_EQ(image->color().a, 0.0f);
    runTo(0.52);
    EXPECT_EQ(image->color().a, 1.0f);
}

TEST_F(Tweeners, OneBlinkShowsOnceAndNoneMakesAnEmptyGroup) {
    rt::SceneObject* o = uiObject("star");
    auto* image = o->addComponent<rt::Image>();
    auto* blink = o->addComponent<UIBlinkTweener>();
    blink->reset();
    blink->blinkCount = 1;
    blink->init();
    rt::Tween one = blink->play(0.3f);
    // A single switch sits at time 0, so the group has no length and the requested 0.3 s is not
    // used. There is also no gap between switches to compute, which matters because dividing by
    // count - 1 would be a division by zero.
    EXPECT_EQ(one.duration(), 0.0f);
    startTweens();
    EXPECT_EQ(image->color().a, 1.0f);
    EXPECT_FALSE(one.isActive());

    blink->blinkCount = 0;
    // Hides the star again after the single blink showed it. The empty group must then leave the
    // alpha at 0, yet still be a valid sequence for the caller.
    blink->init();
    rt::Tween none = blink->play(0.3f);
    EXPECT_TRUE(none.isSequence());
    EXPECT_EQ(none.duration(), 0.0f);
    startTweens();
    EXPECT_EQ(image->color().a, 0.0f);
    EXPECT_FALSE(none.isActive());
}

// --- UIDelayTurnOnTweener -----------------------------------------------------------------------------------------

TEST_F(Tweeners, DelayTurnOnShowsTheTargetAtTheCallWhateverTheDuration) {
    rt::SceneObject* o = uiObject("badge");
    // Starts away from full scale so that the tween's effect shows: it brings the tweener's own
    // object to scale 1, not the separate object being turned on.
    o->setLocalScale({0.5f, 0.5f, 0.5f});
    auto* turnOn = o->addComponent<UIDelayTurnOnTweener>();
    rt::SceneObject* shown = object("shown");
    turnOn->target = shown;
    turnOn->init();
    EXPECT_FALSE(shown->activeSelf());
    rt::Tween t = turnOn->play(5.0f);
    // Active straight after the call, before any tween starts; the 5 s passed in delays nothing,
    // and the returned tween has zero length.
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(t.duration(), 0.0f);
    startTweens();
    expectVector(o->localScale(), {1, 1, 1});
    EXPECT_FALSE(t.isActive());
}

// Unlike the other tweeners, which skip a missing target in init, this one throws there already.
// reset cures that by targeting the object the component sits on.
TEST_F(Tweeners, DelayTurnOnNeedsItsTarget) {
    auto* turnOn = object("badge")->addComponent<UIDelayTurnOnTweener>();
    EXPECT_THROW(turnOn->init(), rt::DestroyedObjectError);
    turnOn->reset();
    EXPECT_EQ(turnOn->target.get(), turnOn->sceneObject());
}

// --- UIRotateTweener ----------------------------------------------------------------------------------------------

TEST_F(Tweeners, RotationTakesTheShortWayRound) {
    rt::SceneObject* o = uiObject("dial");
    auto* rotate = o->addComponent<UIRotateTweener>();
    rotate->reset();
    EXPECT_EQ(rotate->target.get(), o->getComponent<rt::UiRect>());
    rotate->originRotation = {0, 0, 0};
    rotate->targetRotation = {0, 0, 270};
    rotate->easeType = kLinear;
    // A rotation that matches neither end, so reading 0 after init shows that originRotation was
    // applied.
    o->setLocalEulerAngles({0, 0, 30});
    rotate->init();
    expectVector(o->localEulerAngles(), {0, 0, 0});
    rotate->play(1.0f);
    startTweens();
    runTo(0.5);
    // Half of a -90 degree turn: -45, read back as 315 (not 135, half of +270).
    expectVector(o->localEulerAngles(), {0, 0, 315});
    // The turn ends at -90 degrees, which reads back as 270, so the short way still lands on the
    // requested angle.
    runTo(1.02);
    expectVector(o->localEulerAngles(), {0, 0, 270});
}

// --- UIScaleTweener -----------------------------------------------------------------------------------------------

namespace {
// The direction is a plain int, so a row can also hold a code for which no rule applies.
struct ScaleCase {
    int direction;
    bool isReverse;
    Vector3 from;
    Vector3 to;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "direction " << c.direction << (c.isReverse ? ", reverse" : ", forward");
}
}  // namespace

class ScaleValues : public quarn::test::UiTweenTest, public ::testing::WithParamInterface<ScaleCase> {};

// The object's scale of {3, 4, 5} must not show up in the results, unlike the size tweener, which
// measures its rect. The 9s and 8s are markers: direction 5 has to leave them in place, and the
// other rows have to overwrite them.
TEST_P(ScaleValues, FollowTheDirectionAndIgnoreTheCurrentScale) {
    const ScaleCase& c = GetParam();
    rt::SceneObject* o = object("o");
    o->setLocalScale({3, 4, 5});
    auto* scale = o->addComponent<Probe<UIScaleTweener>>();
    scale->from = {9, 9, 9};
    scale->to = {8, 8, 8};
    scale->direction = static_cast<UIScaleTweener::eDirection>(c.direction);
    scale->isReverse = c.isReverse;
    scale->recomputeValues();
    expectVector(scale->from, c.from);
    expectVector(scale->to, c.to);
}

INSTANTIATE_TEST_SUITE_P(Directions, ScaleValues,
                         ::testing::Values(ScaleCase{0, false, {0, 1, 1}, {1, 1, 1}},
                                           ScaleCase{0, true, {1, 1, 1}, {0, 1, 1}},
                                           ScaleCase{1, false, {1, 0, 1}, {1, 1, 1}},
                                           ScaleCase{1, true, {1, 1, 1}, {1, 0, 1}},
                                           ScaleCase{2, false, {0, 0, 0}, {1, 1, 1}},
                                           ScaleCase{2, true, {1, 1, 1}, {0, 0, 0}},
                                           ScaleCase{5, false, {9, 9, 9}, {8, 8, 8}}));

TEST_F(Tweeners, ScaleResetTargetsItsObjectAndScalesFromTheStartState) {
    rt::SceneObject* o = object("o");
    auto* scale = o->addComponent<UIScaleTweener>();
    // Chosen before reset, which then fills in from as zero and to as one on every axis; a quarter
    // of the way along a linear tween the scale is 0.25.
    scale->direction = UIScaleTweener::eDirection::Both;
    scale->reset();
    EXPECT_EQ(scale->target.get(), o);
    expectVector(scale->from, {0, 0, 0});
    scale->easeType = kLinear;
    scale->init();
    expectVector(o->localScale(), {0, 0, 0});
    scale->play(1.0f);
    startTweens();
    runTo(0.25);
    expectVector(o->localScale(), {0.25f, 0.25f, 0.25f});
}

// --- UIMoveTweener ------------------------------------------------------------------------------------------------

TEST_F(Tweeners, MoveResetStartsFromTheCurrentPositionAndPlaysWithoutSnapping) {
    rt::SceneObject* o = uiObject("card");
    auto* rect = o->getComponent<rt::UiRect>();
    rect->setAnchoredPosition({30, 40});
    auto* move = o->addComponent<UIMoveTweener>();
    move->reset();
    EXPECT_EQ(move->target.get(), rect);
    expectVector(move->from, {30, 40});
    move->to = {31, 41};
    move->easeType = kLinear;
    // Moves the card away after reset recorded {30, 40}, so init has to bring it back from the
    // stored start rather than keep the current position.
    rect->setAnchoredPosition({0, 0});
    move->init();
    expectVector(rect->anchoredPosition(), {30, 40});
    move->play(1.0f);
    startTweens();
    runTo(0.5);
    // The one-unit distance makes snapping visible: the midpoint has fractions of 0.5, which
    // whole-pixel rounding would remove.
    expectVector(rect->anchoredPosition(), {30.5f, 40.5f});
}

// --- the family contract ------------------------------------------------------------------------------------------

TEST_F(Tweeners, InitWithoutATargetDoesNothingAndPlayWithoutOneFails) {
    // reset is not called on the tweeners added here, so their targets stay empty. The delayed
    // turn-on tweener is left out because its init throws without a target.
    rt::SceneObject* o = object("bare");
    UITweenerBase* tweeners[] = {o->addComponent<UIMoveTweener>(),      o->addComponent<UIRotateTweener>(),
                                 o->addComponent<UIScaleTweener>(),     o->addComponent<UIFadeTweener>(),
                                 o->addComponent<UIGroupFadeTweener>(), o->addComponent<UIFilledImageTweener>(),
                                 o->addComponent<UIDeltaSizeTweener>(), o->addComponent<UIBlinkTweener>()};
    for (UITweenerBase* t : tweeners) {
        // The type name in the message tells which tweener failed, since the loop sees them
        // through the common base pointer.
        EXPECT_NO_THROW(t->init()) << t->type().name;
        EXPECT_THROW(t->play(0.2f), rt::DestroyedObjectError) << t->type().name;
    }
}

TEST_F(Tweeners, AnEaseCodeOutsideTheTableIsRefusedBeforeATweenIsMade) {
    rt::SceneObject* o = uiObject("card");
    auto* move = o->addComponent<UIMoveTweener>();
    move->reset();
    move->easeType = 36;
    try {
        move->play(0.2f);
        FAIL() << "Play accepted easing code 36";
    } catch (const std::invalid_argument& e) {
        // The message has to name the class and the field, so whoever set the bad code can find
        // it. Any other exception type would escape this handler and fail the test.
        EXPECT_NE(std::string(e.what()).find("UIMoveTweener.easeType"), std::string::npos) << e.what();
    }
    // The code must be rejected before the service receives a tween, or a half-configured one
    // would stay active after the throw.
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweeners, TheTweenFollowsEveryEasingCodeOfTheTable) {
    rt::SceneObject* o = uiObject("card");
    auto* rect = o->getComponent<rt::UiRect>();
    auto* move = o->addComponent<UIMoveTweener>();
    move->reset();
    move->to = {100, 0};
    for (int code : {1, 5, 9, 21, 27, 30}) {
        move->easeType = code;
        // Puts the card back at the start position before each code, because the previous round
        // left it part of the way along.
        move->init();
        move->play(1.0f);
        startTweens();
        runTo(0.25);
        EXPECT_NEAR(rect->anchoredPosition().x, 100 * rt::Easing::evaluate(rt::Easing::fromCode(code), 0.25f), 1e-3)
            << "easing code " << code;
        // Each round stops at 0.25 s of a 1 s tween. Left alive, that tween would go on moving the
        // same rect during the next round and spoil its reading.
        tweens.killAll();
    }
}
