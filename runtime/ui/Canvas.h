#pragma once
// The root of a piece of UI. A root canvas (one with no canvas above it) in a screen-space mode covers the
// screen: its UiRect is screen size / scale factor units, and its scene object is placed so that the rect fills
// the view. In overlay mode the canvas's world units are screen pixels (origin at the bottom-left of the screen);
// in camera mode the rect stands `planeDistance` in front of its world camera, facing it (without a camera it
// falls back to overlay placement); in world space the canvas is an ordinary object the scene places.
// A canvas below another one takes its render mode, camera and scale factor from the root.

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Transient.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace quarn::rt {

class Camera;
class UiRect;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
    QUARN_OBJECT(Canvas, Component)
public:
    Canvas() = default;

    // The nearest canvas on `object` or its ancestors (inactive ones included); null if there is none.
    static Canvas* findFor(const SceneObject& object);
    // The screen size in pixels from the engine's settings (1080 x 1920 unless set otherwise).
    static Vector2 screenSize();
    // The screen without the safe-area insets of the engine's settings, in pixels from the bottom-left corner;
    // insets larger than the screen leave an empty area at the screen's middle, never a negative one.
    static Rect safeArea();

    // Render mode, world camera and scale factor of the root canvas (this one's own when it is the root).
    CanvasRenderMode renderMode() const;
    void setRenderMode(CanvasRenderMode mode);
    Camera* worldCamera() const;
    void setWorldCamera(Camera* camera);
    float planeDistance() const;
    void setPlaneDistance(float distance);
    // Canvas pixels per unit; a root screen-space canvas is screen size / scaleFactor units large.
    float scaleFactor() const;
    void setScaleFactor(float factor);
    int sortingOrder() const noexcept { return sortingOrder_; }
    void setSortingOrder(int order);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // This canvas's UiRect (added when missing).
    UiRect& uiRect() const;

    // Puts a root screen-space canvas over the screen again if the screen, the camera or a setting changed.
    // The layout phase calls it every frame; rect queries on the canvas's own rect call it too.
    void refreshPlacement();

    void onEnable() override;
    void onDisable() override;
    void onParentChanged() override;

private:
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    int sortingOrder_ = 0;

    struct Placed {
        bool valid = false;
        CanvasRenderMode mode{};
        float width = 0, height = 0, scale = 0, plane = 0;
        ObjectId camera{};
        std::uint64_t cameraPlacement = 0;
        std::uint64_t cameraSettings = 0;
    };
    Transient<Placed> placed_;
    Transient<bool> refreshing_;
};

}  // namespace quarn::rt
