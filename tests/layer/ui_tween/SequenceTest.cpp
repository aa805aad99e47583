/*
 * Checks UITweenSequence from C++: tests fill its step lists, play them forward or in reverse, and
 * look at positions, visibility, the playing flag and the number of completions. A play call
 * already puts the parts into their start state; time passes only after startTweens, when runTo
 * advances to a given second, so what is checked before that is the work of the call itself.
 * Expected moments are mostly enclosed by checks 0.02 s before and after. The fixtures build the
 * panel and its tweeners, and the cell tests add a list of numbered parts that they edit in place.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "layer/ui/tween/UIDelayTurnOnTweener.h"
#include "layer/ui/tween/UIDeltaSizeTweener.h"
#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIGroupFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UIScaleTweener.h"
#include "layer/ui/tween/UITweenSequence.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectMask.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

using namespace quarn;
using quarn::rt::Vector2;
using Param = UITweenSequence::Param;
using Step = UITweenSequence::ParamList;

namespace {

using quarn::test::kLinear;

// A panel: a root object carrying the sequence, and parts made on children of it.
class Sequences : public quarn::test::UiTweenTest {
protected:
    // Declared before seq, whose initialiser needs it.
    rt::SceneObject* root = uiObject("panel");
    UITweenSequence* seq = root->addComponent<UITweenSequence>();
    int completions = 0;

    // A child with a linear move tweener from (0, 0) to (100, 0).
    UIMoveTweener* mover(const char* name, rt::SceneObject* parent = nullptr) {
        // Without a parent argument the object goes under root, where a copy of the panel and the
        // authoring reset will find it.
        rt::SceneObject* o = uiObject(name, parent ? parent : root);
        auto* m = o->addComponent<UIMoveTweener>();
        // reset() supplies the target, so it precedes the test's own values.
        m->reset();
        m->from = {0, 0};
        m->to = {100, 0};
        m->easeType = kLinear;
        return m;
    }
    // Reads the position of the target, which is what the animation moves, not a value stored in
    // the tweener.
    static float x(UIMoveTweener* m) { return m->target->anchoredPosition().x; }
    // Looks at the object's own switch, so an inactive parent does not influence the answer.
    static bool shown(UITweenerBase* t) { return t->sceneObject()->activeSelf(); }
    // The callback keeps a pointer to the fixture and counts calls, so a completion that comes
    // twice is noticed as well as one that never comes.
    rt::ScriptCallback<> counter() {
        return rt::ScriptCallback<>([this] { ++completions; });
    }
};

}  // namespace

// --- forward play -------------------------------------------------------------------------------------------------

TEST_F(Sequences, CompletionComesWithTheStepThatEndsLast) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    UIMoveTweener* c = mover("c");
    // The first step ends at max(0.3, 0.5) = 0.5 s, the second at 0.4 + 0.2 = 0.6 s. Length and
    // completion therefore follow the second step, although the single longest part is in the
    // first.
    seq->playList = {Step{0, {Param(a, 0.3f), Param(b, 0.5f)}}, Step{0.4f, {Param(c, 0.2f)}}};
    EXPECT_FLOAT_EQ(seq->play(counter()), 0.6f);
    EXPECT_TRUE(seq->isPlaying());
    startTweens();
    runTo(0.38);
    EXPECT_EQ(x(c), 0.0f);  // the second step has not started
    runTo(0.58);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(seq->isPlaying());
    EXPECT_GT(x(c), 0.0f);
    runTo(0.62);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(x(a), 100.0f);
    EXPECT_EQ(x(b), 100.0f);
    EXPECT_EQ(x(c), 100.0f);
    // Running well past the end shows that the completion is not repeated.
    runTo(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, AnExtraDelayPostponesEveryStepButNotTheReturnedLength) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    UIMoveTweener* c = mover("c");
    seq->playList = {Step{0, {Param(a, 0.3f), Param(b, 0.5f)}}, Step{0.4f, {Param(c, 0.2f)}}};
    // The third argument shifts the whole play: steps start at 1.0 and 1.4 s and the completion
    // comes at 1.6 s. The return value is still the unshifted 0.6.
    EXPECT_FLOAT_EQ(seq->play(counter(), false, 1.0f), 0.6f);
    startTweens();
    runTo(0.98);
    EXPECT_EQ(x(a), 0.0f);
    runTo(1.1);
    EXPECT_GT(x(a), 0.0f);
    runTo(1.38);
    EXPECT_EQ(x(c), 0.0f);
    runTo(1.45);
    EXPECT_GT(x(c), 0.0f);
    runTo(1.58);
    EXPECT_EQ(completions, 0);
    runTo(1.62);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq->isPlaying());
}

TEST_F(Sequences, EveryPartIsInItsStartStateAndShownAtTheCallEvenWithALongDelay) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* late = mover("late");
    UIMoveTweener* kept = mover("kept");
    kept->keepAlive = true;
    late->sceneObject()->setActive(false);
    kept->sceneObject()->setActive(false);
    // Away from the start position (0, 0), so that the reset to it can be seen.
    late->target->setAnchoredPosition({55, 55});
    root->setActive(false);
    seq->playList = {Step{0, {Param(a, 0.2f)}}, Step{5.0f, {Param(late, 0.2f), Param(kept, 0.2f)}}};
    // The tweens are never started in this test, so whatever changed below was changed by play
    // itself, even for the step that is due in 5 s.
    seq->play();
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(shown(late));
    EXPECT_FALSE(shown(kept));  // keepAlive: forward play leaves its object alone
    EXPECT_EQ(late->target->anchoredPosition().x, 0.0f);
    EXPECT_EQ(late->target->anchoredPosition().y, 0.0f);
}

TEST_F(Sequences, TiedStepsPutTheCompletionOnTheEarlierOne) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    // Both steps end at 0.5 s: 0 + 0.5 and 0.2 + 0.3. A later step takes over the completion only
    // if it ends strictly later.
    seq->playList = {Step{0, {Param(a, 0.5f)}}, Step{0.2f, {Param(b, 0.3f)}}};
    EXPECT_FLOAT_EQ(seq->play(counter()), 0.5f);
    ASSERT_EQ(seq->sequenceList().size(), 2u);
    rt::TweenSequence(seq->sequenceList()[1]).kill();  // the later step's group carries nothing: stopping it keeps the completion
    startTweens();
    runTo(0.52);
    // The completion arrived although the second group was gone, so it was attached to the first.
    EXPECT_EQ(completions, 1);

    seq->play(counter());
    rt::TweenSequence(seq->sequenceList()[0]).kill();  // stopping the earlier one takes the completion with it
    startTweens();
    runTo(1.0);
    // Still the one from the first play. Killing a group directly does not run its completion, and
    // since the completion is what clears the flag, the sequence goes on reporting that it is
    // playing.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(seq->isPlaying());
}

namespace {
// One way to build a play of length zero. When withStep is false, partDuration is not looked at.
struct NoLengthCase {
    const char* name;
    bool withStep;
    float partDuration;  // < 0: the step has no parts
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NoLengthCase. Failures then show the case name instead of raw bytes.
void PrintTo(const NoLengthCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

// Adds the parameter to the ordinary fixture, so the cases can use mover() and counter().
class SequencesWithoutLength : public Sequences, public ::testing::WithParamInterface<NoLengthCase> {};

TEST_P(SequencesWithoutLength, CompleteOnTheNextUpdate) {
    const NoLengthCase& c = GetParam();
    if (c.withStep) {
        Step step;
        // Zero passes this test on purpose: a part with no duration is a case of its own,
        // different from a step without parts.
        if (c.partDuration >= 0) step.list.emplace_back(mover("a"), c.partDuration);
        seq->playList = {step};
    }
    // Even with nothing to animate, play does not run the callback itself. It sets the flag and
    // leaves the completion to the next update, so callers see the same order of events as with a
    // real animation.
    EXPECT_EQ(seq->play(counter()), 0.0f);
    EXPECT_TRUE(seq->isPlaying());
    EXPECT_EQ(completions, 0);
    // The first update is enough; no runTo is needed.
    startTweens();
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(completions, 1);
}

// The last argument makes the case name part of the test name, so the names may contain only
// letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, SequencesWithoutLength,
                         ::testing::Values(NoLengthCase{"NoSteps", false, -1}, NoLengthCase{"EmptyStep", true, -1},
                                           NoLengthCase{"ZeroLengthPart", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, AnEmptyCallbackIsSkippedAndThePlayStillEnds) {
    seq->playList = {Step{0, {Param(mover("a"), 0.1f)}}};
    // No callback is passed. Clearing the flag must not depend on there being one.
    seq->play();
    startTweens();
    runTo(0.12);
    EXPECT_FALSE(seq->isPlaying());
}

TEST_F(Sequences, KillDuringAForwardPlayMovesEveryPartToItsEndAndCompletesOnce) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    UIMoveTweener* c = mover("c");
    seq->playList = {Step{0, {Param(a, 0.3f), Param(b, 0.5f)}}, Step{0.4f, {Param(c, 0.2f)}}};
    seq->play(counter());
    startTweens();
    // At 0.2 s the tweens of a and b are under way, while c waits for its step at 0.4 s.
    runTo(0.2);
    seq->kill();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_EQ(x(a), 100.0f);
    EXPECT_EQ(x(b), 100.0f);
    EXPECT_EQ(x(c), 100.0f);  // its step had not started yet
    // With the play already finished, a second kill has nothing to complete; the counter stays at
    // 1.
    seq->kill();
    runTo(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(c), 100.0f);
}

TEST_F(Sequences, KillBeforeTheFirstFrameFinishesTheAnimationToo) {
    UIMoveTweener* a = mover("a");
    seq->playList = {Step{0.3f, {Param(a, 0.3f)}}};
    seq->play(counter());
    // Called before the tweens are started and inside the step's 0.3 s delay. The part must still
    // jump to its end and the completion must still run.
    seq->kill();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(a), 100.0f);
    startTweens();
    runTo(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, APartWithoutATweenerStopsThePlayBeforeAnythingChanges) {
    UIMoveTweener* a = mover("a");
    a->sceneObject()->setActive(false);
    root->setActive(false);
    // The faulty part is in the second step and the first step is good. If the list were checked
    // step by step while playing, a would already have been shown when the error came.
    seq->playList = {Step{0, {Param(a, 0.2f)}}, Step{0, {Param(nullptr, 0.2f)}}};
    seq->reversePlayList = {Step{0, {Param(a, 0.2f), Param(nullptr, 0.2f)}}};
    try {
        seq->play(counter());
        FAIL() << "Play accepted a part without a tweener";
    } catch (const rt::EngineError& e) {
        // Steps and parts are counted from 1 in the message.
        EXPECT_NE(std::string(e.what()).find("step 2, part 1"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(seq->isPlaying());
    // Both objects were switched off beforehand, so a play that showed anything before failing
    // would be caught here.
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(shown(a));
    EXPECT_THROW(seq->playReverse(), rt::EngineError) << "the reverse list is checked as well";
}

TEST_F(Sequences, APartWhoseTweenerLacksItsTargetNamesTheObjectThePartAndTheField) {
    rt::SceneObject* canvas = uiObject("Canvas");
    // Parent and name are changed so that the expected message holds a path of two levels, not
    // just the object's name.
    root->setParent(canvas);
    root->setName("Panel");
    UIMoveTweener* a = mover("a");
    auto* fade = uiObject("Fade", root)->addComponent<UIGroupFadeTweener>();  // its target was never set
    seq->playList = {Step{0, {Param(a, 0.2f), Param(fade, 0.2f)}}};
    try {
        seq->play();
        FAIL() << "Play accepted a tweener without a target";
    } catch (const rt::EngineError& e) {
        EXPECT_STREQ(e.what(), "UITweenSequence.Play on '/Canvas/Panel': step 1, part 2: UIGroupFadeTweener has no target");
    }
    rt::SceneObject* faderObject = uiObject("FaderObject", root);
    // Now the target is set and then destroyed, which has to be told apart from one never set: the
    // message gives the name and type of the lost object.
    fade->target = faderObject->addComponent<rt::GroupFader>();
    engine.destroyNow(faderObject);
    // Copies the steps, whose second part still refers to the same fade tweener, so the reverse
    // check meets the destroyed target.
    seq->reversePlayList = seq->playList;
    try {
        seq->playReverse();
        FAIL() << "PlayReverse accepted a tweener whose target was destroyed";
    } catch (const rt::EngineError& e) {
        EXPECT_STREQ(e.what(), "UITweenSequence.PlayReverse on '/Canvas/Panel': step 1, part 2: UIGroupFadeTweener's "
                               "target 'FaderObject' (GroupFader) has been destroyed");
    }
}

namespace {
// Replaces the steps of a sequence when its object is switched on, as a script's enable hook might.
class StepReplacer : public rt::Component {
    QUARN_OBJECT(StepReplacer, rt::Component)
public:
    // Null until the test sets it, which is why onEnable checks it first.
    UITweenSequence* sequence = nullptr;
    void onEnable() override {
        if (sequence) sequence->playList.clear();
    }
};
}  // namespace

TEST_F(Sequences, AHookThatReplacesTheStepsWhileAPlayShowsAPartEndsThatPlaySafely) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    // Switched off so that play has to switch it on; that runs onEnable in the middle of the play.
    a->sceneObject()->setActive(false);
    a->sceneObject()->addComponent<StepReplacer>()->sequence = seq;
    seq->playList = {Step{0, {Param(a, 0.2f), Param(b, 0.2f)}}, Step{0.5f, {Param(b, 0.2f)}}};
    // The second step would have ended at 0.5 + 0.2 = 0.7 s. The hook empties the list while the
    // first step is being set up, so the play ends with that step, at 0.2 s. Play must not hold on
    // to references into the list across the moment it shows a part.
    EXPECT_FLOAT_EQ(seq->play(counter()), 0.2f);
    EXPECT_TRUE(seq->playList.empty());
    startTweens();
    runTo(0.22);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(a), 100.0f);
}

// --- reverse play -------------------------------------------------------------------------------------------------

TEST_F(Sequences, ReversePlayHidesEachPartWhenItsOwnTweenEndsUnlessKeptAlive) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* kept = mover("kept");
    kept->keepAlive = true;
    UIMoveTweener* c = mover("c");
    rt::SceneObject* badge = uiObject("badge", root);
    auto* turnOn = badge->addComponent<UIDelayTurnOnTweener>();
    turnOn->reset();
    // The steps end at max(0.2, 0.5) = 0.5, 0.3 + 0.3 = 0.6 and 0.1 + 0 = 0.1 s, so the second one
    // sets the length and carries the completion.
    seq->reversePlayList = {Step{0, {Param(a, 0.2f), Param(kept, 0.5f)}}, Step{0.3f, {Param(c, 0.3f)}},
                            Step{0.1f, {Param(turnOn, 0.0f)}}};
    // Starts as the opposite of the expected value, so a callback that never runs cannot pass.
    bool playingInCallback = false;
    float length = seq->playReverse(rt::ScriptCallback<>([&] {
        ++completions;
        playingInCallback = seq->isPlaying();
    }));
    EXPECT_FLOAT_EQ(length, 0.6f);
    EXPECT_TRUE(seq->isPlaying());
    // Reverse play hides a part at its end, at 0.2 s for this one, and not at the call.
    EXPECT_TRUE(shown(a));
    startTweens();
    runTo(0.08);
    EXPECT_TRUE(badge->activeSelf());
    runTo(0.12);
    EXPECT_FALSE(badge->activeSelf());  // a zero-length part hides its object when its step starts
    runTo(0.18);
    EXPECT_TRUE(shown(a));
    runTo(0.22);
    EXPECT_FALSE(shown(a));
    EXPECT_TRUE(shown(c));
    runTo(0.58);
    EXPECT_TRUE(shown(c));
    EXPECT_EQ(completions, 0);
    runTo(0.62);
    EXPECT_FALSE(shown(c));
    // Its tween ended at 0.5 s, but keepAlive stops the hiding.
    EXPECT_TRUE(shown(kept));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(playingInCallback);  // reverse play runs the callback first, then clears the flag
    EXPECT_FALSE(seq->isPlaying());
}

TEST_F(Sequences, ForwardPlayClearsTheFlagBeforeTheCallback) {
    seq->playList = {Step{0, {Param(mover("a"), 0.1f)}}};
    // Starts as true because false is expected, the reverse of the order tested above. A callback
    // that looks at isPlaying gets a different answer in each direction.
    bool playingInCallback = true;
    seq->play(rt::ScriptCallback<>([&] { playingInCallback = seq->isPlaying(); }));
    startTweens();
    runTo(0.12);
    EXPECT_FALSE(playingInCallback);
}

TEST_F(Sequences, ReversePlayPutsEveryPartIntoItsStartStateButShowsNone) {
    UIMoveTweener* a = mover("a");
    // Each part has a start position that differs from its current one and from the default (0,
    // 0), so a match can only come from its own from value.
    a->from = {60, 0};
    a->target->setAnchoredPosition({40, 0});
    UIMoveTweener* hidden = mover("hidden");
    hidden->sceneObject()->setActive(false);
    hidden->from = {25, 5};
    hidden->target->setAnchoredPosition({90, 90});
    UIMoveTweener* late = mover("late");
    late->from = {-30, 0};
    late->target->setAnchoredPosition({70, 0});
    root->setActive(false);
    seq->reversePlayList = {Step{0, {Param(a, 0.5f), Param(hidden, 0.5f)}}, Step{5.0f, {Param(late, 0.2f)}}};
    // As with forward play, the start states are applied by the call, without the tweens running.
    // Unlike forward play, neither the root nor a hidden part is switched on.
    seq->playReverse();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(shown(hidden));
    EXPECT_EQ(x(a), 60.0f);
    EXPECT_EQ(hidden->target->anchoredPosition().x, 25.0f);
    EXPECT_EQ(hidden->target->anchoredPosition().y, 5.0f);
    EXPECT_EQ(x(late), -30.0f);  // its step starts in 5 s, but it is in its start state now
}

TEST_F(Sequences, ReversePlaySwitchesOnTheMaskThatTheSizeTweenersInitFinds) {
    rt::SceneObject* o = uiObject("clip", root, {200, 50});
    auto* mask = o->addComponent<rt::RectMask>();
    // Switched off so that the test can see it being switched on by the start-state preparation.
    mask->setEnabled(false);
    auto* size = o->addComponent<UIDeltaSizeTweener>();
    size->reset();
    size->isReverse = true;
    size->originSize = {200, 50};
    size->targetSize = {0, 50};
    // 37 is neither the origin width 200 nor the target width 0, so both checks below show a real
    // change.
    size->target->setSizeDelta({37, 50});
    seq->reversePlayList = {Step{0, {Param(size, 0.25f)}}};
    seq->playReverse(counter());
    EXPECT_TRUE(mask->enabled());
    EXPECT_EQ(size->target->sizeDelta().x, 200.0f);
    startTweens();
    runTo(0.27);
    // The part lasts 0.25 s; by 0.27 s the width has gone from 200 to 0.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(size->target->sizeDelta().x, 0.0f);
}

TEST_F(Sequences, KillDuringAReversePlaySwitchesTheFinishedPartsOff) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* kept = mover("kept");
    kept->keepAlive = true;
    UIMoveTweener* later = mover("later");
    seq->reversePlayList = {Step{0, {Param(a, 0.4f), Param(kept, 0.4f)}}, Step{0.3f, {Param(later, 0.3f)}}};
    seq->playReverse(counter());
    startTweens();
    // a is a quarter of the way through its 0.4 s and later does not start until 0.3 s.
    runTo(0.1);
    EXPECT_TRUE(shown(a));
    EXPECT_TRUE(shown(later));
    // Finishing a part here includes what its normal end would do: it moves to its final position
    // and hides, unless it is kept alive.
    seq->kill();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq->isPlaying());
    EXPECT_FALSE(shown(a));
    EXPECT_FALSE(shown(later));  // its step had not started: it ends (and hides) too
    EXPECT_TRUE(shown(kept));
    EXPECT_EQ(x(a), 100.0f);
    EXPECT_EQ(x(later), 100.0f);
    runTo(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, InteractableReversePlayLeavesTheFlagAlone) {
    UIMoveTweener* a = mover("a");
    seq->reversePlayList = {Step{0, {Param(a, 0.3f)}}};
    // The second argument makes the play interactable: it animates and completes as usual, but
    // does not mark the sequence as playing.
    seq->playReverse(counter(), true);
    EXPECT_FALSE(seq->isPlaying());
    startTweens();
    // Sampled several times along the way, so a flag that is set later than the call would be
    // noticed too.
    for (double t : {0.1, 0.2, 0.28}) {
        runTo(t);
        EXPECT_FALSE(seq->isPlaying());
    }
    runTo(0.32);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(seq->isPlaying());
}

// --- overlapping plays --------------------------------------------------------------------------------------------

TEST_F(Sequences, InteractableForwardPlaysStayWithinReachOfKill) {
    seq->playList = {Step{0, {Param(mover("a"), 1.0f)}}};
    int first = 0, second = 0;
    seq->play(rt::ScriptCallback<>([&] { ++first; }));
    startTweens();
    runTo(0.2);
    // An interactable forward play adds its groups to the list of the earlier one instead of
    // replacing it, so a single kill finishes both and each callback runs once.
    seq->play(rt::ScriptCallback<>([&] { ++second; }), true);
    seq->kill();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(Sequences, ANewPlayTakesKillAwayFromTheEarlierOneWhoseCompletionStillClearsTheFlag) {
    seq->playList = {Step{0, {Param(mover("a"), 0.6f)}}};
    int first = 0, second = 0;
    seq->play(rt::ScriptCallback<>([&] { ++first; }));
    startTweens();
    runTo(0.3);
    // This play is not interactable, so it starts a fresh list and the first play's group is no
    // longer in it. The first goes on to its own end at 0.6 s; the second would end at 0.3 + 0.6 =
    // 0.9 s.
    seq->play(rt::ScriptCallback<>([&] { ++second; }));
    runTo(0.58);
    EXPECT_TRUE(seq->isPlaying());
    runTo(0.62);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // The flag belongs to the sequence and not to a single play, so whichever completion comes
    // first clears it.
    EXPECT_FALSE(seq->isPlaying());  // although the newer play runs until 0.9
    // At 0.62 s the second play is still running, and it is the one that kill can reach.
    seq->kill();
    EXPECT_EQ(second, 1);
}

TEST_F(Sequences, EveryReversePlayStartsANewListOfGroups) {
    UIMoveTweener* a = mover("a");
    seq->playList = {Step{0, {Param(a, 1.0f)}}};
    seq->reversePlayList = {Step{0, {Param(mover("b"), 1.0f)}}};
    int forward = 0, reverse = 0;
    seq->play(rt::ScriptCallback<>([&] { ++forward; }));
    // Even an interactable reverse play replaces the list, unlike an interactable forward one.
    seq->playReverse(rt::ScriptCallback<>([&] { ++reverse; }), true);
    seq->kill();
    EXPECT_EQ(reverse, 1);
    // The forward group is out of reach of kill but not stopped: it completes by itself at 1.0 s,
    // as checked below.
    EXPECT_EQ(forward, 0);
    startTweens();
    runTo(1.02);
    EXPECT_EQ(forward, 1);
}

// --- destruction --------------------------------------------------------------------------------------------------

TEST_F(Sequences, DestroyingTheComponentFinishesItsLastPlay) {
    UIMoveTweener* a = mover("a");
    seq->playList = {Step{0, {Param(a, 0.5f)}}};
    seq->play(counter());
    startTweens();
    runTo(0.2);
    // Destroying the component acts like kill: the part jumps to its end and the callback runs at
    // once, not at 0.5 s.
    engine.destroyNow(seq);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(a), 100.0f);
    runTo(1.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(Sequences, AnEarlierPlayOutlivesItsDestroyedSequenceSafely) {
    UIMoveTweener* a = mover("a");
    seq->playList = {Step{0, {Param(a, 0.6f)}}};
    int first = 0, second = 0;
    seq->play(rt::ScriptCallback<>([&] { ++first; }));
    startTweens();
    runTo(0.1);
    // Replaces the list, so destroying the sequence finishes this play and leaves the first one
    // running.
    seq->play(rt::ScriptCallback<>([&] { ++second; }));
    engine.destroyNow(seq);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    // The first play completes at 0.6 s, after its sequence is gone. Its completion also clears
    // the sequence's flag, so it has to notice that the component no longer exists and still run
    // the callback.
    runTo(0.62);
    EXPECT_EQ(first, 1);
}

TEST_F(Sequences, ATemplateCopyTakesTheStepsButNotThePlayUnderWay) {
    UIMoveTweener* a = mover("a");
    seq->playList = {Step{0.25f, {Param(a, 0.5f)}}};
    seq->play(counter());
    // Made while a play is under way, so the copy would inherit the flag and the groups if these
    // were copied along with the steps.
    rt::SceneObject* copy = rt::SceneObject::copy(*root);
    auto* copied = copy->getComponent<UITweenSequence>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_TRUE(copied->sequenceList().empty());
    ASSERT_EQ(copied->playList.size(), 1u);
    EXPECT_EQ(copied->playList[0].delay, 0.25f);
    // The part points at the copy's own tweener.
    EXPECT_EQ(copied->playList[0].list[0].tweener.get(), copy->find("a")->getComponent<UIMoveTweener>());
}

// --- resetParts ---------------------------------------------------------------------------------------------------

TEST_F(Sequences, ResetPartsPutsEveryPartOfBothListsIntoItsStartState) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    // Positions away from the start values; b is named only by the reverse list, which shows that
    // both lists are visited.
    a->target->setAnchoredPosition({70, 1});
    b->target->setAnchoredPosition({80, 2});
    b->from = {5, 5};
    seq->playList = {Step{0, {Param(a, 0.2f)}}};
    seq->reversePlayList = {Step{0, {Param(b, 0.2f)}}};
    seq->resetParts();
    EXPECT_EQ(a->target->anchoredPosition().x, 0.0f);
    EXPECT_EQ(b->target->anchoredPosition().x, 5.0f);
    // Resetting only sets positions and leaves no tween behind.
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// --- cell operations ----------------------------------------------------------------------------------------------

namespace {
// Fixture for the operations that put a list cell's tweener into a numbered part of an existing
// sequence. The placeholders let a test see which parts were replaced.
class CellOperations : public Sequences {
protected:
    rt::SceneObject* cell = uiObject("cell3");
    // The order of these declarations matters: moveIn is added first and moveOut second, and the
    // operations tell the two move tweeners of a cell apart by that order alone.
    UIMoveTweener* moveIn = cell->addComponent<UIMoveTweener>();
    UIMoveTweener* moveOut = cell->addComponent<UIMoveTweener>();
    UIFadeTweener* fade = cell->addComponent<UIFadeTweener>();
    std::vector<UIMoveTweener*> placeholders;

    void SetUp() override {
        // Arbitrary marker values: a changed x stands out, and an unchanged y proves that the
        // other coordinate was kept.
        moveIn->to = {7, 9};
        moveOut->from = {11, 13};
        for (const char* n : {"p1", "p2", "p3", "p4", "p5"}) placeholders.push_back(mover(n));
        // Two steps of 2 and 3 parts; parts are numbered 1..5 across them.
        const auto& p = placeholders;
        Step first{0.1f, {Param(p[0], 1.0f), Param(p[1], 1.0f)}};
        Step second{0.7f, {Param(p[2], 1.0f), Param(p[3], 1.0f), Param(p[4], 1.0f)}};
        // Each list gets its own copy of the steps, so editing a part in one leaves the other
        // unchanged, although both name the same placeholder tweeners.
        seq->playList = {first, second};
        seq->reversePlayList = {first, second};
    }
    // Checks that the other parts and the step delays are as SetUp left them. Parts are numbered
    // from 1, so passing 0 exempts none of them.
    void expectUntouchedExcept(const std::vector<Step>& steps, int number) {
        int n = 0;
        for (const Step& s : steps) {
            for (const Param& part : s.list) {
                ++n;
                if (n == number) continue;
                EXPECT_EQ(part.tweener.get(), placeholders[n - 1]) << "part " << n;
                EXPECT_EQ(part.duration, 1.0f) << "part " << n;
            }
        }
        EXPECT_EQ(steps[0].delay, 0.1f);
        EXPECT_EQ(steps[1].delay, 0.7f);
    }
};
}  // namespace

TEST_F(CellOperations, MoveListPutsTheFirstMoveTweenerIntoTheNumberedPart) {
    // Number 3 passes the two parts of the first step and lands on the first part of the second.
    // The duration becomes 0.3 + (3 - 1) * 0.1 = 0.5 s and the end position (3 - 1) * 150 = 300.
    seq->addPlayMoveList(3, *cell, 0.3f, 150);
    const Param& part = seq->playList[1].list[0];
    EXPECT_EQ(part.tweener.get(), moveIn);
    EXPECT_NEAR(part.duration, 0.5f, 1e-6);
    EXPECT_EQ(moveIn->to.x, 300.0f);
    EXPECT_EQ(moveIn->to.y, 9.0f);
    expectUntouchedExcept(seq->playList, 3);
    expectUntouchedExcept(seq->reversePlayList, 0);
}

TEST_F(CellOperations, MoveReverseListPutsTheSecondMoveTweenerIntoTheNumberedReversePart) {
    // The same arithmetic as for the forward list, but it takes the cell's second move tweener and
    // writes its from, because a reverse play starts at the column.
    seq->addPlayMoveReverseList(3, *cell, 0.3f, 150);
    const Param& part = seq->reversePlayList[1].list[0];
    EXPECT_EQ(part.tweener.get(), moveOut);
    EXPECT_NEAR(part.duration, 0.5f, 1e-6);
    EXPECT_EQ(moveOut->from.x, 300.0f);
    EXPECT_EQ(moveOut->from.y, 13.0f);
    EXPECT_EQ(moveIn->to.x, 7.0f);
    expectUntouchedExcept(seq->reversePlayList, 3);
    expectUntouchedExcept(seq->playList, 0);
}

TEST_F(CellOperations, AReversePlayAfterMoveReverseListStartsTheCellFromItsColumn) {
    moveOut->reset();  // targets the cell's rect
    moveOut->from = {11, 13};
    moveOut->to = {0, 13};
    moveOut->easeType = kLinear;
    // Neither the old start (11, 13) nor the new one, so the position read below must have been
    // set by the reverse play.
    moveOut->target->setAnchoredPosition({-5, -5});
    seq->addPlayMoveReverseList(3, *cell, 0.3f, 150);
    seq->playReverse();
    EXPECT_EQ(moveOut->target->anchoredPosition().x, 300.0f);
    EXPECT_EQ(moveOut->target->anchoredPosition().y, 13.0f);
}

TEST_F(CellOperations, FadeListLogsTheIndexAndPutsTheFadeTweenerIntoTheNumberedPart) {
    // Must exist before the call, or the logged line would be missed.
    rt::LogCapture log;
    seq->addPlayFadeList(2, *cell, 0.25f);
    EXPECT_TRUE(log.contains("listIndex============2"));
    const Param& part = seq->playList[0].list[1];
    EXPECT_EQ(part.tweener.get(), fade);
    // 0.25 + (2 - 1) * 0.1 = 0.35 s; number 2 is the second part of the first step.
    EXPECT_NEAR(part.duration, 0.35f, 1e-6);
    EXPECT_EQ(fade->from, 0.0f);
    EXPECT_EQ(fade->to, 1.0f);
    expectUntouchedExcept(seq->playList, 2);
}

TEST_F(CellOperations, ANumberOutsideTheListChangesNothing) {
    // Has no tweeners at all. With a valid number the reverse and fade operations would throw for
    // such a cell, so finishing without an exception shows that an unknown number is dismissed
    // before that can matter.
    rt::SceneObject* bare = uiObject("bare");
    rt::LogCapture log;
    // Zero and -1 lie below the first part, and 6 is one past the last of the five.
    for (int k : {0, -1, 6}) {
        seq->addPlayMoveList(k, *bare, 0.3f, 150);
        seq->addPlayMoveReverseList(k, *bare, 0.3f, 150);
        seq->addPlayFadeList(k, *bare, 0.3f);
    }
    // The fade operation logs the number even when it then does nothing.
    EXPECT_TRUE(log.contains("listIndex============6"));
    EXPECT_TRUE(log.contains("listIndex============-1"));
    expectUntouchedExcept(seq->playList, 0);
    expectUntouchedExcept(seq->reversePlayList, 0);
}

TEST_F(CellOperations, ACellWithTooFewTweenersFailsBeforeAnythingChanges) {
    rt::SceneObject* small = uiObject("small");
    UIMoveTweener* only = small->addComponent<UIMoveTweener>();
    // Tweeners on the cell's children do not count.
    uiObject("child", small)->addComponent<UIMoveTweener>();
    uiObject("child2", small)->addComponent<UIFadeTweener>();
    // There is one move tweener on the cell, and the reverse operation needs a second. The fade
    // operation needs a fade tweener, and the only one is on a child.
    EXPECT_THROW(seq->addPlayMoveReverseList(2, *small, 0.3f, 150), rt::EngineError);
    EXPECT_THROW(seq->addPlayFadeList(2, *small, 0.3f), rt::EngineError);
    expectUntouchedExcept(seq->playList, 0);
    expectUntouchedExcept(seq->reversePlayList, 0);
    // Checked after the failures: the tweener that was found has not been given a new start
    // position either.
    EXPECT_EQ(only->from.x, 0.0f);
    seq->addPlayMoveList(2, *small, 0.3f, 150);  // one is enough here
    EXPECT_EQ(seq->playList[0].list[1].tweener.get(), only);
    // (2 - 1) * 150 = 150.
    EXPECT_EQ(only->to.x, 150.0f);
}

TEST_F(CellOperations, CellsOfAListTravelToTheirColumnsOneTenthOfASecondApart) {
    UIMoveTweener* firsts[5];
    for (int k = 1; k <= 5; ++k) {
        rt::SceneObject* c = uiObject(("cell" + std::to_string(k)).c_str());
        firsts[k - 1] = c->addComponent<UIMoveTweener>();
        firsts[k - 1]->reset();
        firsts[k - 1]->easeType = kLinear;
        // Comes after reset() and the easing, so that the end position it writes is the one that
        // gets played. Cell k travels to 100 * (k - 1) in 0.2 + 0.1 * (k - 1) s, which leaves the
        // first cell at 0 and sends the fifth to 400.
        seq->addPlayMoveList(k, *c, 0.2f, 100);
    }
    // The last cell's step starts at 0.7 s and its part takes 0.6 s.
    EXPECT_NEAR(seq->play(counter()), 1.3f, 1e-6);
    startTweens();
    runTo(1.28);
    EXPECT_EQ(completions, 0);
    runTo(1.32);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(firsts[k - 1]->target->anchoredPosition().x, 100.0f * (k - 1));
    EXPECT_EQ(completions, 1);
}

// --- authoring reset ----------------------------------------------------------------------------------------------

TEST_F(Sequences, AuthoringResetSortsTheTweenersBelowThatNoOtherSequenceNames) {
    UIMoveTweener* a = mover("a");
    rt::SceneObject* faded = uiObject("faded", root);
    faded->addComponent<rt::Image>();
    auto* fadeOut = faded->addComponent<UIFadeTweener>();
    // This flag decides the list: a reverse tweener goes to reversePlayList, the others to
    // playList.
    fadeOut->isReverse = true;
    rt::SceneObject* hidden = uiObject("hidden", root);
    auto* scale = hidden->addComponent<UIScaleTweener>();
    // Tweeners on inactive objects are collected as well.
    hidden->setActive(false);
    rt::SceneObject* sub = uiObject("sub", root);
    auto* subSeq = sub->addComponent<UITweenSequence>();
    UIMoveTweener* named = mover("named", sub);
    UIMoveTweener* unnamed = mover("unnamed", sub);
    // Being named in either list of another sequence is enough to keep a tweener out; here it is
    // the reverse one. The tweener beside it is not named and is still collected, though it lies
    // below that other sequence.
    subSeq->reversePlayList = {Step{0, {Param(named, 1.0f)}}};
    // Old steps with recognisable delays, which the reset must discard rather than extend.
    seq->playList = {Step{3, {}}, Step{4, {}}};

    seq->reset();
    ASSERT_EQ(seq->playList.size(), 1u);
    ASSERT_EQ(seq->reversePlayList.size(), 1u);
    EXPECT_EQ(seq->playList[0].delay, 0.0f);
    std::vector<UITweenerBase*> forward, reverse;
    for (const Param& p : seq->playList[0].list) {
        forward.push_back(p.tweener.get());
        EXPECT_EQ(p.duration, 0.2f);
    }
    for (const Param& p : seq->reversePlayList[0].list) reverse.push_back(p.tweener.get());
    // The order counts too: a, hidden and sub were added under root in this order, and the
    // tweeners are listed in the same one.
    EXPECT_EQ(forward, (std::vector<UITweenerBase*>{a, scale, unnamed}));
    EXPECT_EQ(reverse, (std::vector<UITweenerBase*>{fadeOut}));
}

TEST_F(Sequences, AuthoringResetOfAnEmptyPanelLeavesOneEmptyStepInEachList) {
    seq->reset();
    ASSERT_EQ(seq->playList.size(), 1u);
    ASSERT_EQ(seq->reversePlayList.size(), 1u);
    EXPECT_TRUE(seq->playList[0].list.empty());
    EXPECT_TRUE(seq->reversePlayList[0].list.empty());
    // The single empty step is playable: it has length zero and completes on the first update.
    EXPECT_EQ(seq->play(counter()), 0.0f);
    startTweens();
    EXPECT_EQ(completions, 1);
}
