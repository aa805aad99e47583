/*
 * Converts points between world space, the 0 to 1 viewport and screen pixels, and holds the
 * projection settings those conversions read. Screen conversions go through the viewport ones,
 * which use the scene object's position and rotation together with the field of view or
 * orthographic size. Projection setters raise a version number that Canvas::refreshPlacement
 * compares to notice a changed camera. Enabling a camera adds it to the UiService list that main()
 * searches, and disabling removes it.
 */
#include "runtime/ui/Camera.h"

#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

Camera* Camera::main() {
    UiService* s = UiService::current();
    if (!s) return nullptr;
    // The list holds ids, so each is resolved again here, and one that yields no Camera is
    // skipped.
    for (ObjectId id : s->cameras()) {
        auto* c = objectCast<Camera>(ObjectTable::resolve(id));
        if (c && c->isActiveAndEnabled() && c->isMainCamera_) return c;
    }
    return nullptr;
}

void Camera::setMainCamera(bool main) {
    if (isMainCamera_ == main) return;
    isMainCamera_ = main;
    UiService::noteChange();  // world-space canvases without a camera of their own are seen through it
}

void Camera::setOrthographic(bool value) {
    if (orthographic_ == value) return;
    orthographic_ = value;
    // A camera-mode canvas is placed again when this number differs from the one it stored.
    // Setting an equal value returns before this point, so it causes no new placement.
    ++settingsVersion_;
    UiService::noteChange();
}

void Camera::setFieldOfView(float degrees) {
    if (fieldOfView_ == degrees) return;
    fieldOfView_ = degrees;
    ++settingsVersion_;
    UiService::noteChange();
}

void Camera::setOrthographicSize(float size) {
    if (orthographicSize_ == size) return;
    orthographicSize_ = size;
    ++settingsVersion_;
    UiService::noteChange();
}

void Camera::setNearClipPlane(float distance) {
    if (near_ == distance) return;
    near_ = distance;
    ++settingsVersion_;
    UiService::noteChange();
}

void Camera::setFarClipPlane(float distance) {
    if (far_ == distance) return;
    far_ = distance;
    ++settingsVersion_;
    UiService::noteChange();
}

float Camera::pixelWidth() const { return Canvas::screenSize().x; }
float Camera::pixelHeight() const { return Canvas::screenSize().y; }

float Camera::aspect() const {
    Vector2 s = Canvas::screenSize();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

float Camera::viewHeightAt(float distance) const {
    if (orthographic_) return 2.0f * orthographicSize_;
    // The height grows linearly with distance: 60 degrees at distance 100 gives 2 * 100 *
    // tan(30°), about 115.5 world units.
    return 2.0f * distance * std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
}

Vector3 Camera::toCameraSpace(const Vector3& world) const {
    const SceneObject* o = sceneObject();
    if (!o) return world;
    // The position is subtracted before the inverse rotation; fromCameraSpace undoes this by
    // rotating first and adding the position last.
    return o->rotation().inverse() * (world - o->position());
}

Vector3 Camera::fromCameraSpace(const Vector3& local) const {
    const SceneObject* o = sceneObject();
    if (!o) return local;
    return o->position() + o->rotation() * local;
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    Vector3 v = toCameraSpace(world);
    float halfH, halfW;
    if (orthographic_) {
        halfH = orthographicSize_;
    } else {
        // The perspective divide; a point in the camera's own plane is pushed a hair forward.
        float z = v.z;
        if (z == 0.0f) z = 1e-7f;
        // Behind a perspective camera z is negative, so both half extents are negative and x and y
        // come out mirrored. Callers can tell such points by the negative z in the result.
        halfH = z * std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    }
    halfW = halfH * aspect();
    float nx = halfW != 0.0f ? v.x / halfW : 0.0f;
    float ny = halfH != 0.0f ? v.y / halfH : 0.0f;
    // Maps -1..1 to 0..1: with orthographic size 5 and aspect 0.5625, halfW is 2.8125, so a local
    // x of 2.8125 gives viewport x 1. The z returned is the real depth, without the nudge.
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vector3 Camera::viewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

Vector3 Camera::screenToViewportPoint(const Vector3& screen) const {
    float w = pixelWidth(), h = pixelHeight();
    return {w > 0 ? screen.x / w : 0.0f, h > 0 ? screen.y / h : 0.0f, screen.z};
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
    // In perspective a viewport z of 0 makes both extents 0, so every viewport point lands on the
    // camera's position.
    float halfH = orthographic_ ? orthographicSize_ : viewport.z * std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    float halfW = halfH * aspect();
    Vector3 local((viewport.x * 2.0f - 1.0f) * halfW, (viewport.y * 2.0f - 1.0f) * halfH, viewport.z);
    return fromCameraSpace(local);
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vector2 viewport) const {
    Ray ray;
    ray.origin = viewportToWorldPoint(Vector3(viewport.x, viewport.y, near_));
    const SceneObject* o = sceneObject();
    Quaternion rot = o ? o->rotation() : Quaternion::identity();
    if (orthographic_) {
        ray.direction = rot * Vector3::forward();
    } else {
        Vector3 eye = o ? o->position() : Vector3::zero();
        ray.direction = (ray.origin - eye).normalized();
        // With near_ at 0 the origin falls on the eye and the difference has no direction; a zero
        // result is replaced by the view axis.
        if (ray.direction == Vector3::zero()) ray.direction = rot * Vector3::forward();
    }
    return ray;
}

Ray Camera::screenPointToRay(Vector2 screen) const {
    // The z of 0 is not used further: viewportPointToRay puts the origin at near_.
    Vector3 v = screenToViewportPoint(Vector3(screen.x, screen.y, 0.0f));
    return viewportPointToRay(Vector2(v.x, v.y));
}

void Camera::onEnable() {
    if (UiService* s = UiService::current()) s->addCamera(*this);
}

void Camera::onDisable() {
    if (UiService* s = UiService::existing()) s->removeCamera(*this);
}

}  // namespace quarn::rt
