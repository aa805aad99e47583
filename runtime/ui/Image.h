#pragma once
// A graphic that shows a sprite (or a flat colour without one) over its rect. Simple images stretch the sprite
// over the rect (or fit it inside, keeping its aspect, with preserveAspect). Sliced images keep the sprite's
// border (Sprite::border) at its size and stretch the middle (nine slices; borders wider than the rect shrink in
// proportion). Tiled images repeat the sprite at its native size from the rect's bottom-left corner, cutting the
// last row and column. Filled images show only the part given by fillAmount (0..1): a strip grown from one edge
// (horizontal, vertical) or a sector swept around a corner (radial 90), the middle of an edge (radial 180) or the
// centre (radial 360), clockwise or not.

#include "runtime/ui/Graphic.h"

namespace quarn::rt {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
    QUARN_OBJECT(Image, Graphic)
public:
    Image() = default;

    Sprite* sprite() const;
    void setSprite(Sprite* sprite);
    ImageType imageType() const noexcept { return type_; }
    void setImageType(ImageType type);
    FillMethod fillMethod() const noexcept { return fillMethod_; }
    void setFillMethod(FillMethod method);
    float fillAmount() const noexcept { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);
    int fillOrigin() const noexcept { return fillOrigin_; }
    void setFillOrigin(int origin);
    bool fillClockwise() const noexcept { return fillClockwise_; }
    void setFillClockwise(bool clockwise);
    bool preserveAspect() const noexcept { return preserveAspect_; }
    void setPreserveAspect(bool value);

    // Sizes the rect to the sprite's size in texels (nothing without a sprite).
    void setNativeSize();

    Texture* mainTexture() const override;

protected:
    void populateMesh(VertexHelper& vh) override;

private:
    // The part of the rect the sprite covers (the rect, or the aspect-fitted part of it).
    Rect drawingRect() const;
    void addQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) const;
    void populateRadial(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const;
    void populateSliced(VertexHelper& vh, const Rect& r, Color32 c) const;
    void populateTiled(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const;

    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace quarn::rt
