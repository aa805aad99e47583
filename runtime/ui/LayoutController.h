#pragma once
// Base of the components that size or place rects from layout rules: the layout groups (children of their
// object) and the content-size fitter (their own object). Nothing runs every frame: a change that can alter a
// layout marks the controllers it concerns, and the UI service lays the marked ones out in the layout phase,
// parents before children.
//
// What marks a layout: a controller's own settings, its rect's size, a participating child switched on or off,
// added, removed or resized, a child's layout element or text changed. A mark on an object that is a layout
// child of a group travels up to that group (its preferred size may have changed) and on up through groups.

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"

namespace quarn::rt {

class SceneObject;

class LayoutController : public Component {
    QUARN_OBJECT(LayoutController, Component)
public:

    // Lays out now (the UI service calls this for marked controllers; tests and scripts may too).
    void layoutNow();
    // Marks this controller for the next layout phase.
    void markForLayout();

    // Within one object, lower orders are laid out first (a fitter sizes its rect before a group fills it).
    virtual int layoutOrder() const { return 1; }

    // The controllers of `object` and of the groups it is a layout child of, up the tree.
    static void markLayout(SceneObject& object);
    // A child joined, left or changed under `parent`: the groups from `parent` up are marked.
    static void markParentLayout(SceneObject* parent);
    // Something about the rect of `object` changed size: its own controllers and, unless a group above is
    // placing it right now, the groups it is a child of.
    static void rectSizeChanged(SceneObject& object);

    void onEnable() override;
    void onDisable() override;

    bool applying() const noexcept { return applying_.value; }

protected:
    // Only the concrete kinds are made.
    LayoutController() = default;
    LayoutController(const LayoutController& other) = default;

    virtual void applyLayout() {}

private:
    friend class UiService;
    static void markControllers(SceneObject& object, bool skipApplying);

    Transient<bool> queued_;
    Transient<bool> applying_;
};

}  // namespace quarn::rt
