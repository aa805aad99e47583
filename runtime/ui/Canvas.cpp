/*
 * Finds the canvas that governs a piece of UI and keeps a root screen-space canvas fitted to the
 * screen or to its camera's view. Getters for shared settings read the root canvas, while setters
 * write this canvas's own field, mark a UI change and, where placement depends on the value, call
 * refreshPlacement. That method compares the wanted placement with the last applied one in
 * placed_, and moves the scene object and its UiRect only when something differs. Enabling and
 * reparenting clear placed_ first, which forces a full placement.
 */
#include "runtime/ui/Canvas.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

Canvas* Canvas::findFor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    }
    return nullptr;
}

Vector2 Canvas::screenSize() {
    if (Engine* e = Engine::tryCurrent()) {
        const RuntimeSettings& s = e->settings();
        return {static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
    }
    return {1080.0f, 1920.0f};
}

Rect Canvas::safeArea() {
    Vector2 screen = screenSize();
    float left = 0, top = 0, right = 0, bottom = 0;
    if (Engine* e = Engine::tryCurrent()) {
        const RuntimeSettings& s = e->settings();
        // Negative insets count as 0, so the safe area can't reach beyond the screen.
        left = static_cast<float>(std::max(0, s.safeAreaLeft));
        top = static_cast<float>(std::max(0, s.safeAreaTop));
        right = static_cast<float>(std::max(0, s.safeAreaRight));
        bottom = static_cast<float>(std::max(0, s.safeAreaBottom));
    }
    auto span = [](float size, float start, float end, float& from, float& length) {
        if (start + end > size) {
            // Insets that overlap meet where they would split the screen.
            float total = start + end;
            // Shares the size out in proportion to the insets: size 1000 with insets 900 and 300
            // gives 1000 * 900 / 1200 = 750, with length 0.
            from = total > 0.0f ? size * start / total : 0.0f;
            length = 0.0f;
        } else {
            from = start;
            length = size - start - end;
        }
    };
    float x, w, y, h;
    span(screen.x, left, right, x, w);
    // The bottom inset is the start here because y runs up from the bottom-left corner.
    span(screen.y, bottom, top, y, h);
    return Rect(x, y, w, h);
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    const SceneObject* o = sceneObject();
    // The walk doesn't stop at the first canvas found: each higher one replaces it, so the topmost
    // wins. With none above, the canvas is its own root and the result is never null.
    for (const SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent()) {
        if (Canvas* c = p->getComponent<Canvas>()) root = c;
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

CanvasRenderMode Canvas::renderMode() const { return rootCanvas()->renderMode_; }

void Canvas::setRenderMode(CanvasRenderMode mode) {
    if (renderMode_ == mode) return;
    // On a nested canvas the value is stored but renderMode() still reports the root's; it takes
    // effect once this canvas is itself the root.
    renderMode_ = mode;
    UiService::noteChange();
    refreshPlacement();
}

Camera* Canvas::worldCamera() const { return rootCanvas()->worldCamera_.get(); }

void Canvas::setWorldCamera(Camera* camera) {
    if (worldCamera_ == camera) return;
    worldCamera_ = camera;
    UiService::noteChange();
    refreshPlacement();
}

float Canvas::planeDistance() const { return rootCanvas()->planeDistance_; }

void Canvas::setPlaneDistance(float distance) {
    if (planeDistance_ == distance) return;
    planeDistance_ = distance;
    UiService::noteChange();
    refreshPlacement();
}

float Canvas::scaleFactor() const {
    float f = rootCanvas()->scaleFactor_;
    // A factor of 0 or less reads as 1, the same rule refreshPlacement applies before dividing by
    // it.
    return f > 0.0f ? f : 1.0f;
}

void Canvas::setScaleFactor(float factor) {
    if (scaleFactor_ == factor) return;
    scaleFactor_ = factor;
    UiService::noteChange();
    refreshPlacement();
}

void Canvas::setSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    UiService::noteChange();
}

UiRect& Canvas::uiRect() const { return UiRect::of(owner()); }

namespace {
void setWorldScale(SceneObject& o, float s) {
    Vector3 ps = o.parent() ? o.parent()->lossyScale() : Vector3(1, 1, 1);
    // Dividing by the parent's world scale cancels it: a wanted scale of 2 under a parent scaled
    // by 4 gives a local scale of 0.5. On an axis where the parent's scale is 0 the wanted value
    // is kept undivided.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    o.setLocalScale(Vector3(div(s, ps.x), div(s, ps.y), div(s, ps.z)));
}
}  // namespace

void Canvas::refreshPlacement() {
    // The flag makes a call that comes back in from the setters below return at once instead of
    // recursing.
    if (refreshing_.value || !sceneObject() || !alive()) return;
    UiRect* rect = sceneObject()->getComponent<UiRect>();
    bool drives = isActiveAndEnabled() && renderMode_ != CanvasRenderMode::WorldSpace && isRootCanvas();
    if (!drives) {
        // The claim is dropped only if it is this canvas's own, so another canvas driving the rect
        // keeps it. Clearing valid makes the next driving call place everything anew.
        if (rect && rect->drivingCanvas_.value == id()) rect->drivingCanvas_ = ObjectId{};
        placed_->valid = false;
        return;
    }
    Camera* cam = renderMode_ == CanvasRenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
    Vector2 screen = screenSize();
    float sf = scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
    Placed want;
    want.valid = true;
    want.mode = renderMode_;
    want.width = screen.x;
    want.height = screen.y;
    want.scale = sf;
    want.plane = planeDistance_;
    // Without a usable camera want.camera stays none, which selects the overlay branch below even
    // in camera mode.
    if (cam && cam->sceneObject()) {
        want.camera = cam->id();
        want.cameraPlacement = cam->sceneObject()->placementVersion();
        want.cameraSettings = cam->settingsVersion();
    }
    SceneObject& o = *sceneObject();
    // This is a reference, not a copy: it shows the old placement only until placed_ is assigned
    // near the end, so the scale comparison there has to come first.
    const Placed& had = placed_.value;
    if (had.valid && had.mode == want.mode && had.width == want.width && had.height == want.height &&
        had.scale == want.scale && had.plane == want.plane && had.camera == want.camera &&
        had.cameraPlacement == want.cameraPlacement && had.cameraSettings == want.cameraSettings &&
        rect && rect->drivingCanvas_.value == id()) {
        return;
    }

    refreshing_ = true;
    try {
        UiRect& r = rect ? *rect : UiRect::of(o);
        r.drivingCanvas_ = id();
        r.setAnchorMin(Vector2::zero());
        r.setAnchorMax(Vector2::zero());
        r.setPivot(Vector2(0.5f, 0.5f));
        // Size and scale cancel out: a 1080 x 1920 screen with factor 2 gives a 540 x 960 rect,
        // which the world scale of 2 brings back to 1080 x 1920. The centred pivot is why the
        // overlay position is half the screen size.
        r.setSizeDelta(Vector2(screen.x / sf, screen.y / sf));
        if (want.camera.isNone()) {
            // Overlay: one world unit is one screen pixel, the origin at the screen's bottom-left corner.
            o.setPosition(Vector3(screen.x * 0.5f, screen.y * 0.5f, 0.0f));
            o.setRotation(Quaternion::identity());
            setWorldScale(o, sf);
        } else {
            const SceneObject& co = *cam->sceneObject();
            Quaternion rot = co.rotation();
            o.setPosition(co.position() + rot * Vector3(0.0f, 0.0f, planeDistance_));
            o.setRotation(rot);
            float unitsHigh = screen.y / sf;
            // Fits the rect's height to the view at that distance: about 115.5 world units over
            // 960 canvas units gives a scale near 0.12.
            setWorldScale(o, unitsHigh > 0.0f ? cam->viewHeightAt(planeDistance_) / unitsHigh : 1.0f);
        }
        // Placement changes above made the camera's own version move only if the canvas holds the camera.
        if (cam && cam->sceneObject()) want.cameraPlacement = cam->sceneObject()->placementVersion();
        // Text is laid out in canvas pixels: a new scale factor changes every label's glyphs below.
        if (had.valid && had.scale != want.scale) {
            if (UiService* s = UiService::current()) s->queueSubtreeRebuild(o);
        }
        placed_ = want;
    } catch (...) {
        // If the flag stayed set, every later call would return at the top and the canvas would
        // never be placed again. placed_ keeps its old value, as the new placement wasn't
        // completed.
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

void Canvas::onEnable() {
    if (UiService* s = UiService::current()) s->addCanvas(*this);
    placed_->valid = false;
    UiService::noteChange();
    refreshPlacement();
}

void Canvas::onDisable() {
    if (UiService* s = UiService::existing()) s->removeCanvas(*this);
    UiService::noteChange();
    // Once the canvas no longer counts as active and enabled, this call does no placing and only
    // gives up the claim on the rect.
    refreshPlacement();
}

void Canvas::onParentChanged() {
    // setWorldScale depends on the parent's scale, which placed_ doesn't record, so the comparison
    // alone could miss a new parent. The move may also turn a root into a nested canvas or back.
    placed_->valid = false;
    UiService::noteChange();
    refreshPlacement();
}

}  // namespace quarn::rt
