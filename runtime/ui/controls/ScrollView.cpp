/*
 * Turns pointer drags, wheel steps and leftover speed into changes of a content rect's anchored
 * position. The work rests on two cached boxes, view and content in the view rect's local space,
 * which are refreshed before calculateOffset is asked how far a move would leave the bounds.
 * Pointer handlers move the content or set state; the late update then applies spring-back or
 * inertia, measures drag speed against the last recorded position and raises the change event.
 * Drags and flings can pass to an enclosing instance, which carries on with its own state.
 */
#include "runtime/ui/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/MathUtil.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectUtility.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"
#include "runtime/ui/events/UiRaycaster.h"

namespace quarn::rt {

namespace {

// Moves `current` towards `target` like a critically damped spring that would take about `smoothTime` to get
// there, frame-rate independent for the step `dt`; `velocity` carries the spring's speed between frames.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the caller passes zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Close to exp(-x) and below 1 for a positive x, so a long frame cannot make the spring blow
    // up. With smoothTime 0.1 and dt 0.02, x is 0.4 and decay about 0.670; from rest, a distance
    // of 100 shrinks to about 93.8.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (output > target)) {
        // Coming from below, this is reached once the output is above the target; coming from
        // above, once it is at or below it. The speed is dropped too, or the next frame would
        // carry on past the target.
        output = target;
        velocity = 0.0f;
    }
    return output;
}

bool leftButton(const PointerEvent& e) { return e.button == PointerButton::Left; }

}  // namespace

ScrollView::ScrollView(const ScrollView& other) = default;
ScrollView::~ScrollView() = default;

UiRect* ScrollView::content() const { return content_.get(); }
void ScrollView::setContent(UiRect* content) { content_ = content; }
UiRect* ScrollView::viewport() const { return viewport_.get(); }
void ScrollView::setViewport(UiRect* viewport) { viewport_ = viewport; }

UiRect* ScrollView::viewRect() const {
    if (UiRect* v = viewport_.get()) return v;
    SceneObject* o = sceneObject();
    return o ? o->getComponent<UiRect>() : nullptr;
}

bool ScrollView::isActive() const { return isActiveAndEnabled() && content_.get() != nullptr; }

// The result grows ever more slowly and stays shorter than the view. An overstretch of 100 in a
// view of 400 gives (1 - 1/1.1375) × 400, about 48.4.
float ScrollView::rubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

Camera* ScrollView::eventCamera() const {
    SceneObject* o = sceneObject();
    Canvas* canvas = o ? Canvas::findFor(*o) : nullptr;
    return canvas ? UiRaycaster::eventCameraFor(*canvas) : nullptr;
}

// The content's parent does not move with the content, so a pointer position mapped at the start
// of a drag stays comparable with later ones, and their difference can be added to the anchored
// position.
UiRect* ScrollView::dragSpace() const {
    UiRect* c = content_.get();
    if (UiRect* p = c ? c->parentRect() : nullptr) return p;
    return viewRect();
}

// --- bounds ----------------------------------------------------------------------------------------------------

void ScrollView::computeBounds(Box& view, Box& content) const {
    UiRect* v = viewRect();
    // Both boxes are cleared before the early returns: without a view both stay empty, without
    // content only the second does.
    view = Box{};
    content = Box{};
    if (!v) return;
    const Rect vr = v->rect();
    view = Box{vr.min(), vr.max()};
    UiRect* c = content_.get();
    if (!c) return;

    Vector3 corners[4];
    c->getWorldCorners(corners);
    // The corners go through world space into the view's space, so the content's own scale and
    // rotation count; the box is the upright one around the result.
    const SceneObject& space = *v->sceneObject();
    Vector2 lo(3.4e38f, 3.4e38f), hi(-3.4e38f, -3.4e38f);
    for (const Vector3& w : corners) {
        const Vector2 p = space.inverseTransformPoint(w).toVector2();
        lo = Vector2::min(lo, p);
        hi = Vector2::max(hi, p);
    }
    // Content smaller than the view counts as the view's size, grown away from its pivot.
    Vector2 size = hi - lo;
    Vector2 center = (lo + hi) * 0.5f;
    const Vector2 pivot = c->pivot();
    const Vector2 excess = view.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0.0f) {
            // Moving the centre by the pivot's share keeps the pivot's side in place. A content
            // 100 high with pivot y 1 in a view 400 high has an excess of 300: the centre drops by
            // 150, the height becomes 400, and the top edge stays where it was.
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view.size()[axis];
        }
    }
    content = Box{center - size * 0.5f, center + size * 0.5f};
}

