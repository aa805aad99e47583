#pragma once
// What the two tween sequences share about playing one part: the activation rule of forward play and the
// hide-on-end rule of reverse play.
#include <string>

#include "layer/ui/tween/UITweenerBase.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Ref.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/Tween.h"

namespace quarn::detail {

// Forward play switches a part's object on unless its tweener keeps the object's state.
inline void showPartObject(UITweenerBase& tweener) {
    rt::SceneObject* object = tweener.sceneObject();
    if (object && object->alive() && !tweener.keepAlive && !object->activeSelf()) object->setActive(true);
}

// Reverse play: when the part's own tween ends, its object is switched off unless its tweener keeps it alive.
inline void hidePartObjectOnComplete(rt::Tween& tween, UITweenerBase& tweener) {
    tween.onComplete([part = rt::Ref<UITweenerBase>(&tweener)] {
        UITweenerBase* t = part.get();
        if (!t || t->keepAlive) return;
        rt::SceneObject* object = t->sceneObject();
        if (object && object->alive()) object->setActive(false);
    });
}

// The operation and the sequence's object for messages: "UITweenSequence.Play on '/Canvas/Panel'".
inline std::string sequenceContext(const char* className, const char* method, const rt::Component& sequence) {
    const rt::SceneObject* object = sequence.sceneObject();
    return std::string(className) + "." + method + " on '" + (object ? object->path() : std::string("?")) + "'";
}

// `context` names the operation and its object (sequenceContext), `where` the part ("step 2, part 1").
[[noreturn]] inline void throwMissingTweener(const std::string& context, const std::string& where,
                                             const char* buildHint) {
    throw rt::EngineError(context + ": " + where +
                          " has no tweener (or it was destroyed); set one in the scene or build the part with " +
                          buildHint);
}

// Runs a part's init or play; a failure comes back naming the sequence, its object and the part
// ("UITweenSequence.Play on '/Canvas/Panel': step 1, part 2: UIGroupFadeTweener has no target"). `describe`
// gives "<context>: <part>" and runs only on failure, so a play builds no strings.
template <class D, class F>
decltype(auto) inPart(const D& describe, F&& step) {
    try {
        return step();
    } catch (const rt::ErrorWithTrace&) {
        throw;  // a script error keeps its own text and traceback
    } catch (const std::exception& e) {
        throw rt::EngineError(describe() + ": " + e.what());
    }
}

}  // namespace quarn::detail
