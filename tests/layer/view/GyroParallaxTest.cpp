// The gyroscope components driven by injected readings: MainCameraRotate's sway easing back 5.5 % a frame, the
// rate clamp at 10, the component clamp with its normalisation, the reverse_ flags, attitude mode with and
// without gyroscope_sphere and a device without a gyroscope; GyroDemo's rig and its 20 % easing; UIGyrosCope's
// upright conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ViewTestSupport.h"
#include "layer/view/GyroDemo.h"
#include "layer/view/MainCameraRotate.h"
#include "layer/view/UIGyrosCope.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"

namespace quarn::test {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

Quaternion aboutX(double deg) { return {float(std::sin(deg * kDeg / 2)), 0, 0, float(std::cos(deg * kDeg / 2))}; }
Quaternion aboutY(double deg) { return {0, float(std::sin(deg * kDeg / 2)), 0, float(std::cos(deg * kDeg / 2))}; }
// The signed turn of a rotation about one axis, from its quaternion component on that axis.
double signedTurn(float component, float w) { return 2.0 * std::atan2(double(component), double(w)) / kDeg; }

class CameraRotateTest : public ViewTest {
protected:
    rt::SceneObject* cam = nullptr;
    MainCameraRotate* rotate = nullptr;

    // The camera starts at `start`; the first frame takes it as the starting rotation.
    void begin(Quaternion start, bool sway = true) {
        cam = rt::SceneObject::create("Camera");
        cam->setLocalRotation(start);
        rotate = cam->addComponent<MainCameraRotate>();
        rotate->needBack = sway;
        input().injectGyroRotationRateUnbiased({0, 0, 0});  // the device at rest until the test turns it
        frame();
    }
    void rate(float x, float y, float z = 0) {
        input().injectGyroRotationRateUnbiased({x, y, z});
        frame();
    }
};

TEST_F(CameraRotateTest, AtRestTheSwayEasesBackFivePointFivePercentOfTheRemainingAngleAFrame) {
    const Quaternion start = Quaternion::euler(0, 0, 25);
    begin(start);
    EXPECT_TRUE(gyro().enabled()) << "switched on at start";
    EXPECT_EQ(rotate->initRotation(), start);
    cam->setLocalRotation(start * aboutX(2.5));  // pushed off by 2.5 degrees in its own frame
    std::vector<double> angles;
    for (int i = 0; i < 12; ++i) {
        frame();
        angles.push_back(angleBetween(cam->localRotation(), start));
    }
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(angles[i], 2.5 * std::pow(0.945, i + 1), 1e-4) << "frame " << i + 1;
    EXPECT_EQ(rotate->vertRotateRate(), 0.0f);
    EXPECT_FALSE(std::signbit(rotate->vertRotateRate())) << "a rate of 0 stays 0";
}

TEST_F(CameraRotateTest, ARateOfTenTurnsByPiDegreesForTheFrameWithItsSignKept) {
    struct Case {
        float rateX;
        float scale;
        double turned;  // degrees about x before the spring-back
    };
    for (Case c : {Case{10, 1, 3.1415927}, Case{-10, 1, -3.1415927}, Case{3, 1, 3}, Case{10, 0.5f, 1.5707963},
                   Case{-2.75f, 1, -2.75}}) {
        SCOPED_TRACE(c.rateX);
        begin(Quaternion::identity());
        rotate->vertRotateRateScale = c.scale;
        rate(c.rateX, 0);
        EXPECT_NEAR(std::fabs(rotate->vertRotateRate()), std::fmin(std::fabs(c.rateX), 3.1415927f), 1e-6);
        const Quaternion q = cam->localRotation();
        EXPECT_NEAR(signedTurn(q.x, q.w), c.turned * 0.945, 1e-4);
        engine.destroyNow(cam);
    }
}

TEST_F(CameraRotateTest, TheQuaternionsXAndYAreClampedAroundTheStartAndTheRotationIsNormalised) {
    begin(Quaternion::identity());
    cam->setLocalRotation(aboutX(5));
    rate(10, 0);
    // 5 + pi degrees gives x = sin(4.07 deg) > 0.05: clamped to 0.05 with w kept, then made unit length.
    const double w = std::cos((5 + 3.1415927) / 2 * kDeg);
    const Quaternion q = cam->localRotation();
    EXPECT_NEAR(lengthOf(q), 1.0, 1e-6);
    EXPECT_NEAR(signedTurn(q.x, q.w), 0.945 * 2 * std::atan2(0.05, w) / kDeg, 1e-4);

    engine.destroyNow(cam);
    begin(Quaternion::identity());
    cam->setLocalRotation(aboutY(-3));
    rate(0, -10);
    const double wy = std::cos((3 + 3.1415927) / 2 * kDeg);
    const Quaternion qy = cam->localRotation();
    EXPECT_NEAR(lengthOf(qy), 1.0, 1e-6);
    EXPECT_NEAR(signedTurn(qy.y, qy.w), -0.945 * 2 * std::atan2(0.03, wy) / kDeg, 1e-4);

    // Held at a rate of 10, x never gets past the range (0.05, a little more once normalised) plus nothing.
    for (int i = 0; i < 40; ++i) {
        rate(10, 10);
        EXPECT_LE(cam->localRotation().x, 0.0501f);
        EXPECT_LE(cam->localRotation().y, 0.0301f);
    }
}

TEST_F(CameraRotateTest, ClearingReverseXOrReverseYInvertsThatSway) {
    struct Case {
        bool reverseX, reverseY;
        double signX, signY;
    };
    for (Case c : {Case{true, true, 1, 1}, Case{false, true, -1, 1}, Case{true, false, 1, -1}, Case{false, false, -1, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.reverseX << c.reverseY);
        begin(Quaternion::identity());
        rotate->reverseX = c.reverseX;
        rotate->reverseY = c.reverseY;
        rotate->horiRotateRateScale = 0;
        rate(1.25f, 0.5f);
        Quaternion q = cam->localRotation();
        EXPECT_NEAR(signedTurn(q.x, q.w), c.signX * 1.25 * 0.945, 1e-4) << "x alone (no turn about y)";
        EXPECT_NEAR(rotate->horiRotateRate(), c.signY * 0.5, 1e-7);
        rotate->horiRotateRateScale = 1;
        rotate->vertRotateRateScale = 0;
        cam->setLocalRotation(Quaternion::identity());
        rate(1.25f, 0.5f);
        q = cam->localRotation();
        EXPECT_NEAR(signedTurn(q.y, q.w), c.signY * 0.5 * 0.945, 1e-4);
        engine.destroyNow(cam);
    }
}

TEST_F(CameraRotateTest, AttitudeModeTurnsTheObjectOnlyWhileTheSphereIsSet) {
    const Quaternion start = Quaternion::euler(10, 0, 0);
    begin(start, false);
    input().injectGyroAttitude(aboutX(90));
    frame();
    EXPECT_NEAR(angleBetween(cam->localRotation(), start), 0.0, 1e-4) << "no sphere: the camera keeps its rotation";

    rt::SceneObject* sphere = rt::SceneObject::create("Sphere");
    rotate->gyroscopeSphere = sphere;
    frame();
    // attitude x (0, 0, 1, 0): half a turn about z, then the device's quarter turn about x.
    expectNear(cam->localRotation() * Vector3(0, 0, 1), {0, -1, 0}, 1e-6f, "forward turns down");
    expectNear(cam->localRotation() * Vector3(1, 0, 0), {-1, 0, 0}, 1e-6f, "right turns left");
    EXPECT_NEAR(angleBetween(sphere->localRotation(), Quaternion::identity()), 0.0, 1e-6) << "the sphere is not turned";

    engine.destroyNow(sphere);
    const Quaternion held = cam->localRotation();
    input().injectGyroAttitude(aboutY(30));
    frame();
    EXPECT_NEAR(angleBetween(cam->localRotation(), held), 0.0, 1e-4) << "a destroyed sphere counts as unset";

    rotate->needBack = true;  // scripts may switch modes at any time
    rate(2, 0);
    EXPECT_GT(angleBetween(cam->localRotation(), held), 0.1) << "now swaying";
}

TEST_F(CameraRotateTest, OnADeviceWithoutAGyroscopeNeitherModeDoesAnything) {
    gyro().setSupported(false);
    const Quaternion start = Quaternion::euler(0, 15, 0);
    begin(start);
    EXPECT_FALSE(gyro().enabled());
    cam->setLocalRotation(start * aboutX(2));
    rate(10, 10);
    EXPECT_NEAR(angleBetween(cam->localRotation(), start * aboutX(2)), 0.0, 1e-5);
    rotate->needBack = false;
    rotate->gyroscopeSphere = cam;
    input().injectGyroAttitude(aboutX(90));
    frame();
    EXPECT_NEAR(angleBetween(cam->localRotation(), start * aboutX(2)), 0.0, 1e-5);
}

TEST_F(ViewTest, GyroDemoHangsItsObjectUnderTheRigAndClosesTwentyPercentOfTheAngleAFrame) {
    rt::SceneObject* rig = rt::SceneObject::create("Rig");
    rt::SceneObject* cam = rt::SceneObject::create("Camera");
    cam->setPosition({3, -2, 7});
    cam->setRotation(Quaternion::euler(0, 30, 0));
    auto* demo = cam->addComponent<GyroDemo>();
    demo->camParent = rig;
    const Quaternion target(0, 0, 1, 0);  // identity attitude x quatMult
    const double first = angleBetween(Quaternion::euler(0, 30, 0), target);
    for (int i = 1; i <= 8; ++i) {
        frame();
        EXPECT_NEAR(angleBetween(cam->localRotation(), target), first * std::pow(0.8, i), 1e-3) << "frame " << i;
    }
    EXPECT_EQ(cam->parent(), rig);
    expectNear(rig->position(), {3, -2, 7}, 1e-5f, "the rig came to the camera");
    expectNear(cam->position(), {3, -2, 7}, 1e-5f, "and the camera stayed where it was");
    EXPECT_NEAR(angleBetween(rig->rotation(), Quaternion::euler(90, 90, 0)), 0.0, 1e-4);
    EXPECT_TRUE(gyro().enabled());
    EXPECT_EQ(demo->quatMult(), target);

    input().injectGyroAttitude(aboutY(40));
    frames(60);
    EXPECT_EQ(demo->quatMap(), aboutY(40));
    EXPECT_NEAR(angleBetween(cam->localRotation(), aboutY(40) * target), 0.0, 1e-2);
}

TEST_F(ViewTest, GyroDemoWithoutARigSaysSoAndStillEasesTowardTheAttitude) {
    gyro().setSupported(false);  // it eases toward whatever is reported, with or without a gyroscope
    rt::SceneObject* cam = rt::SceneObject::create("Camera");
    cam->addComponent<GyroDemo>();
    rt::LogCapture log;
    frame();
    EXPECT_TRUE(log.contains("camParent is not set"));
    EXPECT_EQ(cam->parent(), nullptr);
    frames(60);
    EXPECT_NEAR(angleBetween(cam->localRotation(), Quaternion(0, 0, 1, 0)), 0.0, 1e-2);
}

TEST_F(ViewTest, UIGyrosCopeSetsTheWorldRotationFromTheAttitudeForAnUprightUi) {
    rt::SceneObject* parent = rt::SceneObject::create("Tilted");
    parent->setRotation(Quaternion::euler(0, 0, 15));
    rt::SceneObject* ui = rt::SceneObject::create("Ui", parent);
    auto* g = ui->addComponent<UIGyrosCope>();
    input().injectGyroAttitude(Quaternion::euler(20, 30, 40));
    frame();
    frame();
    EXPECT_TRUE(g->hasGyroscope());
    // Rx(90) x Ry(-30) x Rx(-20) x Rz(40), each an axis turn of its own.
    const Quaternion expected = Quaternion::angleAxis(90, {1, 0, 0}) * Quaternion::angleAxis(-30, {0, 1, 0}) *
                                Quaternion::angleAxis(-20, {1, 0, 0}) * Quaternion::angleAxis(40, {0, 0, 1});
    EXPECT_NEAR(angleBetween(ui->rotation(), expected), 0.0, 1e-3);

    gyro().setSupported(false);
    rt::SceneObject* other = rt::SceneObject::create("Other");
    auto* without = other->addComponent<UIGyrosCope>();
    other->setRotation(Quaternion::euler(0, 0, 15));
    frame();
    EXPECT_FALSE(without->hasGyroscope());
    EXPECT_NEAR(angleBetween(other->rotation(), Quaternion::euler(0, 0, 15)), 0.0, 1e-4);
}

}  // namespace
}  // namespace quarn::test
