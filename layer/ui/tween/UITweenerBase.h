#pragma once
// Base of the tweeners: components that know one animation of one UI property, between a start state and an
// end state set on the component. init puts the target into the start state at once; play(duration) makes the
// tween that takes it to the end state and returns it without waiting. The tween sequences compose them.
#include "runtime/core/Component.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Ref.h"
#include "runtime/tween/Easing.h"
#include "runtime/tween/Tween.h"

namespace quarn {

class UITweenerBase : public rt::Component {
    QUARN_OBJECT(UITweenerBase, rt::Component)
public:
    // OutCirc: every tweener starts with it.
    static constexpr int kDefaultEaseType = 21;

    UITweenerBase() = default;

    // Easing code (0..35) that play puts on its tween.
    int easeType = kDefaultEaseType;
    // The sequences leave the active state of this tweener's own object alone.
    bool keepAlive = false;
    // A hiding animation: picks the start and end values recomputeValues fills in, and the reverse list of a
    // sequence's authoring reset.
    bool isReverse = false;

    // Puts the target into the start state; may be called any number of times.
    virtual void init() = 0;
    // The tween that animates the target to the end state in `duration` seconds. It is not kept: it starts on
    // the tween service's next update unless the caller puts it into a group first.
    virtual rt::Tween play(float duration) = 0;

protected:
    UITweenerBase(const UITweenerBase&) = default;

    // Recomputes the start and end values from isReverse (and a member's direction, where it has one).
    virtual void recomputeValues() = 0;

    // The ease that easeType names; a code outside 0..35 throws, naming the tweener. play asks for it before it
    // makes its tween, so a bad code leaves no tween behind.
    rt::Ease ease() const;

    // The object a reference field refers to; an empty one throws DestroyedObjectError naming this tweener's
    // class and the field ("UIGroupFadeTweener has no target").
    template <class T>
    T& required(const rt::Ref<T>& ref, const char* field) const {
        if (T* p = ref.get()) return *p;
        rt::throwMissingReference(type().name, field, T::staticType(), ref.id());
    }
};

}  // namespace quarn
