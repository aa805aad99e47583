/*
 * Plays one entry of a panel-select sequence, chosen by index, as a single group of tweens running
 * side by side. Both public plays go through playEntry, which checks the index and the tweeners,
 * then takes each part through init, the optional showing, and play before joining its tween to
 * the group. The longest duration becomes the return value and decides which group carries the
 * callback. sequenceList_ holds just the latest group.
 */
#include "layer/ui/tween/UITweenSequencePanelSelect.h"

#include <algorithm>
#include <string>
#include <utility>

#include "layer/ui/tween/UITweenerBase.h"
#include "layer/ui/tween/internal/SequenceParts.h"
#include "runtime/core/Errors.h"
#include "runtime/tween/TweenService.h"

namespace quarn {

namespace {
constexpr const char* kClassName = "UITweenSequencePanelSelect";
constexpr const char* kPartHint = "a Param of a tweener and a duration";

// Entries are counted from 0 like panelIndex, parts from 1: indexes 2 and 0 give "entry 2, part
// 1".
std::string partName(std::size_t entry, std::size_t part) {
    return "entry " + std::to_string(entry) + ", part " + std::to_string(part + 1);
}
}  // namespace

// The copy starts with an empty sequenceList_, so it does not report the original's groups as its
// own.
UITweenSequencePanelSelect::UITweenSequencePanelSelect(const UITweenSequencePanelSelect& other)
    : Component(other), playList(other.playList), reversePlayList(other.reversePlayList) {}

float UITweenSequencePanelSelect::play(int panelIndex, rt::ScriptCallback<> onComplete) {
    return playEntry(true, panelIndex, std::move(onComplete));
}

float UITweenSequencePanelSelect::playReverse(int panelIndex, rt::ScriptCallback<> onComplete) {
    return playEntry(false, panelIndex, std::move(onComplete));
}

float UITweenSequencePanelSelect::playEntry(bool forward, int panelIndex, rt::ScriptCallback<> onComplete) {
    const char* method = forward ? "Play" : "PlayReverse";
    const auto context = [&] { return detail::sequenceContext(kClassName, method, *this); };
    std::vector<ParamList>& entries = forward ? playList : reversePlayList;
    // Cleared ahead of the checks, so after a play that throws sequenceList() is empty.
    sequenceList_.clear();
    if (panelIndex < 0 || static_cast<std::size_t>(panelIndex) >= entries.size()) {
        throw rt::EngineError(std::string(kClassName) + "." + method + ": panelIndex " + std::to_string(panelIndex) +
                              " is outside the list of " + std::to_string(entries.size()) + " entries (0-based)");
    }
    const std::size_t entry = static_cast<std::size_t>(panelIndex);
    // All parts are checked before the first init, so an entry saved with an empty tweener throws
    // while the panel is still untouched.
    for (std::size_t p = 0; p < entries[entry].list.size(); ++p) {
        if (!entries[entry].list[p].tweener) {
            detail::throwMissingTweener(context(), partName(entry, p), kPartHint);
        }
    }

    rt::TweenService& tweens = rt::TweenService::current();
    rt::TweenSequence group = tweens.sequence();
    float m = 0;
    // Indexes, not iterators: switching objects on runs their hooks, which may change the lists.
    for (std::size_t p = 0; entry < entries.size() && p < entries[entry].list.size(); ++p) {
        const auto describe = [&] { return context() + ": " + partName(entry, p); };
        // A copy, because a hook run by showPartObject may change the list and leave a reference
        // into it dangling.
        const Param part = entries[entry].list[p];
        UITweenerBase* tweener = part.tweener.get();
        if (!tweener) detail::throwMissingTweener(context(), partName(entry, p), kPartHint);
        // Parts of 0.2 and 0.5 seconds give 0.5; starting from 0 keeps negative durations out of
        // the result.
        m = std::max(m, part.duration);
        // Both directions start every part from its start state; only forward play switches objects on.
        detail::inPart(describe, [&] { tweener->init(); });
        if (forward) detail::showPartObject(*tweener);
        // Hooks that ran meanwhile may have destroyed it.
        tweener = part.tweener.get();
        if (!tweener) detail::throwMissingTweener(context(), partName(entry, p), kPartHint);
        rt::Tween tween = detail::inPart(describe, [&] { return tweener->play(part.duration); });
        if (!forward) detail::hidePartObjectOnComplete(tween, *tweener);
        group.join(tween);
    }
    sequenceList_.push_back(group);
    // An entry without length completes through an empty group on the next update.
    rt::TweenSequence carrier = m > 0 ? group : tweens.sequence();
    carrier.onComplete([onComplete = std::move(onComplete)] { onComplete(); });
    return m;
}

}  // namespace quarn
