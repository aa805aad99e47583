/*
 * Plays single entries of a panel selector's forward and reverse lists and checks which parts
 * move, which objects get shown or hidden, and when the completion callback fires. A test builds
 * parts with mover(), puts them into playList or reversePlayList with a duration each, and calls
 * play() or playReverse() with an index. The call returns the entry's length, and startTweens()
 * and runTo() then drive the tweens. Completions are counted in one shared counter, and positions
 * are read through each tweener's target.
 */
#include <gtest/gtest.h>

#include <string>

#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UITweenSequencePanelSelect.h"
#include "runtime/core/Errors.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

using namespace quarn;
using Param = UITweenSequencePanelSelect::Param;
using Entry = UITweenSequencePanelSelect::ParamList;

namespace {

class PanelSelect : public quarn::test::UiTweenTest {
protected:
    rt::SceneObject* root = uiObject("tabs");
    UITweenSequencePanelSelect* panels = root->addComponent<UITweenSequencePanelSelect>();
    int completions = 0;

    UIMoveTweener* mover(const char* name) {
        rt::SceneObject* o = uiObject(name, root);
        auto* m = o->addComponent<UIMoveTweener>();
        // Comes before the assignments so that the values set here are the ones that stand; it
        // also provides the target that x() reads.
        m->reset();
        m->from = {0, 0};
        m->to = {100, 0};
        m->easeType = 1;
        return m;
    }
    rt::ScriptCallback<> counter() {
        return rt::ScriptCallback<>([this] { ++completions; });
    }
    static float x(UIMoveTweener* m) { return m->target->anchoredPosition().x; }
};

}  // namespace

TEST_F(PanelSelect, PlaysOnlyTheNamedEntryAndCompletesWithItsLongestPart) {
    UIMoveTweener* other = mover("other");
    UIMoveTweener* a = mover("a");
    UIMoveTweener* b = mover("b");
    b->sceneObject()->setActive(false);
    root->setActive(false);
    // 42 is neither the start nor the end of a mover's path, so touching this part in any way
    // would show.
    other->target->setAnchoredPosition({42, 0});
    panels->playList = {Entry{{Param(other, 1.0f)}}, Entry{{Param(a, 0.2f), Param(b, 0.6f)}}};
    EXPECT_FLOAT_EQ(panels->play(1, counter()), 0.6f);
    EXPECT_TRUE(b->sceneObject()->activeSelf());
    EXPECT_FALSE(root->activeSelf());  // the panel's own object is left as it is
    startTweens();
    // Just before and just after 0.6 s: the callback waits for the longer part, not for the first
    // one to end at 0.2 s.
    runTo(0.58);
    EXPECT_EQ(completions, 0);
    runTo(0.62);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(a), 100.0f);
    EXPECT_EQ(x(b), 100.0f);
    EXPECT_EQ(x(other), 42.0f);
}

TEST_F(PanelSelect, AnEntryWithoutLengthCompletesOnTheNextUpdate) {
    panels->playList = {Entry{}, Entry{{Param(mover("a"), 0.0f), Param(mover("b"), 0.0f)}}};
    for (int entry : {0, 1}) {
        completions = 0;
        EXPECT_EQ(panels->play(entry, counter()), 0.0f);
        // Even with nothing to animate, the callback does not run inside play(), so a caller can
        // finish its own work first.
        EXPECT_EQ(completions, 0);
        startTweens();
        EXPECT_EQ(completions, 1) << "entry " << entry;
    }
}

TEST_F(PanelSelect, ReversePlayHidesEachPartWhenItsOwnTweenEnds) {
    UIMoveTweener* quick = mover("quick");
    UIMoveTweener* slow = mover("slow");
    UIMoveTweener* kept = mover("kept");
    // Exempts this part from being hidden at the end of its reverse tween at 0.3 s.
    kept->keepAlive = true;
    panels->reversePlayList = {Entry{{Param(quick, 0.2f), Param(slow, 0.5f), Param(kept, 0.3f)}}};
    EXPECT_FLOAT_EQ(panels->playReverse(0, counter()), 0.5f);
    startTweens();
    runTo(0.18);
    EXPECT_TRUE(quick->sceneObject()->activeSelf());
    runTo(0.22);
    EXPECT_FALSE(quick->sceneObject()->activeSelf());
    EXPECT_TRUE(slow->sceneObject()->activeSelf());
    runTo(0.52);
    EXPECT_FALSE(slow->sceneObject()->activeSelf());
    EXPECT_TRUE(kept->sceneObject()->activeSelf());
    // Three parts ended at different times, but the entry reports completion once, after the
    // longest.
    EXPECT_EQ(completions, 1);
}

TEST_F(PanelSelect, ReversePlayPutsTheEntrysPartsIntoTheirStartStateButShowsNone) {
    UIMoveTweener* a = mover("a");
    UIMoveTweener* hidden = mover("hidden");
    UIMoveTweener* other = mover("other");
    a->from = {55, 0};
    a->target->setAnchoredPosition({12, 0});
    hidden->from = {-20, 0};
    hidden->sceneObject()->setActive(false);
    other->target->setAnchoredPosition({42, 0});
    panels->reversePlayList = {Entry{{Param(other, 1.0f)}}, Entry{{Param(a, 0.2f), Param(hidden, 0.2f)}}};
    panels->playReverse(1);
    // The start values are in place as soon as playReverse() returns, before any tween update.
    EXPECT_EQ(x(a), 55.0f);
    EXPECT_EQ(x(hidden), -20.0f);
    EXPECT_FALSE(hidden->sceneObject()->activeSelf());
    EXPECT_EQ(x(other), 42.0f);  // another entry is left alone
}

TEST_F(PanelSelect, AnIndexOutsideTheListFailsWithoutTouchingAnyPart) {
    UIMoveTweener* a = mover("a");
    a->target->setAnchoredPosition({30, 0});
    panels->playList = {Entry{{Param(a, 0.2f)}}};
    panels->play(0);
    ASSERT_EQ(panels->sequenceList().size(), 1u);
    // The valid play() may already have moved the part, so it is put back to make the later check
    // on 30 meaningful.
    a->target->setAnchoredPosition({30, 0});
    try {
        panels->play(1, counter());
        FAIL() << "Play accepted panelIndex 1 of a one-entry list";
    } catch (const rt::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("panelIndex 1"), std::string::npos) << e.what();
    }
    // The reverse list is empty, so even index 0 lies outside it.
    EXPECT_THROW(panels->playReverse(0), rt::EngineError);
    EXPECT_THROW(panels->play(-1), rt::EngineError);
    EXPECT_TRUE(panels->sequenceList().empty());  // replaced before the index was checked
    EXPECT_EQ(x(a), 30.0f);
}

TEST_F(PanelSelect, APartWithoutATweenerFails) {
    panels->playList = {Entry{{Param(nullptr, 0.2f)}}};
    EXPECT_THROW(panels->play(0), rt::EngineError);
}

TEST_F(PanelSelect, TheAnimationRunsToItsEndAfterTheComponentIsDestroyed) {
    UIMoveTweener* a = mover("a");
    panels->playList = {Entry{{Param(a, 0.5f)}}};
    panels->play(0, counter());
    startTweens();
    runTo(0.2);
    // Destroyed 0.2 s into a 0.5 s entry. Neither the tween nor the callback may depend on the
    // component from here on.
    engine.destroyNow(panels);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(x(a), 100.0f);
    runTo(0.52);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(a), 100.0f);
}
