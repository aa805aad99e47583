#pragma once
// A picture cut from a texture: a rectangle of texels (x, y from the texture's bottom-left corner), a pivot as a
// fraction of that rectangle, and pixels per unit. A sprite loaded from a PNG file covers the whole file and
// owns the texture it was read into.

#include <memory>

#include "runtime/core/Object.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector4.h"

namespace quarn::rt {

class Texture;

class Sprite final : public Object {
    QUARN_OBJECT(Sprite, Object)
public:
    Sprite();
    ~Sprite() override;
    // A sprite over `rect` of `texture` (the whole texture when rect is empty).
    Sprite(Texture* texture, Rect rect, Vector2 pivot = Vector2(0.5f, 0.5f), float pixelsPerUnit = 100.0f);
    // A sprite over the whole of a texture that it owns from now on.
    explicit Sprite(std::unique_ptr<Texture> owned, Vector2 pivot = Vector2(0.5f, 0.5f));

    Texture* texture() const;
    const Rect& rect() const noexcept { return rect_; }
    Vector2 size() const noexcept { return rect_.size(); }
    const Vector2& pivot() const noexcept { return pivot_; }
    float pixelsPerUnit() const noexcept { return pixelsPerUnit_; }
    // The nine-slice border in texels: x left, y bottom, z right, w top (zero: none). Sliced images keep these
    // edges at their size and stretch only the middle. Negative values read as 0.
    const Vector4& border() const noexcept { return border_; }
    void setBorder(const Vector4& border);
    // The rect in texture coordinates (0..1, bottom-left origin); the unit square without a texture.
    Rect uvRect() const;

private:
    Ref<Texture> texture_;
    std::unique_ptr<Texture> owned_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace quarn::rt
