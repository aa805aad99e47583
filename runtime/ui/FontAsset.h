#pragma once
// A font as a loadable asset (".ttf" / ".otf" by resource path), so that scenes and scripts can name fonts the
// way they name sprites. Text labels take the Font it holds.

#include <memory>

#include "runtime/core/Object.h"

namespace quarn::rt {

class Font;

class FontAsset final : public Object {
    QUARN_OBJECT(FontAsset, Object)
public:
    FontAsset();
    explicit FontAsset(std::shared_ptr<Font> font);
    ~FontAsset() override;

    const std::shared_ptr<Font>& font() const noexcept { return font_; }

private:
    std::shared_ptr<Font> font_;
};

}  // namespace quarn::rt
