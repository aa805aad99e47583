#pragma once
// Base of the UI controls that react to the pointer: an interactable flag (combined with the interactable flag
// of the group faders above), hover and pressed state, and the colour tint that shows the state on a target
// graphic (the Graphic on the same object unless one is set).
//
// States, first match wins: Disabled (not interactable), Pressed (a press that went down on the control is
// held, wherever the pointer is now), Highlighted (the pointer is over it), Normal. The tint is the state's
// colour × colorMultiplier, applied at once to the target graphic's colour over the colour the graphic had
// when the control took it (a colour set on the graphic by someone else later becomes that base colour).
// Pointer handlers only move the state; they do not look at interactable, so the state is right again the
// moment the control becomes interactable. A press selects the control in the event system when it is
// interactable. Nothing runs per frame: the handlers, the setters and enabling show the state at once, and the
// UI service wakes the control in the layout phase when a fader's verdict, its place in the tree or the graphic
// on its object may have changed (see UiWakeable).
//
// Extending: the handlers are virtual. A derived control overrides the ones it needs, calls the base version
// first (Selectable::onPointerDown(e), Button::onPointerClick(e), ...) and then does its own work; a derived
// control that must not react in some case (a drag in progress) simply does not call the base.
//
// Subclasses that override a lifecycle hook call the base version.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Color.h"
#include "runtime/ui/UiWakeable.h"
#include "runtime/ui/events/SelectionHandlers.h"

namespace quarn::rt {

class Graphic;
class PointerEvent;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
enum class SelectableTransition { None = 0, ColorTint = 1 };

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;

    const Color& colorFor(SelectionState s) const;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public UiWakeable {
    QUARN_OBJECT(Selectable, Component)
public:
    Selectable() = default;
    Selectable(const Selectable& other);
    ~Selectable() override;

    // The control's own flag.
    bool interactable() const noexcept { return interactable_; }
    void setInteractable(bool value);
    // The flag and every group fader above allow interaction (and the control is active and enabled).
    bool isInteractable() const;

    SelectableTransition transition() const noexcept { return transition_; }
    void setTransition(SelectableTransition t);
    const ColorBlock& colors() const noexcept { return colors_; }
    void setColors(const ColorBlock& colors);
    // The graphic that shows the tint: the one set here, else the Graphic on the same object.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const;
    bool isPointerInside() const noexcept { return pointerInside_.value; }
    bool isPointerDown() const noexcept { return pointerDown_.value; }
    bool hasSelection() const noexcept { return selected_.value; }

    // --- handlers (left button and touches only; see the class comment for extending them)
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerEnter(PointerEvent& e) override;
    void onPointerExit(PointerEvent& e) override;
    void onSelect(PointerEvent& e) override;
    void onDeselect(PointerEvent& e) override;

    void onEnable() override;
    void onDisable() override;
    void onParentChanged() override;
    // Shows the state again if the faders' verdict or the target graphic changed.
    void onUiWake() override;

protected:
    // Shows `state` on the target graphic (instant tint). Derived controls may show it differently.
    virtual void doStateTransition(SelectionState state);
    // Re-evaluates the state and shows it if it changed (or if `force`).
    void evaluateAndTransition(bool force = false);

private:
    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;

    Transient<bool> pointerInside_;
    Transient<bool> pointerDown_;
    Transient<bool> selected_;
    Transient<int> shownState_;  // SelectionState + 1; 0 = nothing shown yet
    Transient<bool> hasBase_;
    Transient<Color> baseColor_;
    Transient<Color> appliedColor_;
    Transient<ObjectId> tintedGraphic_;
    // Caches of what the state reads every frame; a key of 0 is no value. The faders' verdict, keyed by
    // GroupFader::generation() + 1 and dropped on enable and on a change of parent anywhere above.
    mutable Transient<std::uint64_t> faderKey_;
    mutable Transient<bool> fadersInteractable_;
    // The object's own Graphic, keyed by its componentsVersion() + 1.
    mutable Transient<std::uint64_t> graphicKey_;
    mutable Transient<Graphic*> ownGraphic_;
};

}  // namespace quarn::rt
