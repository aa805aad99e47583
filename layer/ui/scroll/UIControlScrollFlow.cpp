/*
 * Runs a picker wheel whose items each carry an integer value that sets their place on it.
 * Dragging, inertia and gliding all work alike: move the items by a whole step, choose the one
 * nearest the middle, then wrap those past one end round to the other. After a drag ends, onUpdate
 * plays out the inertia and then glides the current item to middleV, which raises scrollEndEvent.
 * onLateUpdate then sorts the items by value and rewrites their numbers around the current one.
 * init has to build the ring before items can wrap.
 */
#include "layer/ui/scroll/UIControlScrollFlow.h"

#include <cmath>
#include <limits>
#include <string>

#include "layer/ui/scroll/internal/DecimalText.h"
#include "layer/ui/scroll/internal/IntArithmetic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn {

namespace {

// Float to int as the wheel converts: toward zero, saturating (NaN gives 0).
int truncate(float f) noexcept {
    if (std::isnan(f)) return 0;
    // Casting a float outside int's range is undefined, so both ends are tested first. The bound
    // is 2 to the power 31, which a float holds exactly, unlike the largest int.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

// Negating as unsigned keeps b at the smallest int defined, where a plain -b would overflow.
int subtract(int a, int b) noexcept { return detail::wrapAdd(a, static_cast<int>(0u - static_cast<unsigned>(b))); }

// One wrap into 0 .. count − 1 (values further out stay out, as the numbering rule has it).
int wrapOnce(int n, int count) noexcept {
    // With a count of 10, 12 becomes 2 and -3 becomes 7, but 25 becomes 15 and stays out of range.
    if (n > count - 1) return subtract(n, count);
    if (n < 0) return detail::wrapAdd(n, count);
    return n;
}

rt::TextLabel* labelOf(rt::SceneObject& o) { return o.getComponentInChildren<rt::TextLabel>(true); }

}  // namespace

// Members not listed, such as the current item, the two end items and the glide and inertia state,
// get their defaults instead of the source's values, so a copy needs its own init.
UIControlScrollFlow::UIControlScrollFlow(const UIControlScrollFlow& other)
    : rt::Component(other),
      scrollEndEvent(other.scrollEndEvent),
      itemParent(other.itemParent),
      items(other.items),
      itemTemplate(other.itemTemplate),
      itemCount(other.itemCount),
      width(other.width),
      startValue(other.startValue),
      addValue(other.addValue),
      vMin(other.vMin),
      vMax(other.vMax),
      positionCurve(other.positionCurve),
      glideSpeed(other.glideSpeed),
      smoothTime_(other.smoothTime_) {}

// Tells an absent list from an empty one: an empty list passes.
void UIControlScrollFlow::requireItems(const char* operation) const {
    if (!items.present()) {
        throw rt::EngineError(std::string("UIControlScrollFlow.") + operation +
                              ": Items is nil; assign a list (an empty table) first");
    }
}

// The step is the vertical movement in hundredths of width, cut toward zero: at width 500 a delta
// of 20 gives 4, while a delta of 4 gives 0.8 and so no step.
int UIControlScrollFlow::dragStep(rt::Vector2 delta) const { return truncate(delta.y * 100.0f / width); }

void UIControlScrollFlow::moveAll(int step) {
    for (int i = 0; i < items.size(); ++i) {
        if (Item* it = items.at(i)) it->drag(step);
    }
}

// minToMiddle is both the limit and the result, so callers set it back to 100 afterwards; left at
// the last minimum, it would keep a later item from being chosen unless that one came nearer
// still. If no item beats the limit, the current one stays, and among equals the first wins.
void UIControlScrollFlow::chooseCurrentItem() {
    for (int i = 0; i < items.size(); ++i) {
        Item* it = items.at(i);
        if (it && it->toMiddle < minToMiddle) {
            minToMiddle = it->toMiddle;
            currentItem = it;
            currentIndex = i;
        }
    }
}

void UIControlScrollFlow::init(int num) {
    items.sync(kItemsField);
    requireItems("Init");
    // The template and the parent are checked before destroyItems, so a missing one throws while
    // the old ring is still there.
    rt::SceneObject* prefab = itemTemplate.get();
    if (!prefab) throw rt::EngineError("UIControlScrollFlow.Init: ItemPre (the item template) is not set");
    rt::UiRect* parent = itemParent.get();
    if (!parent) throw rt::EngineError("UIControlScrollFlow.Init: Rect (where the items go) is not set");

    destroyItems();
    canUpDrag = true;
    canDownDrag = true;
    repaired = false;

    // For num 357 the digits are 3, 5 and 7. The name of the wheel's object decides which of them
    // it shows.
    const int hundreds = num / 100;
    const int tens = (num % 100) / 10;
    const int ones = num % 10;
    const std::string& name = owner().name();
    // A negative itemCount cast to size_t would ask for a huge reservation, hence the 0.
    items.reserveEntries(static_cast<std::size_t>(itemCount > 0 ? itemCount : 0));
    for (int k = 0; k < itemCount; ++k) {
        // The offset of 3 puts the wheel's digit on the fourth copy. With itemCount 10 and the
        // digit 5, k = 0 shows 2, k = 3 shows 5 and k = 8 reaches 10, which wraps to 0.
        const int i = k - 3;
        rt::SceneObject* copy = rt::SceneObject::copy(*prefab, &parent->owner());
        Item* item = copy->getComponent<Item>();
        if (!item) continue;
        int n = i;
        if (name == "select_ones_place") {
            n = i + ones;
            currentNum = ones;
        } else if (name == "select_tens_place") {
            n = i + tens;
            currentNum = tens;
        } else if (name == "select_hundreds_place") {
            n = i + hundreds;
            currentNum = hundreds;
        }
        n = wrapOnce(n, itemCount);
        const detail::DecimalBuffer text = detail::formatDecimal(n);
        if (rt::TextLabel* label = labelOf(*copy)) label->setText(text.view());
        copy->setName(text.view());

        items.add(item);
        middleV = 45;
        item->init(*this);
        // Copies are spaced addValue apart: with a startValue of 5 and an addValue of 10, k = 3 is
        // dragged by 35.
        item->drag(detail::wrapAdd(startValue, detail::saturatingMultiply(addValue, k)));
        if (item->toMiddle < minToMiddle) {
            minToMiddle = item->toMiddle;
            // The k-th entry, as the ring is built; a template without an item would make that another one.
            currentItem = k < items.size() ? items.at(k) : item;
            currentIndex = k;
        }
    }
    minToMiddle = 100;
    // These are the two ends of the ring, from which wrapAround counts on when it gives wrapped
    // items new values.
    itemDown = items.size() > 0 ? items.at(0) : nullptr;
    itemUp = largest();
    // Reserved here so that the passes run during frames can fill these without allocating while
    // the list does not grow.
    wrapScratch_.reserve(static_cast<std::size_t>(items.size()));
    sortScratch_.reserve(static_cast<std::size_t>(items.size()));
}

void UIControlScrollFlow::destroyItems() {
    items.sync(kItemsField);
    requireItems("Destroy");
    rt::SceneObject& self = owner();
    if (rt::Engine* engine = rt::Engine::tryCurrent()) {
        // This walks the children of the wheel's own object, not the list, so a child that was
        // never an item is destroyed too. Without an engine just the list is emptied.
        for (int i = 0; i < self.childCount(); ++i) engine->destroy(self.child(i));
    }
    items.clear();
}

void UIControlScrollFlow::onBeginDrag(rt::PointerEvent& eventData) {
    // Set even while gliding: the first drag ends the check in repairFrame until the next init.
    repaired = true;
    if (gliding) return;
    canUpDrag = true;
    canDownDrag = true;
    lastStep_ = dragStep(eventData.delta);
}

void UIControlScrollFlow::onDrag(rt::PointerEvent& eventData) {
    items.sync(kItemsField);
    if (!gliding) {
        startPoint = eventData.position;
        canUpDrag = true;
        canDownDrag = true;
        lastStep_ = dragStep(eventData.delta);
        if (lastStep_ != 0) {
            stepCount = detail::wrapAdd(stepCount, 1);
            moveAll(lastStep_);
        }
        chooseCurrentItem();
        wrapAround(static_cast<float>(lastStep_));
    }
    minToMiddle = 100;
    // Recorded during a glide too, although the items ignore the drag then. The last delta before
    // the release is the speed the inertia starts with.
    velocity_ = eventData.delta;
}

// This just arms the inertia; onUpdate plays it out, after a running glide has finished.
void UIControlScrollFlow::onEndDrag(rt::PointerEvent&) { inertia_ = true; }

UIControlScrollFlow::Item* UIControlScrollFlow::maximumItem() {
    items.sync(kItemsField);
    return largest();
}

UIControlScrollFlow::Item* UIControlScrollFlow::minimumItem() {
    items.sync(kItemsField);
    return smallest();
}

void UIControlScrollFlow::check(float step) {
    items.sync(kItemsField);
    wrapAround(step);
}

// Expects a list already synced, as maximumItem does first. The last of equal values wins, and a
// list without live items gives null.
UIControlScrollFlow::Item* UIControlScrollFlow::largest() const {
    Item* best = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        Item* it = items.at(i);
        if (it && (!best || it->value() >= best->value())) best = it;
    }
    return best;
}

