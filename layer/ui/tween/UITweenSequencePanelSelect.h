#pragma once
// The tween sequence of a panel that shows one of several sub-panels: entry i of playList shows sub-panel i,
// entry i of reversePlayList hides it. A play names the entry; all its parts start together, and the play's
// length is its longest part. There is no playing flag and nothing is finished when the component goes away.
#include <vector>

#include "layer/ui/tween/UITweenSequence.h"

namespace quarn {

class UITweenSequencePanelSelect : public rt::Component {
    QUARN_OBJECT(UITweenSequencePanelSelect, rt::Component)
public:
    // The same record as a UITweenSequence part: a tweener and its duration.
    using Param = UITweenSequence::Param;
    // One entry: the parts of one sub-panel's animation.
    struct ParamList {
        std::vector<Param> list;
    };

    UITweenSequencePanelSelect() = default;
    UITweenSequencePanelSelect(const UITweenSequencePanelSelect& other);

    std::vector<ParamList> playList;
    std::vector<ParamList> reversePlayList;

    // Plays entry `panelIndex` (0-based) of playList: each part is put into its start state and its object
    // switched on (unless its tweener keeps it alive). Returns the longest part duration (0 if none is positive);
    // onComplete runs when the entry ends, or on the tween service's next update when it has no length.
    // An index outside the list throws.
    float play(int panelIndex, rt::ScriptCallback<> onComplete = {});
    // Plays entry `panelIndex` of reversePlayList: each part is put into its start state and switches its own
    // object off when its tween ends (unless its tweener keeps it alive). Nothing is switched on.
    float playReverse(int panelIndex, rt::ScriptCallback<> onComplete = {});

    // The group of the last play.
    const std::vector<rt::TweenSequence>& sequenceList() const noexcept { return sequenceList_; }

private:
    float playEntry(bool forward, int panelIndex, rt::ScriptCallback<> onComplete);

    std::vector<rt::TweenSequence> sequenceList_;
};

}  // namespace quarn
