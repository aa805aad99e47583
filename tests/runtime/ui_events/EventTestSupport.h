#pragma once
// Shared pieces of the pointer event tests: the pointer fixture of tests/support (engine, boxes in screen pixels,
// gestures one frame at a time) with overlay canvases and raycasts, and components that record the handlers they
// receive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"
#include "tests/support/PointerUiTest.h"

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

class UiEventTest : public ::quarn::test::PointerUiTest {
protected:
    // An overlay canvas: its world units are screen pixels with the origin at the bottom-left corner.
    Canvas& makeCanvas(const std::string& name = "canvas", int sortingOrder = 0) {
        Canvas* c = SceneObject::create(name)->addComponent<Canvas>();
        c->setSortingOrder(sortingOrder);
        return *c;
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