UIControlScrollFlow::Item* UIControlScrollFlow::smallest() const {
    Item* best = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        Item* it = items.at(i);
        if (it && (!best || it->value() <= best->value())) best = it;
    }
    return best;
}

// Expects the items to have been moved already, and does nothing for a step of 0. The sign of step
// tells which end items can have left by.
void UIControlScrollFlow::wrapAround(float step) {
    std::vector<Item*>& moved = wrapScratch_;
    moved.clear();
    // Inserted after equal ones, so items of one v keep the order in which they were met.
    auto insert = [&moved](Item* it, bool ascending) {
        auto pos = moved.begin();
        while (pos != moved.end() && (ascending ? (*pos)->value() <= it->value() : (*pos)->value() >= it->value())) {
            ++pos;
        }
        moved.insert(pos, it);
    };
    if (step < 0) {
        for (int i = 0; i < items.size(); ++i) {
            Item* it = items.at(i);
            // Lowest first keeps the ring's order. With addValue 10 and itemUp at 84, items at -16
            // and -6 go to 94 and 104, so the old lowest follows directly on the old highest.
            if (it && it->value() <= -6) insert(it, true);
        }
        if (moved.empty()) return;
        Item* up = itemUp.get();
        if (!up) throw rt::EngineError("UIControlScrollFlow.Check: ItemUp is not set (Init sets it)");
        // Taken before the loop, so the new values do not shift if itemUp is itself among the
        // wrapped items.
        int v = detail::wrapAdd(up->value(), addValue);
        for (Item* it : moved) {
            it->setValue(v);
            v = detail::wrapAdd(v, addValue);
        }
        // The old lowest item has just been moved away, so the low end is searched anew, while the
        // high end is simply the item placed last.
        itemDown = smallest();
        itemUp = moved.back();
    } else if (step > 0) {
        for (int i = items.size() - 1; i >= 0; --i) {
            Item* it = items.at(i);
            // The mirror case, highest first: with addValue 10 and itemDown at 6, items at 106 and
            // 96 go to -4 and -14.
            if (it && it->value() > 95) insert(it, false);
        }
        if (moved.empty()) return;
        Item* down = itemDown.get();
        if (!down) throw rt::EngineError("UIControlScrollFlow.Check: ItemDown is not set (Init sets it)");
        int v = subtract(down->value(), addValue);
        for (Item* it : moved) {
            it->setValue(v);
            v = subtract(v, addValue);
        }
        itemUp = largest();
        itemDown = moved.back();
    }
    moved.clear();
}

