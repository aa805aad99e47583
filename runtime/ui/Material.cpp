/*
 * Keeps the texture accessors out of the header, where Texture is only forward declared.
 */
#include "runtime/ui/Material.h"

#include "runtime/ui/Texture.h"

namespace quarn::rt {

Texture* Material::texture() const { return texture_.get(); }
void Material::setTexture(Texture* t) { texture_ = t; }

}  // namespace quarn::rt
