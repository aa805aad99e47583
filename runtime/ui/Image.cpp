/*
 * Builds the mesh of a sprite, or of a plain coloured rect when there is none. Setters store a
 * value and mark the mesh dirty; on a rebuild populateMesh() takes the rect from drawingRect() and
 * the sprite's texture area, then draws one quad, nine slices, repeated tiles or a partial fill.
 * Fills and cut tiles shorten positions and texture coordinates by the same fraction, so the
 * picture is cropped and not squeezed.
 */
#include "runtime/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/SceneObject.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

Sprite* Image::sprite() const { return sprite_.get(); }

void Image::setSprite(Sprite* sprite) {
    if (sprite_.get() == sprite) return;
    sprite_ = sprite;
    // Another sprite can bring another size, so the layout is marked along with the mesh.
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
    // Other image types ignore the amount, so animating it costs them no rebuild; setImageType()
    // marks the mesh itself when a stored amount comes into use.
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
    // Brings the anchors to one point before the size is written. A sprite 64 wide at 50 pixels
    // per unit has k = 2 and gets a size delta of 128.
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
    // Empty rects and sprites without height are returned as they are, which also keeps the ratios
    // below from dividing by zero.
    if (!preserveAspect_ || !s || s->size().y <= 0.0f || r.height <= 0.0f || r.width <= 0.0f) return r;
    float spriteRatio = s->size().x / s->size().y;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rt->pivot();
    // The side that is too long for the sprite's ratio is shortened, and the pivot decides where
    // the freed space goes. A square sprite in a 200 by 100 rect becomes 100 wide, and a pivot of
    // 0.5 moves it 50 to the right.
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
    // Quadrants swept one after another from the starting direction, around a pivot: the centre (360), the middle
    // of an edge (180) or a corner (90). Within a quadrant the sweep is measured in the rect's normalised square,
    // so half of a quadrant's share always reaches its corner. Positions are (pivot + s * a + e * b) * reach in
    // the normalised square, s the quadrant's start direction and e the direction it turns to.
    static const Vector2 kStart360[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    // Clockwise starts; counter-clockwise sweeps start where the clockwise ones end.
    static const Vector2 kStart180[4] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}};
    static const Vector2 kPivot180[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    static const Vector2 kStart90[4] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}};
    static const Vector2 kPivot90[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // Wraps whatever origin was set into 0..3, negative ones too: -1 becomes 3. The tables above
    // are indexed with it.
    const int origin = ((fillOrigin_ % 4) + 4) % 4;
    // A quarter turn: clockwise takes up (0, 1) to right (1, 0), counter-clockwise takes it to
    // left.
    auto turn = [this](Vector2 d) { return fillClockwise_ ? Vector2(d.y, -d.x) : Vector2(-d.y, d.x); };
    int quadrants = 4;
    Vector2 pivot(0.5f, 0.5f), reach(0.5f, 0.5f), s = kStart360[origin];
    if (fillMethod_ == FillMethod::Radial180) {
        quadrants = 2;
        pivot = kPivot180[origin];
        // A pivot in the middle of a horizontal edge has half the width on either side but the
        // full height ahead; on a vertical edge it is the reverse.
        reach = (origin % 2 == 0) ? Vector2(0.5f, 1.0f) : Vector2(1.0f, 0.5f);
        s = fillClockwise_ ? kStart180[origin] : kStart180[origin] * -1.0f;
    } else if (fillMethod_ == FillMethod::Radial90) {
        quadrants = 1;
        pivot = kPivot90[origin];
        reach = Vector2(1.0f, 1.0f);
        // The clockwise sweep's end, for a counter-clockwise one: its start turned a quarter clockwise.
        s = fillClockwise_ ? kStart90[origin] : Vector2(kStart90[origin].y, -kStart90[origin].x);
    }
    float total = fillAmount_ * 90.0f * static_cast<float>(quadrants);
    for (int q = 0; q < quadrants; ++q, s = turn(s)) {
        // Each quadrant takes up to 90 degrees of what is left. A full-circle fill of 0.4 is 144
        // degrees: 90 in the first quadrant, 54 in the second, and the loop ends at the third.
        float covered = clamp(total - 90.0f * static_cast<float>(q), 0.0f, 90.0f);
        if (covered <= 0.0f) break;
        Vector2 e = turn(s);
        auto at = [&](float a, float b) {
            Vector2 d = s * a + e * b;
            Vector2 n(pivot.x + d.x * reach.x, pivot.y + d.y * reach.y);
            UiVertex v;
            v.position = Vector3(r.x + n.x * r.width, r.y + n.y * r.height, 0.0f);
            v.uv0 = Vector2(uv.x + n.x * uv.width, uv.y + n.y * uv.height);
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
            // Up to 45 degrees the edge of the sweep meets the side facing the start direction, so
            // the shape is a triangle; its last corner is doubled because the helper takes quads.
            // At 30 degrees it reaches about 0.58 along that side.
            quad[2] = at(1.0f, std::tan(covered * kDeg2Rad));
            quad[3] = quad[2];
        } else {
            // Past 45 degrees the sweep has rounded the corner and its edge meets the next side,
            // measured from the quadrant's end: 54 degrees leave tan(36), about 0.73.
            quad[2] = at(1.0f, 1.0f);
            quad[3] = at(std::tan((90.0f - covered) * kDeg2Rad), 1.0f);
        }
        vh.addUiVertexQuad(quad);
    }
}