// Starts a glide that onUpdate carries out frame by frame. A distance of 0 needs none, so the end
// event is raised at once, inside this call.
void UIControlScrollFlow::animToEnd(int distance) {
    glideDistance = distance;
    if (distance == 0) {
        scrollEndEvent.invoke();
        return;
    }
    glideVelocity = distance > 0 ? addValue : subtract(0, addValue);
    glideTravelled = 0;
    gliding = true;
}

void UIControlScrollFlow::glideFrame() {
    const float dt = static_cast<float>(rt::Engine::current().clocks().deltaTime());
    glideStep = truncate(dt * static_cast<float>(glideSpeed) * static_cast<float>(glideVelocity));
    glideReach = detail::wrapAdd(glideStep, glideTravelled);
    const bool finished =
        (glideVelocity > 0 && glideReach >= glideDistance) || (glideVelocity < 0 && glideReach <= glideDistance);
    if (finished) {
        // The last step is cut to what is left, so the item lands exactly. With steps of 2 and a
        // distance of 7, the wheel moves 2, 2, 2 and then 1 instead of overshooting to 8.
        glideStep = subtract(glideDistance, glideTravelled);
        gliding = false;
    }
    stepCount = detail::wrapAdd(stepCount, 1);
    moveAll(glideStep);
    chooseCurrentItem();
    wrapAround(static_cast<float>(glideStep));
    minToMiddle = 100;
    glideTravelled = glideReach;
    // Raised last, when the glide's state is settled, so a listener can start a new glide with
    // animToEnd without this frame overwriting it.
    if (finished) scrollEndEvent.invoke();
}

