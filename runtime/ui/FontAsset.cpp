/*
 * Holds shared ownership of a font; a default-made asset holds none.
 */
#include "runtime/ui/FontAsset.h"

#include "runtime/text/Font.h"

namespace quarn::rt {

FontAsset::FontAsset() = default;
FontAsset::FontAsset(std::shared_ptr<Font> font) : font_(std::move(font)) {}
FontAsset::~FontAsset() = default;

}  // namespace quarn::rt
