#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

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
    EXPECT_THROW(InputEvent::gyroVector(GyroReading::Attitude, {0, 0, 1}), std::invalid_argument);
    for (double interval : {0.0, -0.1, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(interval);
        EXPECT_THROW(input.gyro().setUpdateInterval(interval), std::invalid_argument);
    }
    input.gyro().setUpdateInterval(0.1);
    EXPECT_EQ(input.gyro().updateInterval(), 0.1);
    frame();
    EXPECT_EQ(input.gyro().attitude(), Quaternion::identity());
}

}  // namespace
}  // namespace quarn::rt