// Needs a sprite, which populateMesh() checks before coming here; the sprite may lack a texture.
void Image::populateSliced(VertexHelper& vh, const Rect& r, Color32 c) const {
    Sprite* s = sprite();
    Texture* t = s ? s->texture() : nullptr;
    const Rect uv = s->uvRect();
    const Vector4 b = s->border();
    // Border sizes in rect units (one texel is one unit at 100 texels per unit), shrunk in proportion where the
    // rect is narrower than the two borders together.
    const float k = s->pixelsPerUnit() > 0.0f ? 100.0f / s->pixelsPerUnit() : 1.0f;
    float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
    // Borders of 40 and 80 in a rect 60 wide are both halved to 20 and 40, so they meet without
    // crossing and the middle column vanishes.
    if (left + right > r.width && left + right > 0.0f) {
        float f = r.width / (left + right);
        left *= f;
        right *= f;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        float f = r.height / (bottom + top);
        bottom *= f;
        top *= f;
    }
    const float tw = t && t->width() > 0 ? static_cast<float>(t->width()) : 1.0f;
    const float th = t && t->height() > 0 ? static_cast<float>(t->height()) : 1.0f;
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The texture is cut at the full border in texels even when the drawn border was shrunk, so a
    // corner is scaled down as a whole and not cropped.
    const float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Drops cells without area, such as those of a zero border or a middle squeezed out
            // above.
            if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) continue;
            addQuad(vh, Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), Vector2(us[x], vs[y]),
                    Vector2(us[x + 1], vs[y + 1]), c);
        }
    }
}

// Like the sliced case, this relies on the caller having checked for a sprite.
void Image::populateTiled(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const {
    Sprite* s = sprite();
    const float k = s->pixelsPerUnit() > 0.0f ? 100.0f / s->pixelsPerUnit() : 1.0f;
    float tileW = s->size().x * k, tileH = s->size().y * k;
    if (tileW <= 0.0f || tileH <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    // Tiny tiles over a huge rect would make a huge mesh: past this many tiles they grow to keep the count.
    constexpr float kMaxTiles = 10000.0f;
    float count = (r.width / tileW) * (r.height / tileH);
    if (count > kMaxTiles) {
        // Both sides grow by the square root, so the area per tile grows by the whole excess:
        // 40000 tiles double each side and come back to 10000.
        float grow = std::sqrt(count / kMaxTiles);
        tileW *= grow;
        tileH *= grow;
    }
    // Tiles start at the minimum corner and the last of each row and column is cut at the rect's
    // edge: a width of 250 with tiles of 100 gives two whole tiles and one showing half its
    // texture.
    for (float y = r.yMin(); y < r.yMax(); y += tileH) {
        float y1 = std::min(y + tileH, r.yMax());
        float fv = (y1 - y) / tileH;
        for (float x = r.xMin(); x < r.xMax(); x += tileW) {
            float x1 = std::min(x + tileW, r.xMax());
            float fu = (x1 - x) / tileW;
            addQuad(vh, Vector2(x, y), Vector2(x1, y1), uv.min(),
                    Vector2(uv.xMin() + uv.width * fu, uv.yMin() + uv.height * fv), c);
        }
    }
}

void Image::populateMesh(VertexHelper& vh) {
    Rect r = drawingRect();
    Sprite* s = sprite();
    Rect uv = s ? s->uvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    Color32 c = toColor32(color_);
    Vector2 p0 = r.min(), p1 = r.max(), uv0 = uv.min(), uv1 = uv.max();
    if (type_ == ImageType::Sliced && s) {
        populateSliced(vh, r, c);
        return;
    }
    if (type_ == ImageType::Tiled && s) {
        populateTiled(vh, r, uv, c);
        return;
    }
    // Sliced and tiled images without a sprite end up here too and are drawn as a single quad.
    if (type_ != ImageType::Filled) {
        addQuad(vh, p0, p1, uv0, uv1, c);
        return;
    }
    float f = fillAmount_;
    // Nothing is added for an empty fill, so the mesh stays without vertices from here.
    if (f <= 0.0f) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            // An origin other than Right, even one out of range, fills from the left. From the
            // right, a quarter of a 200 wide rect keeps its last 50 units and the last quarter of
            // the texture.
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
        case FillMethod::Radial90:
        case FillMethod::Radial180:
        case FillMethod::Radial360:
            // A complete sweep covers the whole rect, so one quad replaces the separate quadrants.
            if (f >= 1.0f) {
                addQuad(vh, p0, p1, uv0, uv1, c);
            } else {
                populateRadial(vh, r, uv, c);
            }
            break;
    }
}

}  // namespace quarn::rt