void UIControlScrollFlow::inertiaFrame() {
    startPoint += velocity_;
    lastStep_ = dragStep(velocity_);
    canUpDrag = true;
    canDownDrag = true;
    if (lastStep_ != 0) {
        stepCount = detail::wrapAdd(stepCount, 1);
        moveAll(lastStep_);
    } else {
        // Once the speed is too low for a whole step, the time is pushed past smoothTime_, so the
        // next onUpdate centres the current item instead of coasting on.
        inertiaTime_ = smoothTime_ + 1.0f;
    }
    chooseCurrentItem();
    wrapAround(static_cast<float>(lastStep_));
    minToMiddle = 100;
    // inertiaTime_ doubles as the blend factor: at 0 the first frame keeps the full speed, and the
    // longer the wheel coasts, the harder each frame brakes it.
    velocity_ = rt::Vector2::lerp(velocity_, rt::Vector2::zero(), inertiaTime_);
    inertiaTime_ += static_cast<float>(rt::Engine::current().clocks().smoothDeltaTime());
}

void UIControlScrollFlow::centreCurrentItem() {
    Item* current = currentIndex >= 0 && currentIndex < items.size() ? items.at(currentIndex) : nullptr;
    // The inertia ends either way, so a wheel without that item reports it once rather than every frame.
    inertia_ = false;
    inertiaTime_ = 0.0f;
    if (!current) {
        throw rt::EngineError("UIControlScrollFlow: Items has no live item at CurrentIndex " +
                              std::to_string(currentIndex) + ", so no glide centres the current item");
    }
    // With middleV at 45 and the item at 38 the glide covers 7; at 52 it covers -7.
    animToEnd(subtract(middleV, current->value()));
}

// Watches until the current item is found off the place its value gives on the curve, then sends
// one step of 0 through the items and stops watching. While the two agree, the check goes on each
// frame.
void UIControlScrollFlow::repairFrame() {
    if (repaired) return;
    Item* current = currentItem.get();
    if (!current) return;
    if (current->owner().localPosition().y == curvePosition(static_cast<float>(current->value()) / 100.0f)) return;
    repaired = true;
    moveAll(0);
}

