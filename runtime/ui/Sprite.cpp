/*
 * Builds sprites that either refer to a texture held elsewhere or own one, and derives texture
 * coordinates from the texel rectangle. Readers go through texture_ in both cases; owned_ only
 * keeps the texture alive.
 */
#include "runtime/ui/Sprite.h"

#include "runtime/ui/Texture.h"

namespace quarn::rt {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

Sprite::Sprite(Texture* texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    // Only a rect with both sizes zero is replaced, and its x and y are then dropped.
    if (texture && rect_.width == 0.0f && rect_.height == 0.0f) {
        rect_ = Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    }
}

// texture_ is declared before owned_, so owned.get() runs before the move empties the parameter;
// swapping the members would leave texture_ null.
Sprite::Sprite(std::unique_ptr<Texture> owned, Vector2 pivot)
    : texture_(owned.get()), owned_(std::move(owned)), pivot_(pivot) {
    if (owned_) {
        rect_ = Rect(0.0f, 0.0f, static_cast<float>(owned_->width()), static_cast<float>(owned_->height()));
        if (owned_->name().empty()) owned_->setName("texture");
    }
}

Texture* Sprite::texture() const { return texture_.get(); }

Rect Sprite::uvRect() const {
    Texture* t = texture();
    if (!t || t->width() <= 0 || t->height() <= 0) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // A 64 by 64 rect at (32, 0) in a 256 by 128 texture gives (0.125, 0, 0.25, 0.5).
    return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

void Sprite::setBorder(const Vector4& b) {
    auto positive = [](float v) { return v > 0.0f ? v : 0.0f; };  // NaN reads as 0 too
    border_ = Vector4(positive(b.x), positive(b.y), positive(b.z), positive(b.w));
}

}  // namespace quarn::rt
