#pragma once
// Shared pieces of the pointer event tests: a fresh engine with its input and event system, UI objects placed in
// screen pixels on an overlay canvas, pointer gestures injected through the input service one frame at a time,
// and components that record the handlers they receive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"

namespace quarn::rt::test {

using Log_t = std::vector<std::string>;

// Records "<object>:<handler>" for the pointer-down/up/click/enter/exit handlers, and the last event seen.
class TapRecorder : public Component,
                    public PointerDownHandler,
                    public PointerUpHandler,
                    public PointerClickHandler,
                    public PointerEnterHandler,
                    public PointerExitHandler {
    QUARN_OBJECT(TapRecorder, Component)
public:
    TapRecorder() = default;
    explicit TapRecorder(Log_t* log) : log(log) {}
    Log_t* log = nullptr;
    PointerEvent last;
    PointerEvent lastClick;

    void note(const char* what, PointerEvent& e) {
        last = e;
        if (log) log->push_back(owner().name() + ":" + what);
    }
    void onPointerDown(PointerEvent& e) override { note("down", e); }
    void onPointerUp(PointerEvent& e) override { note("up", e); }
    void onPointerClick(PointerEvent& e) override {
        lastClick = e;
        note("click", e);
    }
    void onPointerEnter(PointerEvent& e) override { note("enter", e); }
    void onPointerExit(PointerEvent& e) override { note("exit", e); }
};

// Records the drag handlers.
class DragRecorder : public Component,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
    QUARN_OBJECT(DragRecorder, Component)
public:
    DragRecorder() = default;
    explicit DragRecorder(Log_t* log) : log(log) {}
    Log_t* log = nullptr;
    std::vector<Vector2> dragDeltas;

    void note(const char* what) {
        if (log) log->push_back(owner().name() + ":" + what);
    }
    void onInitializePotentialDrag(PointerEvent&) override { note("initdrag"); }
    void onBeginDrag(PointerEvent&) override { note("begindrag"); }
    void onDrag(PointerEvent& e) override {
        dragDeltas.push_back(e.delta);
        note("drag");
    }
    void onEndDrag(PointerEvent&) override { note("enddrag"); }
};

class UiEventTest : public ::testing::Test {
protected:
    Engine engine;
    static constexpr double kFrame = 1.0 / 60.0;

    InputService& input() { return engine.service<InputService>(); }
    EventSystem& events() { return engine.service<EventSystem>(); }
    UiService& ui() { return engine.service<UiService>(); }
    void frame(double dt = kFrame) { engine.tick(dt); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    void SetUp() override {
        ui();
        events();
        input();
    }

    // An overlay canvas: its world units are screen pixels with the origin at the bottom-left corner.
    Canvas& makeCanvas(const std::string& name = "canvas", int sortingOrder = 0) {
        Canvas* c = SceneObject::create(name)->addComponent<Canvas>();
        c->setSortingOrder(sortingOrder);
        return *c;
    }

    // An object whose rect covers the screen pixels (x, y)-(x + w, y + h) when its parent is anchored at the
    // screen's bottom-left (the canvas, or another object made by this function at (0, 0)).
    SceneObject& makeBox(const std::string& name, SceneObject& parent, float x, float y, float w, float h) {
        SceneObject* o = SceneObject::create(name, &parent);
        UiRect& r = UiRect::of(*o);
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setPivot({0, 0});
        r.setSizeDelta({w, h});
        r.setAnchoredPosition({x, y});
        return *o;
    }
    // makeBox with an image (a raycast target) on it.
    SceneObject& makeImage(const std::string& name, SceneObject& parent, float x, float y, float w, float h) {
        SceneObject& o = makeBox(name, parent, x, y, w, h);
        o.addComponent<Image>();
        return o;
    }

    // --- gestures, one frame per step
    void mouseMove(Vector2 p) {
        input().injectMouseMove(p);
        frame();
    }
    void mouseDown(Vector2 p) {
        input().injectMouseDown(0, p);
        frame();
    }
    void mouseUp(Vector2 p) {
        input().injectMouseUp(0, p);
        frame();
    }
    void touch(int finger, TouchPhase phase, Vector2 p) {
        input().injectTouch(finger, phase, p);
        frame();
    }

    std::vector<RaycastResult> raycast(Vector2 p) {
        std::vector<RaycastResult> out;
        events().raycastAll(p, out);
        return out;
    }
    static std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> out;
        for (const RaycastResult& r : hits) out.push_back(r.object.get() ? r.object->name() : "<destroyed>");
        return out;
    }
};

}  // namespace quarn::rt::test
