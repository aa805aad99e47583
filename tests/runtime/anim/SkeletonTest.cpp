// Skeletons made from the small test file: bone chains placing attachment corners, texture coordinates of plain
// and rotated regions, skin selection, per-skeleton attachments, and the geometry the world-space renderer and
// the UI graphic keep up to date.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AnimTestSupport.h"
#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/MeshAttachment.h"
#include "runtime/anim/RegionAttachment.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/anim/SkeletonGraphic.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt::test {
namespace {

// Builds skeletons from the small test file and compares their corners, texture coordinates and
// triangles with values worked out by hand. Bones place an attachment's corners, slots decide
// which attachment is shown and in what order it is drawn, and a selected skin swaps what the
// slots show. The geometry collects this into vertices, indices and one submesh per run of slots
// with the same material. It is a snapshot: a direct user builds it again after a change, while
// the two components refresh theirs during a frame.
constexpr float kTol = 1e-4f;
// The neck's world position: the body's (0, 30) plus 20 along the body turned 30 degrees.
const Vector2 kNeck{20.0f * std::sqrt(3.0f) / 2.0f, 30.0f + 10.0f};

// The expected values go through sines, cosines and square roots, so an exact comparison would
// fail on rounding. Both coordinates are checked even if the first is off.
void expectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

class SkeletonTest : public ::testing::Test {
protected:
    Engine engine;
    // Initialised through the static load() below, which needs no finished fixture.
    std::unique_ptr<SkeletonData> data = load(skeletonFile());

