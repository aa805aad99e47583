/*
 * Finds the slot's mesh attachment and edits it in place instead of building a new attachment.
 * Skeleton lookup comes first, then the guards, then a page and region sized to the texture, then
 * the material.
 */
#include "layer/view/ChangeSkeletonSlot.h"

#include <memory>

#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/MeshAttachment.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonGraphic.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"

namespace quarn {

void ChangeSkeletonSlot::changeSlotWithSpriteName(std::string_view skin, std::string_view slotname,
                                                  rt::Texture* texture2D, bool needMirror) {
    rt::Skeleton* skeleton = nullptr;
    if (auto* renderer = getComponent<rt::SkeletonRenderer>()) {
        skeleton = renderer->skeleton();
        if (skeleton) skeleton->setSkin(skin);
    } else if (auto* graphic = getComponent<rt::SkeletonGraphic>()) {
        graphic->initialSkinName = skin;
        skeleton = graphic->skeleton();
    }
    if (!skeleton) return;

    // Looked up after the skin is set, so the attachment examined is the one in the slot at that
    // point.
    rt::Slot* slot = skeleton->findSlot(slotname);
    // Leaving here keeps the skin selected above; only the change of picture is skipped.
    if (!slot || !slot->attachment() || !slot->attachment()->isMesh() || !texture2D) return;
    // The isMesh check above is what permits this unchecked cast.
    auto& mesh = static_cast<rt::MeshAttachment&>(*slot->attachment());

    // A region and a page for the whole texture.
    auto page = std::make_shared<rt::AtlasPage>();
    page->name = texture2D->name();
    page->width = texture2D->width();
    page->height = texture2D->height();
    page->uWrap = rt::TextureWrap::ClampToEdge;
    page->vWrap = rt::TextureWrap::ClampToEdge;
    auto region = std::make_shared<rt::AtlasRegion>();
    region->width = region->originalWidth = texture2D->width();
    region->height = region->originalHeight = texture2D->height();
    region->rotated = false;
    region->page = page;

    mesh.setRendererObject(region);
    mesh.setRegionRect(0.0f, 1.0f, 1.0f, 0.0f);
    mesh.updateUVs();

    auto material = std::make_unique<rt::Material>(needMirror ? kMirrorShader : kDefaultShader);
    material->setName(texture2D->name());
    material->setTexture(texture2D);
    // The mesh's region refers to this same page, so a material given to it now still reaches the
    // mesh. The page takes ownership.
    page->setRendererObject(std::move(material));

    // Showing it again tells the skeleton's renderer that the picture changed.
    slot->setAttachment(&mesh);
}

}  // namespace quarn
