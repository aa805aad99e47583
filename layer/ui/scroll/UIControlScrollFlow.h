#pragma once
// A vertical picker wheel: an endless ring of number items (UIControlScrollFlowItem) that slide along a curve
// when dragged up or down, keep sliding with decaying inertia after the release and then glide until the item
// nearest the middle sits exactly there (onScrollEndEvent). Items that leave the visible range at one end move to
// the other end of the ring, and after all updates of every frame the numbers are rewritten so that they run in
// ring order around the selected one. The wheel's object name picks the digit of Init's number it starts at:
// "select_ones_place", "select_tens_place" or "select_hundreds_place".
//
// Position values v are ints; an item sits at curve(v / 100) × Width; the middle is v = middleV (45). A drag
// delta d moves every item by s(d) = truncate(d.y × 100 / Width).
//
// Per frame, in the update hook, exactly one of: a glide step (truncate(deltaTime × glideSpeed × ±AddValue),
// the last step landing exactly), an inertia step (the last drag delta, decaying by lerp towards zero with the
// inertia time, which grows by the smoothed frame time), the glide that centres the current item once the
// inertia time passes smoothTime (10), or nothing; then, until a drag has begun, a one-time check that puts
// every item back on the curve if the current one is off it. After all updates (late update) the renumbering
// runs; it is skipped in frames where nothing it reads has changed (the items, their v and labels, the current
// item, ItemCount, and any label text or sibling order anywhere), since it would change nothing then.
// The smoothing is per frame. Nothing is allocated per frame.
//
// Items is a list a script may fill or change in place (see ScriptObjectList); it is absent after a script
// assigns nil, and then Init and Destroy fail. Main thread only.

#include <cstdint>
#include <vector>

#include "layer/ui/scroll/ScriptObjectList.h"
#include "layer/ui/scroll/UIControlScrollFlowItem.h"
#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Vector2.h"
#include "runtime/script/ScriptEvent.h"
#include "runtime/tween/KeyframeCurve.h"

namespace quarn::rt {
class SceneObject;
class UiRect;
}  // namespace quarn::rt