    // Takes the JSON value, so that a test can change the file first. The null resources suffice
    // while no page names a texture.
    static std::unique_ptr<SkeletonData> load(const Json& file) {
        return SkeletonData::parse(file.dump(), "hero.skeleton.json", nullptr);
    }
    // The slot must exist, as the result of the search is used unchecked. The attachment may be
    // null, when the slot shows nothing.
    static const Attachment* shown(Skeleton& s, const char* slot) { return s.findSlot(slot)->attachment(); }
};

TEST_F(SkeletonTest, BonesPlaceARegionThroughTheirChainAndTheRegionsOffsetsPlaceThePackedPicture) {
    Skeleton s(*data);
    // The file gives the head no type, which makes it a region; the cast relies on that.
    const auto* head = static_cast<const RegionAttachment*>(shown(s, "head"));
    ASSERT_EQ(head->name(), "head");
    Vector2 c[4];
    // The corners come in the order bottom-left, top-left, top-right, bottom-right. The head is 64
    // x 48 around the bone, so its bottom-left (-32, -24) becomes (24, 1.5 * -32) = (24, -48).
    head->computeWorldVertices(*s.findBone("neck"), c);
    // The neck is turned 90 degrees in all and stretched 1.5 along its own x: (x, y) -> (-y, 1.5 x).
    expectNear(c[0], kNeck + Vector2(24, -48), "bottom-left");
    expectNear(c[1], kNeck + Vector2(-24, -48), "top-left");
    expectNear(c[2], kNeck + Vector2(-24, 48), "top-right");
    expectNear(c[3], kNeck + Vector2(24, 48), "bottom-right");

    // badge: 32 x 16 at (3, -5), of which the packed 20 x 10 starts 4 from the left and 2 from the bottom.
    const auto* badge = static_cast<const RegionAttachment*>(s.getAttachment(1, "badge"));
    ASSERT_NE(badge, nullptr);
    badge->computeWorldVertices(*s.findBone("neck"), c);
    // The full picture's corner is (3 - 16, -5 - 8) = (-13, -13); the stripped 4 and 2 move it to
    // (-9, -11), which the neck turns into (11, 1.5 * -9).
    expectNear(c[0], kNeck + Vector2(11, -13.5f), "badge bottom-left: neck-space (-9, -11)");
    expectNear(c[2], kNeck + Vector2(1, 16.5f), "badge top-right: neck-space (11, -1)");
}

TEST_F(SkeletonTest, TextureCoordinatesComeFromTheRegionRectangleTurnedForARotatedRegion) {
    Skeleton s(*data);
    Vector2 uv[4];
    static_cast<const RegionAttachment*>(shown(s, "head"))->textureCoordinates(uv);
    // head: pixels (0, 0)-(64, 48) of 256 x 128, texture coordinates from the bottom-left.
    expectNear(uv[0], {0.0f, 0.625f}, "bottom-left");
    expectNear(uv[1], {0.0f, 1.0f}, "top-left");
    expectNear(uv[2], {0.25f, 1.0f}, "top-right");
    expectNear(uv[3], {0.25f, 0.625f}, "bottom-right");

    // cape is stored turned clockwise in (64, 0)-(164, 40): the picture's top-left is the stored top-right.
    const auto* cape = static_cast<const MeshAttachment*>(shown(s, "cape"));
    ASSERT_TRUE(cape->isMesh());
    ASSERT_EQ(cape->uvs().size(), 4u);
    // The mesh's own coordinate (0, 0) is the picture's top-left, stored at pixel (164, 0): u is
    // 164 / 256 and v is 1. Going right in the picture goes down in the atlas, so the next vertex
    // keeps its u and changes its v.
    expectNear(cape->uvs()[0], {0.640625f, 1.0f}, "picture top-left");
    expectNear(cape->uvs()[1], {0.640625f, 0.6875f}, "picture top-right");
    expectNear(cape->uvs()[2], {0.25f, 0.6875f}, "picture bottom-right");
    expectNear(cape->uvs()[3], {0.25f, 1.0f}, "picture bottom-left");
}

TEST_F(SkeletonTest, SelectingASkinSwapsTheAttachmentsItHasAndKeepsTheRest) {
    Skeleton s(*data);
    // No skin is selected at first, yet the slots already show what the default skin has.
    EXPECT_EQ(s.skin(), nullptr);
    const Attachment* defaultCape = shown(s, "cape");
    const Attachment* head = shown(s, "head");
    // Compared as greater than later on, because how far one change moves the version is not
    // fixed.
    const std::uint64_t before = s.version();

    s.setSkin("armor");
    ASSERT_NE(s.skin(), nullptr);
    EXPECT_EQ(s.skin()->name(), "armor");
    const auto* armorCape = static_cast<const MeshAttachment*>(shown(s, "cape"));
    EXPECT_NE(armorCape, defaultCape);
    // An attachment's renderer object is its atlas region, so the name shows which picture the
    // mesh uses.
    EXPECT_EQ(armorCape->rendererObject()->name, "cape-armor");
    EXPECT_EQ(armorCape->vertexCount(), 3);
    EXPECT_EQ(shown(s, "head"), head) << "armor has no head: the default one stays";
    EXPECT_GT(s.version(), before);

    s.setSkin("default");
    // The very same object as at the start: switching back does not make a new attachment.
    EXPECT_EQ(shown(s, "cape"), defaultCape) << "the same name in the new skin";

    // Caught by hand because the message matters as well: it must list the skins that do exist.
    try {
        s.setSkin("gold");
        FAIL() << "an unknown skin is an error";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("no skin named \"gold\" (its skins: \"default\", \"armor\")"),
                  std::string::npos)
            << e.what();
    }
    // The failed call has left the earlier selection as it was.
    EXPECT_EQ(s.skin()->name(), "default");
}

