/*
 * Spreads a fader's changes down its subtree and answers for an object by walking up from it.
 * Setters that change something move the generation counters and, for an active fader, queue the
 * subtree's graphics for a state refresh. The static queries share one walk over the enabled
 * faders.
 */
#include "runtime/ui/GroupFader.h"

#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

void GroupFader::setAlpha(float alpha) {
    alpha = clamp01(alpha);
    if (alpha_ == alpha) return;
    alpha_ = alpha;
    changed(false);
}

void GroupFader::setInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    changed(true);
}

void GroupFader::setBlocksRaycasts(bool value) {
    if (blocksRaycasts_ == value) return;
    blocksRaycasts_ = value;
    changed(false);
}

void GroupFader::setIgnoreParentGroups(bool value) {
    if (ignoreParentGroups_ == value) return;
    ignoreParentGroups_ = value;
    // Counts as an interaction change because it decides which faders isInteractable() gets to
    // see.
    changed(true);
}

void GroupFader::changed(bool interaction) {
    ++generation_;
    if (interaction) ++interactionGeneration_;
    // The counters move even for an inactive fader, since the queries go by enabled() alone; only
    // the refresh is skipped.
    if (!isActiveAndEnabled()) return;
    if (UiService* s = UiService::current()) s->queueSubtreeState(owner());
}

void GroupFader::onEnable() { changed(true); }

// Does not go through changed(), which would return before queueing once the fader is no longer
// active.
void GroupFader::onDisable() {
    ++generation_;
    ++interactionGeneration_;
    if (UiService* s = UiService::existing()) s->queueSubtreeState(owner());
}

namespace {
// Calls fn(fader) for every enabled fader that counts for `object`, nearest first; stops when fn returns false.
template <class Fn>
void forEachFader(const SceneObject& object, Fn&& fn) {
    if (GroupFader::liveCount() == 0) return;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (int i = 0, n = o->componentCount(); i < n; ++i) {
            auto* f = objectCast<GroupFader>(o->componentAt(i));
            if (!f || !f->enabled()) continue;
            if (!fn(*f)) return;
            // Ends the walk only after this object's remaining components. Alphas of 0.5 here and
            // 0.5 on the parent give 0.25, or 0.5 if this fader ignores parent groups.
            if (f->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

float GroupFader::effectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    forEachFader(object, [&](const GroupFader& f) {
        a *= f.alpha();
        return true;
    });
    return a;
}

bool GroupFader::isInteractable(const SceneObject& object) {
    bool ok = true;
    forEachFader(object, [&](const GroupFader& f) {
        ok = f.interactable();
        return ok;
    });
    return ok;
}

bool GroupFader::blocksRaycasts(const SceneObject& object) {
    bool ok = true;
    forEachFader(object, [&](const GroupFader& f) {
        ok = f.blocksRaycasts();
        return ok;
    });
    return ok;
}

}  // namespace quarn::rt