namespace quarn {

class UIControlScrollFlow : public rt::Component,
                            public rt::BeginDragHandler,
                            public rt::DragHandler,
                            public rt::EndDragHandler {
    QUARN_OBJECT(UIControlScrollFlow, rt::Component)
public:
    using Item = UIControlScrollFlowItem;

    UIControlScrollFlow() = default;
    // A copy keeps the settings, the curve, the events' listeners (copied) and the items list's entries; the
    // motion state starts afresh.
    UIControlScrollFlow(const UIControlScrollFlow& other);

    // --- set in the scene (scripts may change them)
    rt::ScriptEvent<> scrollEndEvent;       // raised when a glide has ended
    rt::Ref<rt::UiRect> itemParent;         // where Init creates the items
    ScriptObjectList<Item> items;           // the ring, in creation order
    rt::Ref<rt::SceneObject> itemTemplate;  // the item template: a UIControlScrollFlowItem and a text label
    int itemCount = 10;                     // items made by Init, and the numbers 0 .. itemCount − 1
    float width = 500.0f;                   // scale of the curve and divisor of drag pixels
    int startValue = 1;                     // v of the first item at Init
    int addValue = 20;                      // v between neighbours; also the glide speed factor
    int vMin = 10;                          // kept for scripts, not used
    int vMax = 90;                          // kept for scripts, not used
    rt::KeyframeCurve positionCurve;        // v / 100 -> fraction of width
    int glideSpeed = 1;                     // glide speed factor

    // --- state scripts may read and write
    rt::Vector2 startPoint;    // pointer position of the last drag step, advanced by the velocity in inertia
    bool gliding = false;      // a glide runs
    bool canUpDrag = true;     // set by Init, drags and inertia steps; not read
    bool canDownDrag = true;
    int currentNum = 0;        // the digit Init chose from its number
    int minToMiddle = 50;      // running minimum while the current item is chosen; 100 after each pass
    int stepCount = 0;         // movement steps so far (drag and inertia steps that moved, glide steps)
    rt::Ref<Item> itemUp;      // the item with the largest v
    rt::Ref<Item> itemDown;    // the item with the smallest v
    bool repaired = false;     // the one-time repair has run, or a drag has begun
    int glideDistance = 0;     // total displacement of the running glide
    int glideVelocity = 0;     // +addValue or −addValue
    int glideStep = 0;         // this frame's glide step
    int glideTravelled = 0;    // displacement of the glide so far
    int glideReach = 0;        // glideTravelled + glideStep
    rt::Ref<Item> currentItem; // the item nearest the middle
    int currentIndex = 0;      // its index in items
    int middleV = 45;          // v of the middle
    int middleIndex = 0;       // rank of the current item in the renumbering's order

    // Rebuilds the ring for `num`: destroys the old items, makes itemCount copies of the template under
    // itemParent, numbers them from the chosen digit − 3 and places them from startValue, addValue apart.
    // Throws rt::EngineError without a template, an item parent or the items list (then nothing changes).
    void init(int num);
    // Destroys every child object of the wheel's own object (at the end of the frame) and empties the items
    // list. Throws rt::EngineError when the list is absent.
    void destroyItems();
    // Does nothing (kept for scripts).
    void checkNum() {}
    // Wrap-around after a step of the sign of `step`: items that went past one end line up beyond the other.
    void check(float step);
    // The item with the largest / smallest v (the later one in items on ties), or null for no items.
    Item* maximumItem();
    Item* minimumItem();
    // positionCurve at `v`, times width.
    float curvePosition(float v) const { return positionCurve.evaluate(v) * width; }
    // Starts a glide of all items by `distance` v units; 0 raises onScrollEndEvent at once.
    void animToEnd(int distance);
    // The renumbering: items sorted by v (largest first) take sibling order 0, 1, …; the numbers then run on
    // from the current item's, one per position. Runs by itself after all updates of each frame. Throws
    // rt::EngineError when the current item's text is not a decimal integer.
    void renumber();
    // The current item's number, or 0 without a current item.
    int currentSelectedNumber() const;

    void onBeginDrag(rt::PointerEvent& eventData) override;
    void onDrag(rt::PointerEvent& eventData) override;
    void onEndDrag(rt::PointerEvent& eventData) override;

    // --- state, for tests and tools
    bool inertiaRunning() const noexcept { return inertia_; }
    float inertiaTime() const noexcept { return inertiaTime_; }
    rt::Vector2 velocity() const noexcept { return velocity_; }
    int lastStep() const noexcept { return lastStep_; }
    // Renumbering passes that ran (skipped frames do not count).
    std::uint64_t renumberCount() const noexcept { return renumberPasses_; }

    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;

    // The name scripts and scene files know `items` by, used in messages.
    static constexpr const char* kItemsField = "UIControlScrollFlow.Items";

private:
    // What the renumbering read last time; equal keys and a pass that changed nothing mean it may be skipped.
    struct RenumberKey {
        std::uint64_t listVersion = 0, itemEpoch = 0, textEpoch = 0, orderEpoch = 0;
        rt::ObjectId current;
        int itemCount = 0;
        friend bool operator==(const RenumberKey&, const RenumberKey&) = default;
    };
    RenumberKey renumberKey() const;

    void requireItems(const char* operation) const;
    // The unsynced halves of maximumItem, minimumItem and check, for the wheel's own steps.
    Item* largest() const;
    Item* smallest() const;
    void wrapAround(float step);
    int dragStep(rt::Vector2 delta) const;
    void moveAll(int step);
    void chooseCurrentItem();
    void glideFrame();
    void inertiaFrame();
    void centreCurrentItem();
    void repairFrame();

    int lastStep_ = 0;
    rt::Vector2 velocity_;
    bool inertia_ = false;
    float inertiaTime_ = 0.0f;
    float smoothTime_ = 10.0f;
    std::vector<Item*> wrapScratch_;
    std::vector<Item*> sortScratch_;
    RenumberKey renumbered_;
    bool renumberChanged_ = true;
    std::uint64_t renumberPasses_ = 0;
};

}  // namespace quarn