// calculateOffset and canMove read these cached boxes and do not refresh them, so this must run
// first whenever the content or the view may have moved.
void ScrollView::updateBounds() { computeBounds(viewBounds_.value, contentBounds_.value); }

Rect ScrollView::viewBounds() const {
    const Box& b = viewBounds_.value;
    return Rect::minMaxRect(b.min.x, b.min.y, b.max.x, b.max.y);
}

Rect ScrollView::contentBounds() const {
    const Box& b = contentBounds_.value;
    return Rect::minMaxRect(b.min.x, b.min.y, b.max.x, b.max.y);
}

// Returns a correction to add to the move, zero on an axis that is within bounds or does not
// scroll. With a view from 0 to 400 and content from 0 to 1000, a delta of 50 on x puts the
// content's left edge at 50, so offset.x is -50. The 0.001 margin keeps rounding errors from
// counting as out of bounds.
Vector2 ScrollView::calculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == ScrollMovementType::Unrestricted) return offset;
    const Box& view = viewBounds_.value;
    Vector2 min = contentBounds_.value.min + delta;
    Vector2 max = contentBounds_.value.max + delta;
    if (horizontal_) {
        const float minOffset = view.min.x - min.x;
        const float maxOffset = view.max.x - max.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (vertical_) {
        // The top edge wins over the bottom one, so a short list rests at the top.
        const float minOffset = view.min.y - min.y;
        const float maxOffset = view.max.y - max.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// Applies no bounds itself; callers add calculateOffset beforehand where the content must stay
// inside.
void ScrollView::setContentAnchoredPosition(Vector2 position) {
    UiRect* c = content_.get();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (position == current) return;
    c->setAnchoredPosition(position);
    // The cached boxes follow at once, so a later calculateOffset in the same frame starts from
    // the new place.
    updateBounds();
}

// --- normalised position ---------------------------------------------------------------------------------------

float ScrollView::normalizedOn(int axis) const {
    // Measured into locals, so reading the position leaves the cached bounds alone. A view from 0
    // to 400 over content from -150 to 850 gives 150 / 600 = 0.25.
    Box view, content;
    computeBounds(view, content);
    const float cs = content.size()[axis], vs = view.size()[axis];
    // Content that fits leaves nothing to divide by, so the answer is one end or the other.
    if (cs <= vs || approximately(cs, vs)) return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    return (view.min[axis] - content.min[axis]) / (cs - vs);
}

void ScrollView::setNormalizedOn(int axis, float value) {
    UiRect* c = content_.get();
    if (!c) return;
    updateBounds();
    const Box& view = viewBounds_.value;
    const Box& content = contentBounds_.value;
    const float hidden = content.size()[axis] - view.size()[axis];
    // The reverse of normalizedOn. For value 0.5 with 600 units hidden and the view starting at 0,
    // the content's near edge must lie at -300. The value is not clamped, so one outside 0 to 1
    // places the content past its bounds.
    const float contentMin = view.min[axis] - value * hidden;
    Vector2 anchored = c->anchoredPosition();
    const float target = anchored[axis] + contentMin - content.min[axis];
    if (std::fabs(anchored[axis] - target) > 0.01f) {
        anchored[axis] = target;
        c->setAnchoredPosition(anchored);
        // Otherwise inertia would carry the content away from the place just set. A difference of
        // 0.01 or less counts as already there and leaves the speed alone.
        velocity_.value[axis] = 0.0f;
        updateBounds();
    }
}

Vector2 ScrollView::normalizedPosition() const { return {normalizedOn(0), normalizedOn(1)}; }
void ScrollView::setNormalizedPosition(Vector2 value) {
    setNormalizedOn(0, value.x);
    setNormalizedOn(1, value.y);
}
float ScrollView::horizontalNormalizedPosition() const { return normalizedOn(0); }
void ScrollView::setHorizontalNormalizedPosition(float value) { setNormalizedOn(0, value); }
float ScrollView::verticalNormalizedPosition() const { return normalizedOn(1); }
void ScrollView::setVerticalNormalizedPosition(float value) { setNormalizedOn(1, value); }

// --- handlers --------------------------------------------------------------------------------------------------

void ScrollView::onInitializePotentialDrag(PointerEvent& e) {
    if (!leftButton(e)) return;
    // Content that is still coasting is caught here, even if no drag follows.
    velocity_ = Vector2::zero();
}

ScrollView* ScrollView::enclosingScrollView() const {
    // The walk starts at the parent, so a view never finds itself, and it passes over inactive
    // ones to look further up.
    for (SceneObject* o = sceneObject() ? sceneObject()->parent() : nullptr; o; o = o->parent()) {
        for (int i = 0, n = o->componentCount(); i < n; ++i) {
            auto* s = objectCast<ScrollView>(o->componentAt(i));
            if (s && s->isActive()) return s;
        }
    }
    return nullptr;
}

// Judges by the edges alone, whatever the movement type. Callers run updateBounds on the same view
// first.
bool ScrollView::canMove(int axis, float sign) const {
    const Box& view = viewBounds_.value;
    const Box& content = contentBounds_.value;
    // Moving the content up (right) needs content below (left of) the view, and the other way round.
    if (sign > 0.0f) return content.min[axis] < view.min[axis] - 0.001f;
    if (sign < 0.0f) return content.max[axis] > view.max[axis] + 0.001f;
    return false;
}

bool ScrollView::handOverDrag(PointerEvent& e) {
    SceneObject* self = sceneObject();
    // Only the view the event names as its drag target may pass the drag on.
    if (!self || e.pointerDrag.get() != self) return false;
    const Vector2 d = e.position - e.pressPosition;
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (ax == ay) return false;  // exactly 45 degrees: the innermost view keeps it
    // A movement of (3, -12) since the press is vertical with sign -1, so a view that only scrolls
    // horizontally looks for a taker above it.
    const int axis = ax > ay ? 0 : 1;
    const float sign = d[axis] > 0.0f ? 1.0f : -1.0f;
    ScrollView* firstScrolling = nullptr;
    ScrollView* taker = nullptr;
    for (ScrollView* s = this; s; s = s->enclosingScrollView()) {
        if (!s->scrollsAxis(axis)) continue;
        if (!firstScrolling) firstScrolling = s;
        // An enclosing view's boxes may date from its last late update, and canMove relies on
        // them.
        s->updateBounds();
        if (s->canMove(axis, sign)) {
            taker = s;
            break;
        }
    }
    if (!taker) taker = firstScrolling;
    if (!taker || taker == this) return false;
    EventSystem::handOverDrag(e, *taker->sceneObject());
    return true;
}

bool ScrollView::handOverFling(int axis, float velocity) {
    const float sign = velocity > 0.0f ? 1.0f : -1.0f;
    for (ScrollView* s = enclosingScrollView(); s; s = s->enclosingScrollView()) {
        // A view being dragged is held by the pointer, and one without inertia would not coast on
        // the speed it is given.
        if (!s->scrollsAxis(axis) || s->dragging() || !s->inertia()) continue;
        s->updateBounds();
        if (!s->canMove(axis, sign)) continue;
        // Only the given axis is replaced; the taker keeps its speed on the other one.
        Vector2 v = s->velocity();
        v[axis] = velocity;
        s->setVelocity(v);
        return true;
    }
    return false;
}

void ScrollView::shiftContent(Vector2 delta) {
    UiRect* c = content_.get();
    if (!c || delta == Vector2::zero()) return;
    c->setAnchoredPosition(c->anchoredPosition() + delta);
    // onDrag works from the start position and the late update measures speed from the previous
    // one, so both move along. After a shift of 40 in mid-drag, a pointer offset of 10 leads to
    // start + 50 and adds a speed of only 10 per frame. The changed bounds can still raise
    // onValueChanged.
    contentStartPosition_.value += delta;
    prevPosition_.value += delta;
    updateBounds();
}

void ScrollView::onBeginDrag(PointerEvent& e) {
    if (!leftButton(e) || !isActive()) return;
    // A drag passed on leaves dragging_ unset here, so onDrag does nothing on this view.
    if (handOverDrag(e)) return;
    updateBounds();
    Vector2 local;
    if (UiRect* space = dragSpace()) {
        RectUtility::screenPointToLocalPointInRectangle(*space, e.position, eventCamera(), local);
    }
    pointerStartLocalCursor_ = local;
    // Taken together with the pointer's start point; onDrag needs both from the same moment.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollView::onEndDrag(PointerEvent& e) {
    if (!leftButton(e)) return;
    dragging_ = false;
}

void ScrollView::onDrag(PointerEvent& e) {
    if (!dragging_.value || !leftButton(e) || !isActive()) return;
    UiRect* space = dragSpace();
    Vector2 local;
    if (!space || !RectUtility::screenPointToLocalPointInRectangle(*space, e.position, eventCamera(), local)) return;
    updateBounds();
    UiRect& c = *content_;
    // Worked out from the start of the drag and not from the last event, so the rubber band is not
    // applied on top of itself.
    Vector2 position = contentStartPosition_.value + (local - pointerStartLocalCursor_.value);
    const Vector2 offset = calculateOffset(position - c.anchoredPosition());
    // First back to the edge, then Elastic gives part of the overstretch back. Dragged 100 past
    // the left edge of a view 400 wide, offset.x is -100 and the content ends about 48.4 past the
    // edge.
    position += offset;
    if (movementType_ == ScrollMovementType::Elastic) {
        const Vector2 viewSize = viewBounds_.value.size();
        if (offset.x != 0.0f) position.x -= rubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f) position.y -= rubberDelta(offset.y, viewSize.y);
    }
    setContentAnchoredPosition(position);
}

void ScrollView::onScroll(PointerEvent& e) {
    if (!isActive()) return;
    updateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y;  // the wheel turned up moves the view up, which moves the content down
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        // A view with one axis takes whichever wheel axis is stronger, so an ordinary vertical
        // wheel also moves a horizontal list.
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (e.isScrolling()) scrolling_ = true;
    UiRect& c = *content_;
    Vector2 position = c.anchoredPosition() + delta * scrollSensitivity_;
    // Elastic may leave the bounds here; the late update springs it back.
    if (movementType_ == ScrollMovementType::Clamped) position += calculateOffset(position - c.anchoredPosition());
    setContentAnchoredPosition(position);
    updateBounds();
}

// --- lifecycle -------------------------------------------------------------------------------------------------

void ScrollView::onEnable() {
    EventSystem::current();  // nothing scrolls without one
    updateBounds();
    // The present state counts as already reported, so enabling alone raises no change event.
    updatePrevData();
}

void ScrollView::onDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = Vector2::zero();
}

