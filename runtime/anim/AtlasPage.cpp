/*
 * Defines the constructor, destructor and setter where Material is a complete type, which
 * unique_ptr needs to destroy it.
 */
#include "runtime/anim/AtlasPage.h"

#include "runtime/ui/Material.h"

namespace quarn::rt {

AtlasPage::AtlasPage() = default;
AtlasPage::~AtlasPage() = default;

Material* AtlasPage::rendererObject() const { return material_.get(); }

void AtlasPage::setRendererObject(std::unique_ptr<Material> material) { material_ = std::move(material); }

}  // namespace quarn::rt