TEST_F(SkeletonTest, ASetupAttachmentOnlyAnotherSkinHasAppearsWhenThatSkinIsSelected) {
    Json file = skeletonFile();
    file["slots"][0]["attachment"] = "hood";
    // With the hood in the armor skin the file is valid, since a setup attachment must be in some
    // skin, not in the default one.
    file["skins"][1]["attachments"]["cape"]["hood"] = {{"region", "cape-armor"}};
    auto hooded = load(file);
    Skeleton s(*hooded);
    EXPECT_EQ(shown(s, "cape"), nullptr) << "the default skin has no hood";
    // The slot is empty, so there is no shown name to look up in the new skin; the name from the
    // setup pose finds the hood.
    s.setSkin("armor");
    ASSERT_NE(shown(s, "cape"), nullptr);
    EXPECT_EQ(shown(s, "cape")->name(), "hood");
    EXPECT_EQ(shown(s, "cape")->type(), AttachmentType::Region);
}

TEST_F(SkeletonTest, EachSkeletonChangesOnlyItsOwnAttachments) {
    Skeleton a(*data);
    Skeleton b(*data);
    auto& capeA = static_cast<MeshAttachment&>(*a.findSlot("cape")->attachment());
    // The rectangle is given as left, top, right, bottom with v counted upwards, so this is the
    // whole texture. The region stays turned, which is why the picture's top-left lands at (1, 1),
    // the stored top-right.
    capeA.setRegionRect(0, 1, 1, 0);
    capeA.updateUVs();
    expectNear(capeA.uvs()[0], {1.0f, 1.0f}, "a's cape spans the texture");
    const auto& capeB = static_cast<const MeshAttachment&>(*b.findSlot("cape")->attachment());
    expectNear(capeB.uvs()[0], {0.640625f, 1.0f}, "b's cape is untouched");
    // Made after the change, so it would show the new rectangle if the shared data had been
    // touched.
    Skeleton c(*data);
    expectNear(static_cast<const MeshAttachment&>(*c.findSlot("cape")->attachment()).uvs()[0], {0.640625f, 1.0f},
               "nor is the data");
}

TEST_F(SkeletonTest, GeometryFollowsTheSlotsAndMergesSlotsDrawnWithOneMaterial) {
    Skeleton s(*data);
    SkeletonGeometry g;
    g.build(s);
    ASSERT_EQ(g.vertices().size(), 8u) << "the cape's 4 mesh vertices, then the head's quad";
    // Two triangles for the cape and two for the head, three indices each.
    ASSERT_EQ(g.indices().size(), 12u);
    ASSERT_EQ(g.submeshes().size(), 1u) << "both cut from hero.png";
    EXPECT_EQ(g.submeshes()[0].material->shaderName(), SkeletonData::kDefaultShader);
    // The cape mesh's third vertex (10, 25) on the body turned 30 degrees at (0, 30).
    const float c30 = std::sqrt(3.0f) / 2.0f;
    // Worked out: x is 8.66 - 12.5 = -3.84 and y is 30 + 5 + 21.65 = 56.65.
    expectNear(g.vertices()[2].position, {10 * c30 - 25 * 0.5f, 30 + 10 * 0.5f + 25 * c30}, "cape vertex 2");
    EXPECT_EQ(g.indices()[6], 4u) << "the head's indices follow the cape's vertices";

    // The cape drawn with a material of its own: two submeshes, the head's after the cape's.
    auto page = std::make_shared<AtlasPage>();
    page->setRendererObject(std::make_unique<Material>("Sprites/Mirror"));
    auto region = std::make_shared<AtlasRegion>();
    // The material is found from the attachment through its region and the region's page, so all
    // three links have to be set.
    region->page = page;
    auto& cape = static_cast<MeshAttachment&>(*s.findSlot("cape")->attachment());
    cape.setRendererObject(region);
    // The geometry does not follow the skeleton by itself; it is built again over the old
    // contents.
    g.build(s);
    ASSERT_EQ(g.submeshes().size(), 2u);
    EXPECT_EQ(g.submeshOfSlot(0)->material->shaderName(), "Sprites/Mirror");
    // Both slots have two triangles, so the head's part starts at index 6 and is 6 long.
    EXPECT_EQ(g.submeshOfSlot(1)->firstIndex, 6);
    EXPECT_EQ(g.submeshOfSlot(1)->indexCount, 6);

    // A hidden slot and a picture without a page draw nothing.
    s.findSlot("head")->setAttachment(nullptr);
    // The attachment shares this region object, so clearing the page here reaches it without
    // another call.
    region->page = nullptr;
    g.build(s);
    EXPECT_TRUE(g.vertices().empty());
    // A slot that added nothing has no submesh, so a caller must be ready for null.
    EXPECT_EQ(g.submeshOfSlot(0), nullptr);
}

