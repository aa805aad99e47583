#pragma once
// A camera looking along its scene object's +z axis (+y up, +x right) and covering the whole screen.
// Perspective cameras have a vertical field of view, orthographic ones a half-height; the aspect is the
// screen's. Screen points are pixels from the bottom-left corner; viewport points go from 0 to 1; the z of both
// is the distance in front of the camera along its view axis.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/Ray.h"

namespace quarn::rt {

class Camera final : public Component {
    QUARN_OBJECT(Camera, Component)
public:
    Camera() = default;

    // The first enabled camera (in the order cameras were enabled) marked as the main camera; null if none.
    static Camera* main();

    bool isMainCamera() const noexcept { return isMainCamera_; }
    void setMainCamera(bool main);

    bool orthographic() const noexcept { return orthographic_; }
    void setOrthographic(bool value);
    // Vertical field of view in degrees (perspective).
    float fieldOfView() const noexcept { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Half the vertical extent of the view in world units (orthographic).
    float orthographicSize() const noexcept { return orthographicSize_; }
    void setOrthographicSize(float size);
    float nearClipPlane() const noexcept { return near_; }
    void setNearClipPlane(float distance);
    float farClipPlane() const noexcept { return far_; }
    void setFarClipPlane(float distance);

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    // Changes with every projection setting (canvases that follow the camera compare it).
    std::uint64_t settingsVersion() const noexcept { return settingsVersion_; }

    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    Vector3 screenToViewportPoint(const Vector3& screen) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;
    // The ray from the near plane through the screen point (along the view axis for orthographic cameras).
    Ray screenPointToRay(Vector2 screen) const;
    Ray viewportPointToRay(Vector2 viewport) const;

    // World height covered by the view at `distance` in front of the camera.
    float viewHeightAt(float distance) const;

    void onEnable() override;
    void onDisable() override;

private:
    // The point in the camera's own frame (no scale), +z forward.
    Vector3 toCameraSpace(const Vector3& world) const;
    Vector3 fromCameraSpace(const Vector3& local) const;

    bool isMainCamera_ = false;
    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    std::uint64_t settingsVersion_ = 1;
};

}  // namespace quarn::rt
