/*
 * Checks which enter, stay and exit events two overlapping 2D colliders cause, and when. Probes on
 * both objects write one line per event into a shared Journal, and the tests drain it with take
 * after a tick or a change, so each expectation sees only what happened since the last drain. Each
 * test declares its Journal before its Engine, so the journal is destroyed after it and the bare
 * pointers in the probes stay valid during teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/EventHandlers.h"
#include "runtime/core/SceneObject.h"
#include "runtime/math/Quaternion.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Physics2DService.h"

using namespace quarn::rt;

namespace {
constexpr double kStep = 0.02;  // one physics step per tick

// Lines stay in order of arrival, so the expectations also pin which side is told first.
struct Journal {
    std::vector<std::string> lines;
};

class TriggerProbe : public Component,
                     public TriggerEnter2DHandler,
                     public TriggerStay2DHandler,
                     public TriggerExit2DHandler {
    QUARN_OBJECT(TriggerProbe, Component)
public:
    TriggerProbe() = default;
    explicit TriggerProbe(Journal* j) : journal(j) {}
    // Owned by the test. It must be set before the first event, because note writes through it.
    Journal* journal = nullptr;
    std::function<void(const char*, Collider2D&)> onEvent;
    void onTriggerEnter2D(Collider2D& o) override { note("enter", o); }
    void onTriggerStay2D(Collider2D& o) override { note("stay", o); }
    void onTriggerExit2D(Collider2D& o) override { note("exit", o); }

private:
    // Writes lines such as "a:enter:b", the receiver first. The hook runs after the line is
    // stored, so a hook that destroys the other object cannot disturb the reading of its name.
    void note(const char* what, Collider2D& other) {
        journal->lines.push_back(sceneObject()->name() + ":" + what + ":" + other.sceneObject()->name());
        if (onEvent) onEvent(what, other);
    }
};

std::vector<std::string> take(Journal& j) {
    std::vector<std::string> out;
    // The swap empties the journal while handing its lines out, so nothing is reported twice.
    out.swap(j.lines);
    return out;
}

// Places a box centred on the given point, with a probe that reports to j.
SceneObject* box(const char* name, Vector2 at, Vector2 size, bool trigger, Journal& j) {
    SceneObject* o = SceneObject::create(name);
    o->setPosition(Vector3(at.x, at.y, 0));
    auto* c = o->addComponent<BoxCollider2D>();
    c->setSize(size);
    c->setTrigger(trigger);
    o->addComponent<TriggerProbe>(&j);
    return o;
}
}  // namespace

TEST(TriggerContacts, MovingColliderEntersStaysOncePerStepAndExits) {
    Journal j;
    Engine engine;
    SceneObject* mover = box("mover", {-3, 0}, {1, 1}, true, j);
    SceneObject* wall = SceneObject::create("wall");
    auto* circle = wall->addComponent<CircleCollider2D>();
    circle->setRadius(1);
    wall->addComponent<TriggerProbe>(&j);

    engine.tick(kStep);
    EXPECT_TRUE(take(j).empty());
    mover->setPosition(Vector3(-1.4f, 0, 0));  // box edge at -0.9, inside the circle of radius 1
    engine.tick(kStep);
    // The step that finds the overlap reports only enter; stay begins with the next step.
    EXPECT_EQ(take(j), (std::vector<std::string>{"mover:enter:wall", "wall:enter:mover"}));
    engine.tick(kStep);
    EXPECT_EQ(take(j), (std::vector<std::string>{"mover:stay:wall", "wall:stay:mover"}));
    engine.tick(kStep * 3);  // three steps in one frame: stay once per step
    // Three steps times two listening sides.
    EXPECT_EQ(take(j).size(), 6u);
    mover->setPosition(Vector3(3, 0, 0));
    engine.tick(kStep);
    EXPECT_EQ(take(j), (std::vector<std::string>{"mover:exit:wall", "wall:exit:mover"}));
    EXPECT_EQ(engine.service<Physics2DService>().contactCount(), 0u);
}

TEST(TriggerContacts, ShapeTestsFollowRotationAndScale) {
    Journal j;
    Engine engine;
    // Unit boxes 1.2 apart: apart while axis aligned; turning one by 45 degrees brings its corner out to 0.707.
    box("a", {0, 0}, {1, 1}, true, j);
    SceneObject* b = box("b", {1.2f, 0}, {1, 1}, false, j);
    engine.tick(kStep);
    EXPECT_TRUE(take(j).empty());
    // The corner now reaches x = 1.2 - 0.707 = 0.493, just inside a's edge at 0.5.
    b->setLocalRotation(Quaternion::euler(0, 0, 45));
    engine.tick(kStep);
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:enter:b", "b:enter:a"}));
    b->setLocalRotation(Quaternion::identity());
    engine.tick(kStep);
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:exit:b", "b:exit:a"}));
    // The left edge of b moves to 1.2 - 1 = 0.2, while a ends at 0.5.
    b->setLocalScale(Vector3(2, 2, 1));  // half size 1 reaches 0.2 past a's edge
    engine.tick(kStep);
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:enter:b", "b:enter:a"}));
}

TEST(TriggerContacts, TwoSolidCollidersReportNothing) {
    Journal j;
    Engine engine;
    box("a", {0, 0}, {1, 1}, false, j);
    // The boxes overlap by half their width, so the silence comes from neither being a trigger.
    box("b", {0.5f, 0}, {1, 1}, false, j);
    engine.tick(kStep);
    EXPECT_TRUE(take(j).empty());
}

TEST(TriggerContacts, DisabledOrDestroyedColliderEndsItsContactsWithAnExitAtOnce) {
    Journal j;
    Engine engine;
    box("a", {0, 0}, {1, 1}, true, j);
    SceneObject* b = box("b", {0.5f, 0}, {1, 1}, false, j);
    // b and c only touch at x = 0 and are both solid, so the contacts here are those with a.
    SceneObject* c = box("c", {-0.5f, 0}, {1, 1}, false, j);
    engine.tick(kStep);
    take(j);
    b->getComponent<BoxCollider2D>()->setEnabled(false);
    // No tick lies between the change and this check: the exits are sent from within setEnabled.
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:exit:b", "b:exit:a"}));
    engine.destroyNow(c);  // the staying side hears first
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:exit:c", "c:exit:a"}));
    // A later step must not send the same exits again.
    engine.tick(kStep);
    EXPECT_TRUE(take(j).empty());
    b->getComponent<BoxCollider2D>()->setEnabled(true);
    engine.tick(kStep);
    // Enabling starts a new contact, so it opens with enter rather than stay.
    EXPECT_EQ(take(j), (std::vector<std::string>{"a:enter:b", "b:enter:a"}));
}

TEST(TriggerContacts, HandlerDestroyingTheOtherSideIsSafe) {
    Journal j;
    Engine engine;
    SceneObject* a = box("a", {0, 0}, {1, 1}, true, j);
    box("b", {0.5f, 0}, {1, 1}, false, j);
    box("c", {-0.5f, 0}, {1, 1}, false, j);
    a->getComponent<TriggerProbe>()->onEvent = [&](const char* what, Collider2D& other) {
        // Destroys the other object while its contact is still being reported. The filter matters
        // because destroying a collider sends exits at once, which can call this hook again.
        if (std::string(what) == "enter") engine.destroyNow(other.sceneObject());
    };
    engine.tick(kStep);
    // The second step runs after both partners are gone and must not find leftovers of their
    // contacts.
    engine.tick(kStep);
    EXPECT_EQ(engine.service<Physics2DService>().contactCount(), 0u);
}
