#pragma once
// The layout rectangle of a UI scene object. Its rect is computed from the parent's UiRect: the anchors pick
// fractions of the parent's rect, the size delta is added to the anchored span, and the pivot sits at
// lerp(anchorMin, anchorMax, pivot) of the parent's rect plus the anchored position.
//
// The scene object's local position is the source of truth for where the pivot is: the UiRect writes
// localPosition.xy = anchor reference point + anchoredPosition (z is kept), and a local position set directly on
// the scene object shows up as a changed anchored position. Reading any layout value brings this rect (and its
// ancestors) up to date at once; children that nobody asks about follow in the frame's layout phase.
//
// A UiRect added to an object leaves the object where it is (its anchored position is derived from the local
// position). When the object is re-parented, a kept world placement (the local position changed) is kept, and a
// kept local placement keeps the anchored position instead, so the object follows the new parent's anchors.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class UiRect final : public Component {
    QUARN_OBJECT(UiRect, Component)
public:
    UiRect() = default;
    UiRect(const UiRect& other) = default;
    ~UiRect() override;

    // The UiRect of `object`, added when it has none.
    static UiRect& of(SceneObject& object);

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 value);
    const Vector2& sizeDelta() const noexcept { return sizeDelta_; }
    void setSizeDelta(Vector2 value);
    const Vector2& anchorMin() const noexcept { return anchorMin_; }
    void setAnchorMin(Vector2 value);
    const Vector2& anchorMax() const noexcept { return anchorMax_; }
    void setAnchorMax(Vector2 value);
    // Moving the pivot keeps the anchored position, so the rect moves around the pivot.
    const Vector2& pivot() const noexcept { return pivot_; }
    void setPivot(Vector2 value);

    // x, y, width, height in local units, relative to the pivot (x = -pivot.x * width).
    Rect rect() const;

    // Lower-left and upper-right corners relative to the anchor corners.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 value);

    // Makes the rect `size` units long on `axis` with the anchors left as they are.
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors the rect to one edge of the parent, `inset` units in from it, `size` units long.
    void setInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // Corners in this object's local space / in world space: bottom-left, top-left, top-right, bottom-right.
    void getLocalCorners(Vector3 out[4]) const;
    void getWorldCorners(Vector3 out[4]) const;
    Vector3 localToWorld(Vector2 local) const;
    Vector2 worldToLocal(const Vector3& world) const;

    // The parent scene object's UiRect, or null when the parent has none (then the parent rect counts as empty).
    UiRect* parentRect() const;
    // Increments whenever rect() changes (size or pivot); children compare it to know they must follow.
    std::uint64_t rectVersion() const;
    // Brings this rect and its scene object's local position up to date with the parent's rect now.
    void forceUpdate() const { update(); }

    void onEnable() override;
    void onDisable() override;
    void onParentChanged() override;
    void onDestroy() override;

private:
    friend class UiService;
    friend class Canvas;

    // Brings this rect up to date. Inline for the hottest members: when nothing that lays rects out changed since
    // the last check, only a direct move of the object can have happened, and it moves the anchored position.
    void update() const {
        const SceneObject* o = sceneObject();
        if (!o) return;
        if (clean_.value && checkedEpoch_.value == layoutEpoch_) {
            const Vector3& lp = o->localPosition();
            if (lp.x != lastLocal_.x || lp.y != lastLocal_.y) {
                anchoredPosition_ = Vector2(lp.x, lp.y) - lastRef_;
                lastLocal_ = Vector2(lp.x, lp.y);
            }
            return;
        }
        relayout(*sceneObject());
    }
    // update() past its quick check: the parent brought up to date first, then this rect's pass. (This and the
    // other rare paths are kept out of line, so that the setters' common paths stay short.)
    [[gnu::noinline]] void relayout(SceneObject& o) const;
    // The parent rect brought up to date (or the driving canvas refreshed when there is none), and its version.
    UiRect* currentParent(std::uint64_t& version) const;
    // The pass of update() once the parent is current: follows a direct move, recomputes rect and position.
    void layout(SceneObject& o, UiRect* p, std::uint64_t pv) const;
    // The last step of a pass: the new rect, its version and listeners if it changed, the pass marked done.
    void replaceRect(const Rect& r) const;
    // Own values changed: recompute now and, if the rect changed, let children follow in the layout phase.
    [[gnu::noinline]] void ownValuesChanged();
    [[gnu::noinline]] void resizeInChain();
    void rectChanged() const;
    // Which kinds of the components told about a size change are there at all: graphics and layout controllers
    // on this rect's object, layout groups on its parent. Looked up again only after components were added or
    // removed or an object changed parent somewhere, so a resize with nobody to tell walks no component lists.
    enum SizeListenerBits : std::uint8_t { kGraphicListeners = 1, kControllerListeners = 2, kParentGroupListeners = 4 };
    std::uint8_t sizeListeners(const SceneObject& o) const;
    [[gnu::noinline]] std::uint8_t findSizeListeners(const SceneObject& o) const;
    [[gnu::noinline]] void notifySizeListeners(SceneObject& o) const;
    [[gnu::noinline]] void queueForLayout() const;
    // Something changed that can move or resize rects other than the one that changed.
    static void layoutChangedSomewhere() noexcept { ++layoutEpoch_; }

    // Bumped by every change that can alter some rect: a rect whose check saw the current value (and is clean)
    // knows its whole ancestor chain is current and skips walking it.
    static inline std::uint64_t layoutEpoch_ = 1;

    // Authoring state (copied with templates).
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{};
    // Where this rect last put the pivot (lastRef_ + anchoredPosition_ == lastLocal_ when in sync).
    mutable Vector2 lastRef_{};
    mutable Vector2 lastLocal_{};
    mutable bool firstSync_ = true;
    mutable Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};

    // Live-instance caches.
    mutable Transient<Ref<UiRect>> parentCache_;
    mutable Transient<bool> parentCacheValid_;
    mutable Transient<bool> clean_;
    mutable Transient<bool> reparented_;
    mutable Transient<ObjectId> seenParent_;
    mutable Transient<std::uint64_t> seenParentVersion_;
    mutable Transient<std::uint64_t> checkedEpoch_;
    mutable std::uint64_t version_ = 1;
    mutable Transient<std::uint64_t> propagatedVersion_;
    mutable Transient<bool> queued_;
    mutable Transient<std::uint8_t> listeners_;
    mutable Transient<bool> inPlace_;
    mutable Transient<bool> sameRef_;  // the last pass's anchor reference point compared equal to itself
    // A root canvas that sizes and places this rect; asked to refresh before the rect is read.
    mutable Transient<ObjectId> drivingCanvas_;
    // sizeListeners() as last looked up, and the components epoch it was found at (0: not looked up).
    mutable Transient<std::uint64_t> listenersEpoch_;
    // The layout epoch up to which a new size delta may be applied in place (see setSizeDelta), and what that
    // needs from the last pass: the anchored span of the parent's size, and whether the rect qualified.
    mutable Transient<std::uint64_t> inPlaceEpoch_;
    mutable Transient<Vector2> span_;
};

}  // namespace quarn::rt
