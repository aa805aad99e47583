#pragma once
// Drag-scrolling of a content rect inside a viewport, with inertia and elastic or clamped bounds.
//
// Geometry: bounds are worked out in the view rect's local units (the viewport, or the scroll view's own rect
// when no viewport is set): the view bounds are its rect, the content bounds the box around the content's
// corners; content smaller than the view is padded to the view's size around its pivot, so it rests at the
// side its pivot is on.
//
// Dragging (left button or touch): the content follows the pointer, which is mapped into the content's parent
// space, from where it was when the drag began. Past the bounds, Elastic resists with a rubber band (an
// overstretch s shows as (1 − 1/(|s| × 0.55 / viewSize + 1)) × viewSize × sign(s)), Clamped stops at the edge,
// Unrestricted follows freely. Each frame of a drag the velocity moves towards the frame's movement / unscaled
// frame time by the fraction frameTime × 10 (capped at 1).
//
// Released (in the late-update hook, on unscaled frame time dt): content out of bounds under Elastic springs
// back with a critically damped smooth damp over `elasticity` seconds (three times as long right after a
// wheel scroll); otherwise, with inertia, the velocity decays by decelerationRate^dt each frame, stops below 1
// unit per second on each axis, and moves the content by velocity × dt. Clamped keeps the content within the
// bounds and, where the edge stops it, the velocity on that axis is zeroed. onValueChanged is raised with the
// normalised position after every frame in which the content, its bounds or the view moved.
//
// Nested scroll views (a vertical list inside a horizontal pager, or the reverse): when a drag begins, its
// movement so far (from the press to the point past the drag threshold) decides who takes it. The dominant axis
// is horizontal when |dx| > |dy| and vertical when |dy| > |dx|; at exactly 45 degrees (|dx| = |dy|) the drag
// stays with the innermost view. The innermost view that scrolls the dominant axis and can still move that way
// takes the drag; when none can move, the innermost that scrolls the axis does (and stretches or stops at its
// edge); when none scrolls it, the view that was pressed keeps it. The others get no drag and stay still.
// A fling (inertia after a release) that reaches the edge of its content passes what is left of its velocity on
// that axis to the nearest enclosing scroll view that scrolls the axis and can move that way, and stops at the
// edge itself; without one it behaves as a lone view does.
//
// Extending: the drag and scroll handlers are virtual. A derived widget (a paged or curved list) overrides them,
// calls the ScrollView version first and then does its own work; it may also extend onLateUpdate (calling the
// base first) and use stopMovement(), setContentAnchoredPosition() and velocity().
//
// Subclasses that override a lifecycle hook call the base version.

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/script/ScriptEvent.h"

namespace quarn::rt {

class UiRect;
class Camera;
class PointerEvent;

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollView : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
    QUARN_OBJECT(ScrollView, Component)
public:
    // Raised with normalizedPosition().
    using ValueChangedEvent = ScriptEvent<Vector2>;

    ScrollView() = default;
    ScrollView(const ScrollView& other);
    ~ScrollView() override;

    UiRect* content() const;
    void setContent(UiRect* content);
    // The viewport set on the scroll view (may be none).
    UiRect* viewport() const;
    void setViewport(UiRect* viewport);
    // The rect the content is seen through: the viewport, or the scroll view's own rect.
    UiRect* viewRect() const;

    bool horizontal() const noexcept { return horizontal_; }
    void setHorizontal(bool value) { horizontal_ = value; }
    bool vertical() const noexcept { return vertical_; }
    void setVertical(bool value) { vertical_ = value; }
    ScrollMovementType movementType() const noexcept { return movementType_; }
    void setMovementType(ScrollMovementType type) { movementType_ = type; }
    // Seconds the spring back takes (Elastic); at least 0.0001 is used.
    float elasticity() const noexcept { return elasticity_; }
    void setElasticity(float seconds) { elasticity_ = seconds; }
    bool inertia() const noexcept { return inertia_; }
    void setInertia(bool value) { inertia_ = value; }
    // Fraction of the velocity left after one second; 0 stops at once, 1 never slows down.
    float decelerationRate() const noexcept { return decelerationRate_; }
    void setDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Content units per wheel step.
    float scrollSensitivity() const noexcept { return scrollSensitivity_; }
    void setScrollSensitivity(float value) { scrollSensitivity_ = value; }

    // Units per second of the content's anchored position.
    Vector2 velocity() const noexcept { return velocity_.value; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    // A drag of this scroll view is under way.
    bool dragging() const noexcept { return dragging_.value; }
    void stopMovement() { velocity_ = Vector2::zero(); }

    // 0 = the content's left (bottom) edge at the view's left (bottom) edge, 1 = right (top) edge at the view's.
    // Content no larger than the view reads 0 or 1 depending on which side it sticks out of.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float value);

    ValueChangedEvent& onValueChanged() noexcept { return onValueChanged_; }
    void setOnValueChanged(const ValueChangedEvent& event) { onValueChanged_ = event; }

    // Moves the content, keeping the axes that do not scroll.
    void setContentAnchoredPosition(Vector2 position);

    // The bounds of the last update, in the view rect's local units.
    Rect viewBounds() const;
    Rect contentBounds() const;

    // --- handlers (left button and touches only)
    void onInitializePotentialDrag(PointerEvent& e) override;
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void onEndDrag(PointerEvent& e) override;
    void onScroll(PointerEvent& e) override;

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

    // The rubber-band length shown for an overstretch past the bounds of a view `viewSize` long.
    static float rubberDelta(float overStretching, float viewSize);

protected:
    // Active, enabled and with content.
    bool isActive() const;
    void updateBounds();
    // How far the content must move to be back within the bounds if it were moved by `delta`.
    Vector2 calculateOffset(Vector2 delta) const;
    // Moves the content by `delta` without it counting as movement: a drag under way carries on from the new
    // place and the velocity is not affected (a list whose rows above the view changed height keeps its rows
    // still on screen this way).
    void shiftContent(Vector2 delta);
    // Scrolls on axis 0 (horizontal) or 1 (vertical).
    bool scrollsAxis(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    // The content can move further along `axis` in the direction of `sign` (+1: right or up) within its bounds
    // as they were last updated.
    bool canMove(int axis, float sign) const;
    // The nearest active scroll view on an ancestor of this one's object.
    ScrollView* enclosingScrollView() const;

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        friend bool operator==(const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; }
    };

    void computeBounds(Box& view, Box& content) const;
    float normalizedOn(int axis) const;
    void setNormalizedOn(int axis, float value);
    void updatePrevData();
    // Hands the drag that begins with `e` to an enclosing scroll view when that one should take it.
    bool handOverDrag(PointerEvent& e);
    // Passes a fling stopped by the edge on `axis` on to an enclosing view that can move on; true when one did.
    bool handOverFling(int axis, float velocity);
    Camera* eventCamera() const;
    UiRect* dragSpace() const;

    Ref<UiRect> content_;
    Ref<UiRect> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    ScrollMovementType movementType_ = ScrollMovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    ValueChangedEvent onValueChanged_;

    Transient<Vector2> velocity_;
    Transient<bool> dragging_;
    Transient<bool> scrolling_;
    Transient<Vector2> pointerStartLocalCursor_;
    Transient<Vector2> contentStartPosition_;
    Transient<Box> viewBounds_;
    Transient<Box> contentBounds_;
    Transient<Vector2> prevPosition_;
    Transient<Box> prevViewBounds_;
    Transient<Box> prevContentBounds_;
};

}  // namespace quarn::rt