TEST_F(SkeletonTest, TheWorldRendererRebuildsItsGeometryInTheFrameAfterTheSkeletonChanged) {
    SceneObject* hero = SceneObject::create("hero");
    auto* r = hero->addComponent<SkeletonRenderer>();
    // Set before the data, because setSkeletonData makes the skeleton and selects this skin on it.
    r->initialSkinName = "armor";
    r->setSkeletonData(data.get());
    EXPECT_EQ(r->geometry().triangleCount(), 0) << "nothing built before the frame";
    engine.tick(1.0 / 60);
    EXPECT_EQ(r->geometry().triangleCount(), 3) << "armor's one-triangle cape and the head's two";
    EXPECT_EQ(r->skeleton()->skin()->name(), "armor");

    r->skeleton()->findSlot("cape")->setAttachment(nullptr);
    EXPECT_EQ(r->geometry().triangleCount(), 3) << "the change shows in the late update";
    engine.tick(1.0 / 60);
    // The head's two triangles are left.
    EXPECT_EQ(r->geometry().triangleCount(), 2);

    r->initialSkinName = "gold";
    // The skeleton that worked until now is dropped too, not kept in place of the failed one.
    EXPECT_THROW(r->setSkeletonData(data.get()), EngineError);
    EXPECT_EQ(r->skeleton(), nullptr) << "no skeleton after a failed start";
}

TEST_F(SkeletonTest, TheUiGraphicsMeshIsTheGeometryAndItsSkinWaitsForTheNextInitialisation) {
    engine.service<UiService>();
    SceneObject* hero = SceneObject::create("hero");
    auto* g = hero->addComponent<SkeletonGraphic>();
    g->setSkeletonData(data.get());
    engine.tick(1.0 / 60);
    // The same counts as for the geometry above: four cape vertices and four for the head, two
    // triangles each.
    EXPECT_EQ(g->mesh().vertexCount(), 8);
    EXPECT_EQ(g->mesh().triangleCount(), 4);
    EXPECT_EQ(g->skeleton()->skin(), nullptr);

    g->initialSkinName = "armor";
    engine.tick(1.0 / 60);
    EXPECT_EQ(g->skeleton()->skin(), nullptr) << "not before the graphic makes its skeleton again";
    // Makes the skeleton anew from the same data and takes up the skin name set above.
    g->initialize();
    engine.tick(1.0 / 60);
    EXPECT_EQ(g->skeleton()->skin()->name(), "armor");
    // Armor's cape is one triangle, the head two.
    EXPECT_EQ(g->mesh().triangleCount(), 3);

    Texture tex(8, 4);
    auto material = std::make_unique<Material>("Sprites/Default");
    material->setTexture(&tex);
    auto page = std::make_shared<AtlasPage>();
    page->setRendererObject(std::move(material));
    auto region = std::make_shared<AtlasRegion>();
    region->page = page;
    // Looked up after initialize(), since the skeleton then is a new one with attachments of its
    // own.
    auto& cape = static_cast<MeshAttachment&>(*g->skeleton()->findSlot("cape")->attachment());
    cape.setRendererObject(region);
    g->skeleton()->findSlot("cape")->setAttachment(&cape);
    engine.tick(1.0 / 60);
    // The cape is the first slot drawn, so its new material belongs to the first submesh.
    EXPECT_EQ(g->mainTexture(), &tex) << "the first submesh's material gives the texture";
}

}  // namespace
}  // namespace quarn::rt::test
