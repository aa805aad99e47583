/*
 * Injected and scheduled gyroscope readings wait until a frame runs and then show in the Gyroscope
 * that gyro() returns, where they hold until something replaces them. With a sensor object
 * attached, that object decides presence and starting, and its samples take the place of injected
 * ones; detaching it brings injection back. The tests work on the fixture's engine and input
 * service, so a frame() call has to stand between giving a reading and checking it. FakeSensor
 * plays the device, and the tests change its flags through a reference after handing over
 * ownership.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "runtime/input/GyroscopeSensor.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/InputService.h"
#include "tests/runtime/input/InputTestSupport.h"

namespace quarn::rt {
namespace {

using test::InputTest;

TEST_F(InputTest, GyroscopeStartsOffAtRestOnAHeadlessPhone) {
    const Gyroscope& g = input.gyro();
    EXPECT_TRUE(g.supported());
    EXPECT_FALSE(g.enabled()) << "components switch it on";
    EXPECT_EQ(g.attitude(), Quaternion::identity());
    EXPECT_EQ(g.rotationRate(), Vector3::zero());
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3::zero());
    EXPECT_EQ(g.gravity(), Vector3(0, 0, -1)) << "lying face up";
    EXPECT_EQ(g.userAcceleration(), Vector3::zero());
    EXPECT_NEAR(g.updateInterval(), 1.0 / 60.0, 1e-12);
}

TEST_F(InputTest, GyroscopeSwitchesOnOnlyWhereTheDeviceHasOne) {
    Gyroscope& g = input.gyro();
    g.setEnabled(true);
    EXPECT_TRUE(g.enabled());
    g.setSupported(false);
    EXPECT_FALSE(g.enabled()) << "removing the sensor switches it off";
    g.setEnabled(true);
    EXPECT_FALSE(g.enabled()) << "cannot be switched on without a gyroscope";
    g.setSupported(true);
    EXPECT_FALSE(g.enabled());
    g.setEnabled(true);
    EXPECT_TRUE(g.enabled());
    g.setEnabled(false);
    EXPECT_FALSE(g.enabled());
}

TEST_F(InputTest, InjectedGyroscopeReadingsArriveInTheNextFrame) {
    // The length of (0, 0, 2, 2) is the square root of 8, about 2.828, so normalising gives 2 /
    // 2.828 = 0.7071 for z and w, which is sqrt(0.5).
    input.injectGyroAttitude({0, 0, 2, 2});
    input.injectGyroRotationRate({0.5f, -1, 0});
    input.injectGyroGravity({0, -1, 0});
    input.injectGyroUserAcceleration({0.1f, 0, 0});
    EXPECT_EQ(input.gyro().attitude(), Quaternion::identity()) << "not before the frame";
    frame();
    const Gyroscope& g = input.gyro();
    EXPECT_NEAR(g.attitude().z, std::sqrt(0.5f), 1e-6) << "normalised";
    EXPECT_NEAR(g.attitude().w, std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(g.rotationRate(), Vector3(0.5f, -1, 0));
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3(0.5f, -1, 0)) << "a simulated sensor has no bias";
    EXPECT_EQ(g.gravity(), Vector3(0, -1, 0));
    EXPECT_EQ(g.userAcceleration(), Vector3(0.1f, 0, 0));

    input.injectGyroRotationRateUnbiased({0.4f, -1, 0});
    frame();
    EXPECT_EQ(g.rotationRate(), Vector3(0.5f, -1, 0)) << "the biased rate keeps its value";
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3(0.4f, -1, 0));
    frame();
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3(0.4f, -1, 0)) << "readings hold until the next injection";
}

TEST_F(InputTest, ScheduledGyroscopeReadingsFollowTheRealTimeClock) {
    // With the time scale at 0 only real time moves: the frames end at 0.05, 0.10 and 0.20 s, so
    // the first reading is due in the second frame and the zero in the third.
    engine.clocks().setTimeScale(0);
    input.scheduleScript(InputScript::parse("0.1 gyro unbiased 10 0 0\n0.2 gyro unbiased 0 0 0\n"));
    frame(0.05);
    EXPECT_EQ(input.gyro().rotationRateUnbiased().x, 0.0f);
    frame(0.05);
    EXPECT_EQ(input.gyro().rotationRateUnbiased().x, 10.0f);
    frame(0.1);
    EXPECT_EQ(input.gyro().rotationRateUnbiased().x, 0.0f);
}

TEST_F(InputTest, GyroscopeRefusesImpossibleValues) {
    EXPECT_THROW(input.injectGyroAttitude({0, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(input.injectGyroRotationRate({std::numeric_limits<float>::infinity(), 0, 0}), std::invalid_argument);
    // An attitude needs four components, so building it from a three-component vector fails before
    // there is an event to queue.
    EXPECT_THROW(InputEvent::gyroVector(GyroReading::Attitude, {0, 0, 1}), std::invalid_argument);
    for (double interval : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(interval);
        EXPECT_THROW(input.gyro().setUpdateInterval(interval), std::invalid_argument);
    }
    input.gyro().setUpdateInterval(0.1);
    EXPECT_EQ(input.gyro().updateInterval(), 0.1);
    // A frame after the refusals shows that the refused attitude left nothing behind in the queue.
    frame();
    EXPECT_EQ(input.gyro().attitude(), Quaternion::identity());
}

// A stand-in for a device's motion sensor (the test's own double): it reports what the test gives it and records
// whether it was started.
class FakeSensor : public GyroscopeSensor {
public:
    bool hasGyroscope = true;
    bool canStart = true;
    bool running = false;
    int starts = 0;
    bool fresh = false;
    Reading next;

    bool present() const override { return hasGyroscope; }
    bool setRunning(bool on) override {
        // Counts attempts, not successes: a refused start still adds one, since running was false
        // when it was asked.
        if (on && !running) ++starts;
        running = on && canStart;
        return running;
    }
    bool read(Reading& out) override {
        // A fresh sample is handed out once; without one, out stays untouched and the caller keeps
        // what it had.
        if (!fresh) return false;
        out = next;
        fresh = false;
        return true;
    }
};

TEST_F(InputTest, AnAttachedSensorSuppliesPresenceSwitchingOnAndReadings) {
    auto owned = std::make_unique<FakeSensor>();
    // Taken before the move, because owned is empty afterwards; the reference may be used only
    // while the service keeps the sensor.
    FakeSensor& sensor = *owned;
    input.setGyroscopeSensor(std::move(owned));
    Gyroscope& g = input.gyro();

    sensor.next.attitude = {0, 0.6f, 0, 0.8f};
    sensor.next.rotationRateUnbiased = {0.25f, -0.125f, 2};
    // The sample stays fresh through the frame in which the sensor is off, so the same one arrives
    // once the gyroscope is on.
    sensor.fresh = true;
    frame();
    EXPECT_EQ(g.attitude(), Quaternion::identity()) << "a sensor that is off is not read";

    g.setEnabled(true);
    EXPECT_TRUE(sensor.running);
    EXPECT_TRUE(g.enabled());
    input.injectGyroRotationRateUnbiased({9, 9, 9});
    frame();
    EXPECT_NEAR(g.attitude().y, 0.6f, 1e-7);
    EXPECT_NEAR(g.attitude().w, 0.8f, 1e-7);
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3(0.25f, -0.125f, 2)) << "the device's reading wins over injection";

    // read() now returns false, and the injected 9s must not come back to fill the gap.
    frame();
    EXPECT_EQ(g.rotationRateUnbiased(), Vector3(0.25f, -0.125f, 2)) << "no new sample: the last one stays";

    g.setEnabled(false);
    EXPECT_FALSE(sensor.running);
}

TEST_F(InputTest, AGyroscopeThatCannotStartOrIsMissingStaysOff) {
    auto owned = std::make_unique<FakeSensor>();
    FakeSensor& sensor = *owned;
    sensor.canStart = false;
    input.setGyroscopeSensor(std::move(owned));
    input.gyro().setEnabled(true);
    EXPECT_FALSE(input.gyro().enabled()) << "the sensor refused to start";
    EXPECT_EQ(sensor.starts, 1);

    // Presence is asked of the sensor again, not remembered from attaching, so changing the flag
    // alone is enough.
    sensor.canStart = true;
    sensor.hasGyroscope = false;
    EXPECT_FALSE(input.gyro().supported());
    input.gyro().setEnabled(true);
    EXPECT_FALSE(input.gyro().enabled());
    EXPECT_EQ(sensor.starts, 1) << "a device without a gyroscope is not asked to start one";
}

TEST_F(InputTest, ReplacingTheSensorKeepsTheGyroscopeOnAndDetachingGoesBackToInjection) {
    input.gyro().setEnabled(true);
    auto owned = std::make_unique<FakeSensor>();
    FakeSensor& sensor = *owned;
    input.setGyroscopeSensor(std::move(owned));
    EXPECT_TRUE(sensor.running) << "switched on before the sensor came, so the sensor runs";
    EXPECT_TRUE(input.gyro().enabled());

    input.setGyroscopeSensor(nullptr);
    EXPECT_TRUE(input.gyro().enabled());
    // This is already a unit quaternion, 0.0784 + 0.9216 = 1, so normalising keeps x at 0.28.
    input.injectGyroAttitude({0.28f, 0, 0, 0.96f});
    frame();
    EXPECT_NEAR(input.gyro().attitude().x, 0.28f, 1e-7);
}

}  // namespace
}  // namespace quarn::rt
