// Trigger2DEvent on real 2D physics steps: a collider moved through a trigger reports enter, one stay per step
// and exit, with the other collider, to listeners set from C++ and from Lua, on both objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiInputScriptSupport.h"
#include "layer/ui/input/Trigger2DEvent.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/physics2d/Collider2D.h"

namespace quarn::test {
namespace {

// The sensor's box reaches 1 unit to each side of its centre and the mover's circle has radius
// 0.5, so with the sensor at the origin they touch while the mover's x is within 1.5 of zero. The
// positions in the tests are chosen around that bound.
class Trigger2DEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed step equals the time stepAt passes to tick, so one call makes one physics
        // step. The tests count stay events per call and depend on this.
        engine.clocks().setFixedDeltaTime(kStep);
        sensor = rt::SceneObject::create("sensor");
        auto* box = sensor->addComponent<rt::BoxCollider2D>();
        box->setSize({2, 2});
        // Only the sensor is a trigger. The mover keeps a solid collider but carries a
        // Trigger2DEvent too, so that reports on the non-trigger side can be checked.
        box->setTrigger(true);
        sensorEvents = sensor->addComponent<Trigger2DEvent>();

        mover = rt::SceneObject::create("mover");
        mover->setPosition({-3, 0, 0});
        moverCollider = mover->addComponent<rt::CircleCollider2D>();
        moverCollider->setRadius(0.5f);
        moverEvents = mover->addComponent<Trigger2DEvent>();
    }
    // One frame of exactly one physics step, with the mover placed at x first.
    void stepAt(float x) {
        mover->setPosition({x, 0, 0});
        engine.tick(kStep);
    }
    // Each entry names the owner of the other collider, not of the object listening. The listeners
    // hold log by reference, so it has to outlive every step taken after this call.
    static void record(Trigger2DEvent& events, std::vector<std::string>& log) {
        events.enterEvent().addListener([&log](rt::Collider2D* c) { log.push_back("enter " + c->owner().name()); });
        events.stayEvent().addListener([&log](rt::Collider2D* c) { log.push_back("stay " + c->owner().name()); });
        events.exitEvent().addListener([&log](rt::Collider2D* c) { log.push_back("exit " + c->owner().name()); });
    }

    static constexpr double kStep = 0.02;
    rt::Engine engine;
    rt::SceneObject* sensor = nullptr;
    rt::SceneObject* mover = nullptr;
    rt::CircleCollider2D* moverCollider = nullptr;
    Trigger2DEvent* sensorEvents = nullptr;
    Trigger2DEvent* moverEvents = nullptr;
};

TEST_F(Trigger2DEventTest, AColliderMovingThroughTheTriggerReportsEnterStayPerStepAndExitToBothObjects) {
    std::vector<std::string> sensorLog, moverLog;
    record(*sensorEvents, sensorLog);
    record(*moverEvents, moverLog);
    // At -3 there is no contact. -1.2 is within 1.5 and enters, then -0.5, 0.5 and 1.2 give one
    // stay each. 3 exits, and 4 adds nothing, which shows that the exit is reported once.
    for (float x : {-3.0f, -1.2f, -0.5f, 0.5f, 1.2f, 3.0f, 4.0f}) stepAt(x);
    EXPECT_EQ(sensorLog, (std::vector<std::string>{"enter mover", "stay mover", "stay mover", "stay mover",
                                                   "exit mover"}));
    EXPECT_EQ(moverLog, (std::vector<std::string>{"enter sensor", "stay sensor", "stay sensor", "stay sensor",
                                                  "exit sensor"}));
}

TEST_F(Trigger2DEventTest, ADisabledColliderEndsTheContactWithAnExit) {
    std::vector<std::string> sensorLog;
    record(*sensorEvents, sensorLog);
    stepAt(0);
    stepAt(0);
    // The mover stays at x 0 for the step that follows, so the exit can come from the disabled
    // collider alone and not from movement.
    moverCollider->setEnabled(false);
    stepAt(0);
    EXPECT_EQ(sensorLog, (std::vector<std::string>{"enter mover", "stay mover", "exit mover"}));
}

TEST_F(Trigger2DEventTest, ScriptSetListenersAndReplacedEventsReceiveTheOtherCollider) {
    ScriptHost host{&layerUiInputModule};
    host.lua().pushObject(sensorEvents);
    lua_setglobal(host.lua().raw(), "sensor");
    // log is a Lua global, so the second chunk can read it after the steps, while stay is local
    // and is held by the component once assigned. The assert in the exit listener runs before its
    // log line, so a failure there leaves the exit entry out and the final comparison fails as
    // well.
    host.run(R"(
        log = {}
        sensor.onTriggerEnter2D:AddListener(function(c) log[#log + 1] = "enter " .. c.sceneObject.name end)
        -- A script-made event replaces the component's stay event.
        local stay = Trigger2DEvent.OnTrigger2DEvent_Collider.New()
        stay:AddListener(function(c) log[#log + 1] = "stay " .. c.sceneObject.name end)
        sensor.onTriggerStay2D = stay
        assert(sensor.onTriggerStay2D.listenerCount == 1)
        sensor.onTriggerExit2D:AddListener(function(c)
            assert(c == c.sceneObject:GetComponent(CircleCollider2D))
            log[#log + 1] = "exit " .. c.sceneObject.name .. " r=" .. c.radius
        end)
        sensor.index = 3
        sensor.colliderName = "gate"
    )");
    EXPECT_EQ(sensorEvents->index, 3);
    EXPECT_EQ(sensorEvents->colliderName, "gate");
    // -3 is outside, -1 enters, 0 and 0.4 stay, and 3 exits. The exit text ends in r=0.5 because
    // the listener reads the radius from the mover's circle through the collider it was given.
    for (float x : {-3.0f, -1.0f, 0.0f, 0.4f, 3.0f}) stepAt(x);
    host.run(R"(
        local text = table.concat(log, ",")
        assert(text == "enter mover,stay mover,stay mover,exit mover r=0.5", text)
    )");
}

TEST_F(Trigger2DEventTest, ScriptsMayCallTheHandlersWithAColliderOrNil) {
    ScriptHost host{&layerUiInputModule};
    host.lua().pushObject(sensorEvents);
    lua_setglobal(host.lua().raw(), "sensor");
    host.lua().pushObject(moverCollider);
    lua_setglobal(host.lua().raw(), "other");
    // No physics step runs in this test, so both entries in seen come from the direct calls. A nil
    // collider is passed on to the listeners as nil, while an object of the wrong type raises a
    // Lua error that pcall catches.
    host.run(R"(
        seen = {}
        sensor.onTriggerEnter2D:AddListener(function(c) seen[#seen + 1] = c == nil and "nil" or c.sceneObject.name end)
        sensor:TriggerEnter2D(other)
        sensor:TriggerEnter2D(nil)
        assert(table.concat(seen, ",") == "mover,nil", table.concat(seen, ","))
        local ok = pcall(function() sensor:TriggerEnter2D(sensor) end)
        assert(not ok, "a component that is not a collider is refused")
    )");
}

}  // namespace
}  // namespace quarn::test