// This snapshot serves both to detect changes and as the base for drag speed.
void ScrollView::updatePrevData() {
    UiRect* c = content_.get();
    prevPosition_ = c ? c->anchoredPosition() : Vector2::zero();
    prevViewBounds_ = viewBounds_.value;
    prevContentBounds_ = contentBounds_.value;
}

void ScrollView::onLateUpdate() {
    UiRect* c = content_.get();
    if (!c) return;
    updateBounds();
    // Unscaled time keeps scrolling alive when game time is slowed or paused.
    const float dt = float(Engine::current().clocks().unscaledDeltaTime());
    Vector2 offset = calculateOffset(Vector2::zero());
    // The drag speed below divides by dt; change detection still runs for a zero step.
    if (dt > 0.0f) {
        Vector2& velocity = velocity_.value;
        if (!dragging_.value && (offset != Vector2::zero() || velocity != Vector2::zero())) {
            const Vector2 current = c->anchoredPosition();
            Vector2 position = current;
            for (int axis = 0; axis < 2; ++axis) {
                if (movementType_ == ScrollMovementType::Elastic && offset[axis] != 0.0f) {
                    // Spring back into the bounds.
                    float speed = velocity[axis];
                    const float smoothTime = scrolling_.value ? elasticity_ * 3.0f : elasticity_;
                    position[axis] = smoothDamp(current[axis], current[axis] + offset[axis], speed, smoothTime, dt);
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    velocity[axis] = speed;
                } else if (inertia_) {
                    // Raising to dt makes the slowdown independent of frame rate: with 0.135, a
                    // speed of 1000 falls to about 367 in half a second, however many frames that
                    // takes.
                    velocity[axis] *= std::pow(decelerationRate_, dt);
                    if (std::fabs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                    position[axis] += velocity[axis] * dt;
                } else {
                    velocity[axis] = 0.0f;
                }
            }
            if (inertia_ && movementType_ != ScrollMovementType::Unrestricted) {
                // A fling that runs into the edge goes on in an enclosing view that can still move that way.
                const Vector2 fix = calculateOffset(position - current);
                for (int axis = 0; axis < 2; ++axis) {
                    // Only content that crosses its edge in this very frame passes its speed on;
                    // an axis that was already outside is left to spring back.
                    if (fix[axis] == 0.0f || offset[axis] != 0.0f || velocity[axis] == 0.0f) continue;
                    if (handOverFling(axis, velocity[axis])) {
                        // Once a taker is found the content stops at the edge. Without one,
                        // Elastic runs past it and Clamped is corrected below.
                        position[axis] += fix[axis];
                        velocity[axis] = 0.0f;
                    }
                }
            }
            if (movementType_ == ScrollMovementType::Clamped) {
                // Worked out again, since a hand-over may already have put the position back.
                const Vector2 fix = calculateOffset(position - current);
                position += fix;
                // The edge stopped the content: it has no speed left on that axis.
                for (int axis = 0; axis < 2; ++axis) {
                    if (fix[axis] != 0.0f) velocity[axis] = 0.0f;
                }
            }
            setContentAnchoredPosition(position);
        }
        if (dragging_.value && inertia_) {
            const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_.value) / dt;
            // Blending evens out jittery frames: moving 10 units in 0.02 seconds is 500 per
            // second, and a fifth of that is taken in. Holding still before letting go lets the
            // speed fade.
            velocity = Vector2::lerp(velocity, newVelocity, dt * 10.0f);
        }
    }
    if (!(viewBounds_.value == prevViewBounds_.value) || !(contentBounds_.value == prevContentBounds_.value) ||
        c->anchoredPosition() != prevPosition_.value) {
        // Listeners run before the snapshot, so a move they make through
        // setContentAnchoredPosition is recorded with it and raises no second event.
        onValueChanged_.invoke(normalizedPosition());
        updatePrevData();
    }
    // The slower spring after a wheel step lasts for one late update.
    scrolling_ = false;
}

}  // namespace quarn::rt
