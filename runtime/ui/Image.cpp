#include "runtime/ui/Image.h"

#include <cmath>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

Sprite* Image::sprite() const { return sprite_.get(); }

void Image::setSprite(Sprite* sprite) {
    if (sprite_.get() == sprite) return;
    sprite_ = sprite;
    setAllDirty();
}

void Image::setImageType(ImageType type) {
    if (type_ == type) return;
    type_ = type;
    setVerticesDirty();
}

void Image::setFillMethod(FillMethod method) {
    if (fillMethod_ == method) return;
    fillMethod_ = method;
    setVerticesDirty();
}

void Image::setFillAmount(float amount) {
    amount = clamp01(amount);
    if (fillAmount_ == amount) return;
    fillAmount_ = amount;
    if (type_ == ImageType::Filled) setVerticesDirty();
}

void Image::setFillOrigin(int origin) {
    if (fillOrigin_ == origin) return;
    fillOrigin_ = origin;
    setVerticesDirty();
}

void Image::setFillClockwise(bool clockwise) {
    if (fillClockwise_ == clockwise) return;
    fillClockwise_ = clockwise;
    setVerticesDirty();
}

void Image::setPreserveAspect(bool value) {
    if (preserveAspect_ == value) return;
    preserveAspect_ = value;
    setVerticesDirty();
}

void Image::setNativeSize() {
    Sprite* s = sprite();
    UiRect* r = uiRect();
    if (!s || !r) return;
    // One texel is one unit at the standard 100 texels per unit.
    float k = s->pixelsPerUnit() > 0.0f ? 100.0f / s->pixelsPerUnit() : 1.0f;
    r->setAnchorMax(r->anchorMin());
    r->setSizeDelta(s->size() * k);
    setAllDirty();
}

Texture* Image::mainTexture() const {
    Sprite* s = sprite();
    return s ? s->texture() : nullptr;
}

Rect Image::drawingRect() const {
    UiRect* rt = uiRect();
    if (!rt) return Rect{};
    Rect r = rt->rect();
    Sprite* s = sprite();
    if (!preserveAspect_ || !s || s->size().y <= 0.0f || r.height <= 0.0f || r.width <= 0.0f) return r;
    float spriteRatio = s->size().x / s->size().y;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rt->pivot();
    if (spriteRatio > rectRatio) {
        float oldH = r.height;
        r.height = r.width / spriteRatio;
        r.y += (oldH - r.height) * pivot.y;
    } else {
        float oldW = r.width;
        r.width = r.height * spriteRatio;
        r.x += (oldW - r.width) * pivot.x;
    }
    return r;
}

void Image::addQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) const {
    UiVertex quad[4] = {
        {Vector3(p0.x, p0.y, 0.0f), c, Vector2(uv0.x, uv0.y)},
        {Vector3(p0.x, p1.y, 0.0f), c, Vector2(uv0.x, uv1.y)},
        {Vector3(p1.x, p1.y, 0.0f), c, Vector2(uv1.x, uv1.y)},
        {Vector3(p1.x, p0.y, 0.0f), c, Vector2(uv1.x, uv0.y)},
    };
    vh.addUiVertexQuad(quad);
}

void Image::populateRadial(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const {
    // Four quadrants around the centre, swept one after another from the origin edge. Within a quadrant the
    // sweep is measured in the rect's normalised square, so an eighth of the fill always reaches a corner.
    static const Vector2 kStart[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    int origin = ((fillOrigin_ % 4) + 4) % 4;
    Vector2 s = kStart[origin];
    auto turn = [this](Vector2 d) { return fillClockwise_ ? Vector2(d.y, -d.x) : Vector2(-d.y, d.x); };
    Vector2 centre = r.center(), half(r.width * 0.5f, r.height * 0.5f);
    Vector2 uvCentre = uv.center(), uvHalf(uv.width * 0.5f, uv.height * 0.5f);
    float total = fillAmount_ * 90.0f * 4.0f;
    for (int q = 0; q < 4; ++q, s = turn(s)) {
        float covered = clamp(total - 90.0f * static_cast<float>(q), 0.0f, 90.0f);
        if (covered <= 0.0f) break;
        Vector2 e = turn(s);
        auto at = [&](float a, float b) {
            Vector2 d = s * a + e * b;
            UiVertex v;
            v.position = Vector3(centre.x + d.x * half.x, centre.y + d.y * half.y, 0.0f);
            v.uv0 = Vector2(uvCentre.x + d.x * uvHalf.x, uvCentre.y + d.y * uvHalf.y);
            v.color = c;
            return v;
        };
        UiVertex quad[4];
        quad[0] = at(0.0f, 0.0f);
        quad[1] = at(1.0f, 0.0f);
        if (covered >= 90.0f) {
            quad[2] = at(1.0f, 1.0f);
            quad[3] = at(0.0f, 1.0f);
        } else if (covered <= 45.0f) {
            quad[2] = at(1.0f, std::tan(covered * kDeg2Rad));
            quad[3] = quad[2];
        } else {
            quad[2] = at(1.0f, 1.0f);
            quad[3] = at(std::tan((90.0f - covered) * kDeg2Rad), 1.0f);
        }
        vh.addUiVertexQuad(quad);
    }
}

void Image::populateMesh(VertexHelper& vh) {
    Rect r = drawingRect();
    Sprite* s = sprite();
    Rect uv = s ? s->uvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    Color32 c = toColor32(color_);
    Vector2 p0 = r.min(), p1 = r.max(), uv0 = uv.min(), uv1 = uv.max();
    if (type_ != ImageType::Filled) {
        addQuad(vh, p0, p1, uv0, uv1, c);
        return;
    }
    float f = fillAmount_;
    if (f <= 0.0f) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
                p0.x = p1.x - r.width * f;
                uv0.x = uv1.x - uv.width * f;
            } else {
                p1.x = p0.x + r.width * f;
                uv1.x = uv0.x + uv.width * f;
            }
            addQuad(vh, p0, p1, uv0, uv1, c);
            break;
        case FillMethod::Vertical:
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) {
                p0.y = p1.y - r.height * f;
                uv0.y = uv1.y - uv.height * f;
            } else {
                p1.y = p0.y + r.height * f;
                uv1.y = uv0.y + uv.height * f;
            }
            addQuad(vh, p0, p1, uv0, uv1, c);
            break;
        case FillMethod::Radial360:
            if (f >= 1.0f) {
                addQuad(vh, p0, p1, uv0, uv1, c);
            } else {
                populateRadial(vh, r, uv, c);
            }
            break;
    }
}

}  // namespace quarn::rt
