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

// `className` and `method` name the operation, `where` the part ("step 2, part 1").
[[noreturn]] inline void throwMissingTweener(const char* className, const char* method, const std::string& where,
                                             const char* buildHint) {
    throw rt::EngineError(std::string(className) + "." + method + ": " + where +
                          " has no tweener (or it was destroyed); set one in the scene or build the part with " +
                          buildHint);
}

}  // namespace quarn::detail