void UIControlScrollFlow::onUpdate() {
    items.sync(kItemsField);
    // The order sets the priority: a glide holds back the inertia, and centring comes when the
    // inertia's time is up.
    if (gliding) {
        glideFrame();
    } else if (inertia_ && inertiaTime_ <= smoothTime_) {
        inertiaFrame();
    } else if (inertia_) {
        centreCurrentItem();
    } else {
        inertia_ = false;
        inertiaTime_ = 0.0f;
    }
    repairFrame();
}

// Gathers what a renumbering depends on, so that equal keys mean the pass can be skipped. The
// epochs belong to whole classes, so a change to a label or an order elsewhere can also cause a
// pass.
UIControlScrollFlow::RenumberKey UIControlScrollFlow::renumberKey() const {
    return {items.version(), Item::changeEpoch(), rt::TextLabel::textEpoch(), rt::SceneObject::siblingOrderEpoch(),
            currentItem.id(), itemCount};
}

void UIControlScrollFlow::onLateUpdate() {
    items.sync(kItemsField);
    if (!renumberChanged_ && renumberKey() == renumbered_) return;
    renumber();
}

void UIControlScrollFlow::renumber() {
    items.sync(kItemsField);
    ++renumberPasses_;
    const std::uint64_t textBefore = rt::TextLabel::textEpoch();
    const std::uint64_t orderBefore = rt::SceneObject::siblingOrderEpoch();
    // Recorded first: a pass that fails (a current text that is not a number) is not retried until something
    // changes, so the error is reported once.
    renumbered_ = renumberKey();
    renumberChanged_ = false;

    std::vector<Item*>& sorted = sortScratch_;
    sorted.clear();
    for (int i = 0; i < items.size(); ++i) {
        Item* it = items.at(i);
        if (!it) continue;
        // Largest v first; an item goes after equal ones.
        auto pos = sorted.end();
        while (pos != sorted.begin() && (*(pos - 1))->value() < it->value()) --pos;
        sorted.insert(pos, it);
    }
    Item* current = currentItem.get();
    const rt::TextLabel* currentLabel = current ? current->label() : nullptr;
    int j = 0;
    for (Item* it : sorted) {
        rt::SceneObject& o = it->owner();
        rt::SceneObject* parent = o.parent();
        // Moved only when out of place, so an order that is already right leaves the sibling epoch
        // alone and the passes can come to rest.
        if (!parent || parent->child(j) != &o) o.setSiblingIndex(j);
        if (currentLabel) {
            const rt::TextLabel* label = it->label();
            // If several items show the current text, the last one in sorted order sets
            // middleIndex.
            if (label && label->text() == currentLabel->text()) middleIndex = j;
        }
        ++j;
    }
    if (current) {
        const int c = current->number();
        j = 0;
        for (Item* it : sorted) {
            // The current item keeps its number and the rest count on from it. With itemCount 10
            // and the current item at place 4 showing 7, place 0 gets 3, place 6 gets 9 and place
            // 7 reaches 10, which wraps to 0.
            const int n = wrapOnce(detail::wrapAdd(j, subtract(c, middleIndex)), itemCount);
            if (rt::TextLabel* label = it->label()) label->setText(detail::formatDecimal(n).view());
            ++j;
        }
    }
    sorted.clear();
    // A pass that changed something runs again next frame; one that changed nothing can be skipped from now on.
    renumberChanged_ = rt::TextLabel::textEpoch() != textBefore || rt::SceneObject::siblingOrderEpoch() != orderBefore;
    // Taken again because the pass's own writes may have advanced the epochs; renumberChanged_
    // alone asks for the follow-up pass.
    renumbered_ = renumberKey();
}

// Gives 0 without a current item, which a caller cannot tell from a selected 0.
int UIControlScrollFlow::currentSelectedNumber() const {
    const Item* current = currentItem.get();
    return current ? current->number() : 0;
}

void UIControlScrollFlow::onDestroy() {
    // destroyItems throws on an absent list and needs the owning object, so both are checked
    // first.
    if (items.present() && sceneObject()) destroyItems();
    scrollEndEvent = {};
}

}  // namespace quarn
