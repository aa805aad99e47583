/*
 * Plays lists of tweeners as steps, building the groups of a whole play in one call. The parts of
 * a step share one group, and each group waits for its own delay rather than for the step before.
 * A play first checks its parts, then runs init and play on each in order, showing objects on the
 * way forward and hiding them at the end in reverse. The group that ends last carries the
 * completion callback, and the stored groups let kill and onDestroy end a play early. reset and
 * the add methods fill the lists that a play reads.
 */
#include "layer/ui/tween/UITweenSequence.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UIMoveTweener.h"
#include "layer/ui/tween/UITweenerBase.h"
#include "layer/ui/tween/internal/SequenceParts.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"

namespace quarn {

namespace {

constexpr const char* kClassName = "UITweenSequence";
constexpr const char* kPartHint = "UITweenSequence.Param.New(tweener, duration)";

// Messages count from 1 while the indexes count from 0: indexes 0 and 2 read "step 1, part 3".
std::string partName(std::size_t step, std::size_t part) {
    return "step " + std::to_string(step + 1) + ", part " + std::to_string(part + 1);
}

template <class C>
void checkParts(const std::vector<UITweenSequence::ParamList>& steps, const C& context) {
    // Callers run this before they change anything, so a missing tweener stops them with no object
    // switched and no group made. `context` is a callable so that its text is built only for an
    // error.
    for (std::size_t s = 0; s < steps.size(); ++s) {
        for (std::size_t p = 0; p < steps[s].list.size(); ++p) {
            if (!steps[s].list[p].tweener) detail::throwMissingTweener(context(), partName(s, p), kPartHint);
        }
    }
}

// Part number `k` (1-based, counting on through every step), or null when there is none.
UITweenSequence::Param* numberedPart(std::vector<UITweenSequence::ParamList>& steps, int k) {
    if (k <= 0) return nullptr;
    // With steps of 2 and 3 parts, number 4 is the second part of the second step. A number past
    // the last part falls through to null.
    int n = 0;
    for (UITweenSequence::ParamList& step : steps) {
        for (UITweenSequence::Param& part : step.list) {
            if (++n == k) return &part;
        }
    }
    return nullptr;
}

}  // namespace

UITweenSequence::Param::Param(UITweenerBase* t, float d) : tweener(t), duration(d) {}

// The groups and the playing flag are not taken over, so a kill on the copy cannot end the
// original's tweens.
UITweenSequence::UITweenSequence(const UITweenSequence& other)
    : Component(other), playList(other.playList), reversePlayList(other.reversePlayList) {}

float UITweenSequence::play(rt::ScriptCallback<> onComplete, bool isInteractable, float delay) {
    return playSteps(Direction::Forward, std::move(onComplete), isInteractable, delay);
}

float UITweenSequence::playReverse(rt::ScriptCallback<> onComplete, bool isInteractable, float delay) {
    return playSteps(Direction::Reverse, std::move(onComplete), isInteractable, delay);
}

float UITweenSequence::playSteps(Direction direction, rt::ScriptCallback<> onComplete, bool isInteractable,
                                 float delay) {
    const bool forward = direction == Direction::Forward;
    const char* method = forward ? kPlayMethod : kPlayReverseMethod;
    const auto context = [&] { return detail::sequenceContext(kClassName, method, *this); };
    // A reference, so the loops below see any change a script makes to the list while they run.
    std::vector<ParamList>& steps = forward ? playList : reversePlayList;
    checkParts(steps, context);

    if (forward && isInteractable) {
        // Earlier groups stay reachable by kill; those that have ended are of no more use.
        std::erase_if(sequenceList_, [](const rt::TweenSequence& g) { return !g.isActive(); });
    } else {
        // This forgets the earlier groups without killing them, so a later kill acts only on the
        // groups of this play.
        sequenceList_.clear();
    }
    if (forward) {
        rt::SceneObject& own = owner();
        if (!own.activeSelf()) own.setActive(true);
    }
    // A reverse play with isInteractable set is the one case that does not raise the flag.
    if (forward || !isInteractable) isPlaying_ = true;

    rt::TweenService& tweens = rt::TweenService::current();
    float best = 0;
    rt::TweenSequence carrier;  // the group that completes last
    bool hasCarrier = false;    // none ends after 0: an empty fallback group completes on the next update
    // Indexes, not iterators: switching objects on runs their hooks, and a script there may change the lists.
    for (std::size_t s = 0; s < steps.size(); ++s) {
        rt::TweenSequence group = tweens.sequence();
        float m = 0;
        const float stepDelay = steps[s].delay;
        for (std::size_t p = 0; p < steps[s].list.size(); ++p) {
            const auto describe = [&] { return context() + ": " + partName(s, p); };
            // A copy, because init and the hooks below may change the list and leave a reference
            // dangling. Its Ref still tells whether the tweener has been destroyed.
            const Param part = steps[s].list[p];
            UITweenerBase* tweener = part.tweener.get();
            // Checked again although checkParts passed, since hooks run for an earlier part may
            // have destroyed this tweener.
            if (!tweener) detail::throwMissingTweener(context(), partName(s, p), kPartHint);
            m = std::max(m, part.duration);
            // Both directions start every part from its start state; only forward play switches objects on.
            detail::inPart(describe, [&] { tweener->init(); });
            // Comes after init, so an object that is switched on here already has its start state
            // when its hooks run.
            if (forward) detail::showPartObject(*tweener);
            // Hooks that ran meanwhile may have destroyed it.
            tweener = part.tweener.get();
            if (!tweener) detail::throwMissingTweener(context(), partName(s, p), kPartHint);
            rt::Tween tween = detail::inPart(describe, [&] { return tweener->play(part.duration); });
            if (!forward) detail::hidePartObjectOnComplete(tween, *tweener);
            // Joined parts run side by side, which is why m is the longest duration and not the
            // sum.
            group.join(tween);
            // The loop condition reads steps[s], so a script that shortened the outer list must be
            // caught before that test runs again.
            if (s >= steps.size()) break;
        }
        // Delays count from the play call, not from the end of the step before: step delays of 0
        // and 0.4 with a caller's delay of 1 give 1 and 1.4 seconds.
        group.setDelay(stepDelay + delay);
        sequenceList_.push_back(group);
        // A step with delay 0 and parts of 0.3 and 0.5 gives 0.5; a next one with delay 0.4 and a
        // part of 0.2 gives 0.6, so it carries the callback and 0.6 is returned. The caller's
        // delay is not part of that result.
        if (m + stepDelay > best) {  // ties keep the earlier step
            best = m + stepDelay;
            carrier = group;
            hasCarrier = true;
        }
    }

    if (!hasCarrier) carrier = tweens.sequence();
    // Holds a Ref and resolves it at each use, since the sequence may be destroyed before the
    // callback runs, or by onComplete itself.
    carrier.onComplete([self = rt::Ref<UITweenSequence>(this), onComplete = std::move(onComplete), forward] {
        // Forward play lowers the flag first, so onComplete finds the sequence idle and a play it
        // starts keeps its own flag. Reverse play lowers it after onComplete, also when that
        // throws.
        if (forward) {
            if (UITweenSequence* s = self.get()) s->isPlaying_ = false;
            onComplete();
            return;
        }
        try {
            onComplete();
        } catch (...) {
            if (UITweenSequence* s = self.get()) s->isPlaying_ = false;
            throw;
        }
        if (UITweenSequence* s = self.get()) s->isPlaying_ = false;
    });
    // The groups start on the tween service's next update; those that have ended do not run again.
    return best;
}

void UITweenSequence::kill() {
    // Lowered before the groups end, so that a completion callback which starts a new play can
    // raise it again without this method clearing it.
    isPlaying_ = false;
    killGroups();
}

void UITweenSequence::onDestroy() { killGroups(); }

void UITweenSequence::killGroups() {
    // Completion callbacks may start a new play, which replaces the list, or kill again: work on the groups as
    // they are now. The two lists trade buffers so that both keep their capacity; a nested kill works on a copy.
    if (killing_) {
        std::vector<rt::TweenSequence> groups = std::move(sequenceList_);
        // A moved-from vector has no specified content, so it is cleared before callbacks can add
        // groups to it.
        sequenceList_.clear();
        for (rt::TweenSequence& group : groups) group.kill(true);
        return;
    }
    killing_ = true;
    // killList_ is empty outside a kill, so sequenceList_ is empty after the swap. Groups of a
    // play started by a callback gather there, out of this loop's reach.
    killList_.swap(sequenceList_);
    try {
        for (std::size_t i = 0; i < killList_.size(); ++i) killList_[i].kill(true);
    } catch (...) {
        killList_.clear();
        // If the guard stayed set after an error, every later kill would take the nested branch
        // above.
        killing_ = false;
        throw;
    }
    killList_.clear();
    killing_ = false;
}

void UITweenSequence::resetParts() {
    const auto context = [&] { return detail::sequenceContext(kClassName, kResetPartsMethod, *this); };
    // Both lists are checked before the first init, so a gap in the reverse list stops the call
    // before a forward part has changed.
    checkParts(playList, context);
    checkParts(reversePlayList, context);
    for (std::vector<ParamList>* steps : {&playList, &reversePlayList}) {
        for (std::size_t s = 0; s < steps->size(); ++s) {
            for (std::size_t p = 0; p < (*steps)[s].list.size(); ++p) {
                // A tweener destroyed by an earlier init is skipped here, where a play would
                // throw.
                if (UITweenerBase* t = (*steps)[s].list[p].tweener.get()) {
                    detail::inPart([&] { return context() + ": " + partName(s, p); }, [&] { t->init(); });
                }
                if (s >= steps->size()) break;
            }
        }
    }
}

void UITweenSequence::addPlayMoveList(int listIndex, rt::SceneObject& cell, float duration, int cellPos) {
    putCellTweener(CellKind::Move, listIndex, cell, duration, cellPos);
}

void UITweenSequence::addPlayMoveReverseList(int listIndex, rt::SceneObject& cell, float duration, int cellPos) {
    putCellTweener(CellKind::MoveReverse, listIndex, cell, duration, cellPos);
}

void UITweenSequence::addPlayFadeList(int listIndex, rt::SceneObject& cell, float duration) {
    rt::Log::info("listIndex============" + std::to_string(listIndex));
    putCellTweener(CellKind::Fade, listIndex, cell, duration, 0);
}

void UITweenSequence::putCellTweener(CellKind kind, int listIndex, rt::SceneObject& cell, float duration,
                                     int cellPos) {
    // The part must already exist in the list: a number outside it is ignored before the cell is
    // even looked at.
    Param* part = numberedPart(kind == CellKind::MoveReverse ? reversePlayList : playList, listIndex);
    if (!part) return;

    const rt::TypeInfo& wanted = kind == CellKind::Fade ? UIFadeTweener::staticType() : UIMoveTweener::staticType();
    std::vector<rt::Component*> found;  // on the cell itself, in component order
    cell.getComponents(wanted, found);
    const std::size_t needed = kind == CellKind::MoveReverse ? 2 : 1;
    if (found.size() < needed) {
        // Indexed by the value of `kind`, so the order of the names must follow the enum's.
        static constexpr const char* kOps[] = {kAddPlayMoveListMethod, kAddPlayMoveReverseListMethod,
                                               kAddPlayFadeListMethod};
        throw rt::EngineError(std::string(kClassName) + "." + kOps[static_cast<int>(kind)] + ": the cell '" +
                              cell.name() + "' has " + std::to_string(found.size()) + " " + wanted.name +
                              (needed == 2 ? "; the reverse list plays its second one, so it needs two"
                                           : "; it needs one"));
    }
    // The position is whole cells: an integer product (64-bit, so a large list cannot overflow it).
    const float x = static_cast<float>(static_cast<std::int64_t>(cellPos) * (listIndex - 1));
    UITweenerBase* tweener = nullptr;
    switch (kind) {
        case CellKind::Move: {
            auto* move = static_cast<UIMoveTweener*>(found[0]);
            // With cellPos 120, number 1 ends at x = 0 and number 3 at x = 240. Only x is written;
            // y keeps its value.
            move->to.x = x;
            tweener = move;
            break;
        }
        case CellKind::MoveReverse: {
            // The second move tweener on the cell serves the reverse list and the first the
            // forward one, so their component order matters. Here the computed x is the start of
            // the move, and `to` is left alone.
            auto* move = static_cast<UIMoveTweener*>(found[1]);
            move->from.x = x;
            tweener = move;
            break;
        }
        case CellKind::Fade: tweener = static_cast<UIFadeTweener*>(found[0]); break;
    }
    part->tweener = tweener;
    // Each number lasts 0.1 s longer than the one before: a duration of 0.3 stays 0.3 for number 1
    // and becomes 0.5 for number 3.
    part->duration = static_cast<float>(listIndex - 1) * 0.1f + duration;
}

void UITweenSequence::reset() {
    // Leaves exactly one empty step in each list, so front() below is valid.
    playList.assign(1, ParamList{});
    reversePlayList.assign(1, ParamList{});

    rt::SceneObject& own = owner();
    std::vector<UITweenerBase*> tweeners = own.getComponentsInChildren<UITweenerBase>(true);
    std::vector<UITweenerBase*> owned;
    // Tweeners that another sequence on this object or below already lists stay with it, so this
    // one does not play them as well.
    for (UITweenSequence* other : own.getComponentsInChildren<UITweenSequence>(true)) {
        if (other == this) continue;
        for (const std::vector<ParamList>* steps : {&other->playList, &other->reversePlayList}) {
            for (const ParamList& step : *steps) {
                for (const Param& part : step.list) {
                    if (UITweenerBase* t = part.tweener.get()) owned.push_back(t);
                }
            }
        }
    }
    // The rest land in the single step of the list that isReverse picks, at 0.2 s each, and so
    // play together.
    for (UITweenerBase* t : tweeners) {
        if (std::find(owned.begin(), owned.end(), t) != owned.end()) continue;
        (t->isReverse ? reversePlayList : playList).front().list.emplace_back(t, 0.2f);
    }
}

}  // namespace quarn
