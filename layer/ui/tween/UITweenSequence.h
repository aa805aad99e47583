#pragma once
// Turns a panel's tweeners into one timed show (playList) or hide (reversePlayList) animation. A step has a
// start time (its delay, counted from the play call) and parts that run together; a part names a tweener and
// the duration to play it for. The play call returns the length of the animation, and the step that ends last
// carries the completion: it clears isPlaying and runs the caller's callback.
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"
#include "runtime/script/ScriptCallback.h"
#include "runtime/tween/TweenSequence.h"

namespace quarn::rt {
class SceneObject;
}

namespace quarn {

class UITweenerBase;

class UITweenSequence : public rt::Component {
    QUARN_OBJECT(UITweenSequence, rt::Component)
public:
    // One part of a step: the tweener it plays and for how long.
    struct Param {
        rt::Ref<UITweenerBase> tweener;
        float duration = 0;

        Param() = default;
        Param(UITweenerBase* tweener, float duration);
    };
    // One step: its start time from the play call and its parts.
    struct ParamList {
        float delay = 0;
        std::vector<Param> list;
    };

    // The names scripts know methods by, shared by the registration and the error messages.
    static constexpr const char* kPlayMethod = "Play";
    static constexpr const char* kPlayReverseMethod = "PlayReverse";
    static constexpr const char* kResetPartsMethod = "ResetParts";
    static constexpr const char* kAddPlayMoveListMethod = "AddPlayMoveList";
    static constexpr const char* kAddPlayMoveReverseListMethod = "AddPlayMoveReverseList";
    static constexpr const char* kAddPlayFadeListMethod = "AddPlayFadeList";

    UITweenSequence() = default;
    // A copy takes the steps, not the animations under way.
    UITweenSequence(const UITweenSequence& other);

    std::vector<ParamList> playList;
    std::vector<ParamList> reversePlayList;

    // True from a forward play (or a reverse play without isInteractable) until that play completes or kill() runs.
    bool isPlaying() const noexcept { return isPlaying_; }

    // Plays playList: every part is put into its start state and its object switched on now; step i starts
    // delay_i + `delay` seconds from now. With isInteractable the groups of earlier forward plays stay within
    // reach of kill(). Returns the animation's length without `delay`. A part without a tweener throws before
    // anything changes.
    float play(rt::ScriptCallback<> onComplete = {}, bool isInteractable = false, float delay = 0);
    // Plays reversePlayList: as play() (every part is put into its start state now), but no object is switched
    // on, each part switches its own object off when its tween ends (unless the tweener keeps it alive), and
    // isInteractable leaves isPlaying alone.
    float playReverse(rt::ScriptCallback<> onComplete = {}, bool isInteractable = false, float delay = 0);
    // Finishes the current animation now: every part jumps to its end state and pending completions run.
    void kill();
    // init on every part's tweener, playList first.
    void resetParts();

    // Forward part number `listIndex` (1-based across all steps) plays the cell's first UIMoveTweener, moving
    // it to x = cellPos * (listIndex - 1), for (listIndex - 1) * 0.1 + duration seconds.
    void addPlayMoveList(int listIndex, rt::SceneObject& cell, float duration, int cellPos);
    // Reverse part number `listIndex` plays the cell's second UIMoveTweener, leaving from x = cellPos *
    // (listIndex - 1), for (listIndex - 1) * 0.1 + duration seconds.
    void addPlayMoveReverseList(int listIndex, rt::SceneObject& cell, float duration, int cellPos);
    // Forward part number `listIndex` plays the cell's first UIFadeTweener for (listIndex - 1) * 0.1 + duration.
    void addPlayFadeList(int listIndex, rt::SceneObject& cell, float duration);

    // The step groups of the last play (with isInteractable, also those of earlier forward plays still running).
    const std::vector<rt::TweenSequence>& sequenceList() const noexcept { return sequenceList_; }

    // Authoring reset: one step in each list, holding (for 0.2 s) every tweener on this object and below that no
    // other sequence below names, sorted by isReverse.
    void reset() override;
    // Finishes the groups of the last play (completing them) when the component goes away.
    void onDestroy() override;

private:
    enum class Direction { Forward, Reverse };
    enum class CellKind { Move, MoveReverse, Fade };

    float playSteps(Direction direction, rt::ScriptCallback<> onComplete, bool isInteractable, float delay);
    void killGroups();
    void putCellTweener(CellKind kind, int listIndex, rt::SceneObject& cell, float duration, int cellPos);

    std::vector<rt::TweenSequence> sequenceList_;
    std::vector<rt::TweenSequence> killList_;  // the groups being killed (see killGroups)
    bool killing_ = false;
    bool isPlaying_ = false;
};

}  // namespace quarn
