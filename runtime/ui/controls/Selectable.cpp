/*
 * Derives one of four visual states from interactability and pointer flags, and shows it by
 * tinting a Graphic. Pointer events set a flag and call evaluateAndTransition, which acts only
 * when the state differs from the one shown or the call is forced; doStateTransition then
 * multiplies a remembered base colour by the state's tint. Selection is tracked but does not
 * influence the state. Disabling the control puts the base colour back.
 */
#include "runtime/ui/controls/Selectable.h"

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::rt {

const Color& ColorBlock::colorFor(SelectionState s) const {
    switch (s) {
        case SelectionState::Normal: return normalColor;
        case SelectionState::Highlighted: return highlightedColor;
        case SelectionState::Pressed: return pressedColor;
        case SelectionState::Disabled: return disabledColor;
    }
    return normalColor;
}

Selectable::Selectable(const Selectable& other) = default;
Selectable::~Selectable() = default;

void Selectable::setInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value && selected_.value) {
        // Clears the selection only while it is still this object, so another control's selection
        // is left alone.
        if (EventSystem* es = EventSystem::existing(); es && es->currentSelected() == sceneObject()) {
            es->setSelected(nullptr);
        }
    }
    if (isActiveAndEnabled()) evaluateAndTransition();
}

bool Selectable::isInteractable() const {
    SceneObject* o = sceneObject();
    if (!interactable_ || !o) return false;
    // Adding 1 keeps a real key from being 0, which onEnable and onParentChanged store to force a
    // new lookup. Otherwise the answer holds until the generation changes.
    const std::uint64_t key = GroupFader::generation() + 1;
    if (faderKey_.value != key) {
        fadersInteractable_ = GroupFader::isInteractable(*o);
        faderKey_ = key;
    }
    return fadersInteractable_.value;
}

void Selectable::setTransition(SelectableTransition t) {
    if (transition_ == t) return;
    transition_ = t;
    // Forced, because the state is the same while its look may have changed.
    if (isActiveAndEnabled()) evaluateAndTransition(true);
}

void Selectable::setColors(const ColorBlock& colors) {
    colors_ = colors;
    if (isActiveAndEnabled()) evaluateAndTransition(true);
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    SceneObject* o = sceneObject();
    if (!o) return nullptr;
    // The object's own graphic is looked up again only after its component version changes;
    // finding none is remembered too.
    const std::uint64_t key = o->componentsVersion() + 1;
    if (graphicKey_.value != key) {
        ownGraphic_ = o->getComponent<Graphic>();
        graphicKey_ = key;
    }
    return ownGraphic_.value;
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    if (targetGraphic_.get() == graphic) return;
    targetGraphic_ = graphic;
    if (isActiveAndEnabled()) evaluateAndTransition(true);
}

// The order decides: a control pressed and then left by the pointer stays Pressed until release,
// and one that is not interactable shows Disabled even while held.
SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_.value) return SelectionState::Pressed;
    if (pointerInside_.value) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::onPointerDown(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    if (isInteractable()) {
        if (EventSystem* es = EventSystem::current()) es->setSelected(sceneObject());
    }
    // Set even when not interactable, so a control that becomes interactable while held shows
    // Pressed.
    pointerDown_ = true;
    evaluateAndTransition();
}

void Selectable::onPointerUp(PointerEvent& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    evaluateAndTransition();
}

void Selectable::onPointerEnter(PointerEvent&) {
    pointerInside_ = true;
    evaluateAndTransition();
}

void Selectable::onPointerExit(PointerEvent&) {
    pointerInside_ = false;
    evaluateAndTransition();
}

void Selectable::onSelect(PointerEvent&) { selected_ = true; }

void Selectable::onDeselect(PointerEvent&) { selected_ = false; }

void Selectable::onEnable() {
    faderKey_ = 0;  // the hierarchy may have changed while it was off
    EventSystem* es = EventSystem::current();  // a control is useless without one
    // The object may already be selected, so the flag is read from the event system.
    selected_ = es && es->currentSelected() == sceneObject();
    pointerDown_ = false;
    if (UiService* s = UiService::current()) s->addFaderWatcher(*this, *this);
    evaluateAndTransition(true);
}

void Selectable::onDisable() {
    if (UiService* s = UiService::existing()) s->removeFaderWatcher(*this);
    pointerInside_ = false;
    pointerDown_ = false;
    selected_ = false;
    // Back to the untinted colour, as a control that is not shown has no state.
    Graphic* g = targetGraphic();
    // Restores only the graphic that was tinted, and only while it still has the colour written
    // here; a colour set by other code since then stays.
    if (g && hasBase_.value && tintedGraphic_.value == g->id() && g->color() == appliedColor_.value) {
        g->setColor(baseColor_.value);
    }
    hasBase_ = false;
    // 0 means that no state is shown, so the next evaluation is bound to act.
    shownState_ = 0;
}

void Selectable::onParentChanged() {
    // The cached answer belongs to the old ancestors.
    faderKey_ = 0;
    if (!isActiveAndEnabled()) return;
    if (UiService* s = UiService::current()) s->queueWake(*this, *this);
}

void Selectable::onUiWake() {
    Graphic* g = targetGraphic();
    // A graphic not tinted yet needs the colour even when the state is unchanged.
    const bool newTarget = g && !(tintedGraphic_.value == g->id());
    evaluateAndTransition(newTarget);
}

void Selectable::evaluateAndTransition(bool force) {
    const SelectionState state = currentSelectionState();
    const int shown = int(state) + 1;
    if (!force && shown == shownState_.value) return;
    shownState_ = shown;
    doStateTransition(state);
}

void Selectable::doStateTransition(SelectionState state) {
    if (transition_ != SelectableTransition::ColorTint) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    // A base colour belongs to one graphic, so a new target starts afresh.
    if (!(tintedGraphic_.value == g->id())) {
        tintedGraphic_ = g->id();
        hasBase_ = false;
    }
    // A colour other than the last one written came from elsewhere and becomes the new base.
    // Otherwise the base is kept, so tints do not pile up: base 0.8 with tint 0.5 shows 0.4, and a
    // later tint of 1 gives 0.8 again.
    if (!hasBase_.value || g->color() != appliedColor_.value) {
        baseColor_ = g->color();
        hasBase_ = true;
    }
    const Color tint = colors_.colorFor(state) * colors_.colorMultiplier;
    const Color c = baseColor_.value * tint;
    // Must be exactly the colour that is set, since the next transition and onDisable compare
    // against it.
    appliedColor_ = c;
    g->setColor(c);
}

}  // namespace quarn::rt
