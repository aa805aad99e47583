/*
 * Works out a scale factor, fixed or derived from the screen size, and hands it to the Canvas on
 * the same scene object. Setters reject bad values before storing anything and then mark for
 * layout; applyLayout does the actual update. While enabled it is also registered with UiService
 * as a screen watcher.
 */
#include "runtime/ui/CanvasScaler.h"

#include <cmath>
#include <stdexcept>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

void CanvasScaler::setScaleMode(CanvasScaleMode mode) {
    int v = static_cast<int>(mode);
    // An enum variable can hold an integer that matches no enumerator, so the range is checked.
    if (v < 0 || v > 1) throw std::invalid_argument("scaleMode must be a CanvasScaleMode");
    if (mode == mode_) return;
    mode_ = mode;
    markForLayout();
}

void CanvasScaler::setScaleFactor(float factor) {
    if (!std::isfinite(factor) || factor <= 0.0f) throw std::invalid_argument("scaleFactor must be above 0");
    if (factor == scaleFactor_) return;
    scaleFactor_ = factor;
    markForLayout();
}

void CanvasScaler::setReferenceResolution(Vector2 size) {
    // scaleFor divides by both sides and takes logarithms, so neither may be 0 or negative.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0.0f || size.y <= 0.0f) {
        throw std::invalid_argument("referenceResolution must be above 0 on both sides");
    }
    if (size == reference_) return;
    reference_ = size;
    markForLayout();
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
    // The negated form also rejects NaN, which fails both comparisons.
    if (!(match >= 0.0f && match <= 1.0f)) throw std::invalid_argument("matchWidthOrHeight must be within 0..1");
    if (match == match_) return;
    match_ = match;
    markForLayout();
}

float CanvasScaler::scaleFor(Vector2 screen) const {
    if (mode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_;
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    double logWidth = std::log2(double(screen.x) / reference_.x);
    double logHeight = std::log2(double(screen.y) / reference_.y);
    // Blending logarithms makes opposite ratios cancel: a 2000 x 500 screen against a 1000 x 1000
    // reference gives logs 1 and -1, so match 0.5 yields scale 1, where a plain average would give
    // 1.25. Match 0 follows the width alone (2), match 1 the height alone (0.5).
    return static_cast<float>(std::exp2(logWidth + (logHeight - logWidth) * match_));
}

void CanvasScaler::applyLayout() {
    Canvas* canvas = sceneObject() ? sceneObject()->getComponent<Canvas>() : nullptr;
    // An unchanged factor costs little, as Canvas::setScaleFactor returns early on an equal value.
    if (canvas) canvas->setScaleFactor(scaleFor(Canvas::screenSize()));
}

void CanvasScaler::onEnable() {
    if (UiService* s = UiService::current()) s->addScreenWatcher(*this);
    LayoutController::onEnable();
}

void CanvasScaler::onDisable() {
    if (UiService* s = UiService::existing()) s->removeScreenWatcher(*this);
    LayoutController::onDisable();
}

}  // namespace quarn::rt
