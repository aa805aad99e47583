// ChangeSkeletonSlot on a world-space renderer and on a UI graphic (mesh versus region attachments, the mirror
// shader, what stops it), and TouchModelController's taps through a screen-space-camera canvas onto a model seen
// by its own camera (a miss, one part, two parts, no uicamera, no raycaster).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "layer/view/ChangeSkeletonSlot.h"
#include "layer/view/TouchModelController.h"
#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/MeshAttachment.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/anim/RegionAttachment.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/anim/SkeletonGraphic.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"
#include "tests/runtime/anim/AnimTestSupport.h"

namespace quarn::test {
namespace {

using rt::test::modelFile;
using rt::test::skeletonFile;

// Fixture for swapping a slot's picture. Each test parses its own skeleton data, which every hero
// it builds uses. The portrait is deliberately not square: at 48 by 80, a mix-up of width and
// height anywhere in the region or page would fail the size checks.
class ChangeSkeletonSlotTest : public ViewTest {
protected:
    std::unique_ptr<rt::SkeletonData> data =
        rt::SkeletonData::parse(skeletonFile().dump(), "hero.skeleton.json", nullptr);
    rt::Texture portrait{48, 80};

    void SetUp() override {
        ViewTest::SetUp();
        portrait.setName("portrait");
    }
    // The slot must exist and hold a mesh, because neither the lookup nor the cast is checked. The
    // reference is to the attachment and not to the slot, so it keeps naming the same mesh after
    // the slot shows something else.
    static const rt::MeshAttachment& meshIn(rt::Skeleton& s, const char* slot) {
        return static_cast<const rt::MeshAttachment&>(*s.findSlot(slot)->attachment());
    }
};

TEST_F(ChangeSkeletonSlotTest, AMeshSlotTakesTheWholeTextureWithTheDefaultOrTheMirrorShader) {
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        rt::SceneObject* hero = rt::SceneObject::create("Hero");
        auto* renderer = hero->addComponent<rt::SkeletonRenderer>();
        renderer->setSkeletonData(data.get());
        auto* change = hero->addComponent<ChangeSkeletonSlot>();
        // Runs a frame with the file's pictures first, so the geometry check further down proves
        // that a later change is noticed.
        frame();

        // Selecting armor puts that skin's cape into the slot before the picture is replaced, so
        // the mesh read back below is armor's three-point cape and not the default one.
        change->changeSlotWithSpriteName("armor", "cape", &portrait, mirror);
        rt::Skeleton& s = *renderer->skeleton();
        EXPECT_EQ(s.skin()->name(), "armor");
        const rt::MeshAttachment& cape = meshIn(s, "cape");
        ASSERT_NE(cape.rendererObject(), nullptr);
        const rt::AtlasRegion& region = *cape.rendererObject();
        EXPECT_EQ(region.width, 48);
        EXPECT_EQ(region.originalWidth, 48);
        EXPECT_EQ(region.height, 80);
        EXPECT_EQ(region.originalHeight, 80);
        EXPECT_FALSE(region.rotated);
        const rt::AtlasPage& page = *region.page;
        EXPECT_EQ(page.name, "portrait");
        EXPECT_EQ(page.width, 48);
        EXPECT_EQ(page.height, 80);
        EXPECT_EQ(page.uWrap, rt::TextureWrap::ClampToEdge);
        EXPECT_EQ(page.vWrap, rt::TextureWrap::ClampToEdge);
        EXPECT_EQ(page.rendererObject()->shaderName(), mirror ? "Sprites/Mirror" : "Sprites/Default");
        EXPECT_EQ(page.rendererObject()->texture(), &portrait);
        // armor's cape: picture points (0, 0), (1, 0), (0.5, 1) on the whole texture, y running down the picture.
        ASSERT_EQ(cape.uvs().size(), 3u);
        // Texture v runs up while the picture's y runs down, so each point maps to (x, 1 - y): (0,
        // 0) becomes (0, 1) and (0.5, 1) becomes (0.5, 0).
        expectNear(cape.uvs()[0], {0, 1}, 1e-6f);
        expectNear(cape.uvs()[1], {1, 1}, 1e-6f);
        expectNear(cape.uvs()[2], {0.5f, 0}, 1e-6f);

        frame();
        // The geometry is only rebuilt by a frame, hence the one above. Slot 0 is the cape and
        // slot 1 the head; materials are compared by address, so an equal copy would not pass.
        const auto* drawn = renderer->geometry().submeshOfSlot(0);
        ASSERT_NE(drawn, nullptr) << "the renderer picked the change up";
        EXPECT_EQ(drawn->material.get(), page.rendererObject());
        EXPECT_NE(renderer->geometry().submeshOfSlot(1)->material.get(), page.rendererObject())
            << "the head keeps its page";
        engine.destroyNow(hero);
    }
}

TEST_F(ChangeSkeletonSlotTest, ARotatedPictureIsReplacedUnturnedAndEachCallMakesItsOwnMaterial) {
    rt::SceneObject* hero = rt::SceneObject::create("Hero");
    auto* renderer = hero->addComponent<rt::SkeletonRenderer>();
    renderer->setSkeletonData(data.get());
    auto* change = hero->addComponent<ChangeSkeletonSlot>();
    // No frame has run yet: the change works on the skeleton as soon as the data is set.
    change->changeSlotWithSpriteName("default", "cape", &portrait, true);
    const rt::MeshAttachment& cape = meshIn(*renderer->skeleton(), "cape");
    // The default cape was cut from a rotated region; the texture is not rotated.
    expectNear(cape.uvs()[0], {0, 1}, 1e-6f, "picture top-left is the texture's top-left");
    expectNear(cape.uvs()[2], {1, 0}, 1e-6f);
    // This reference watches the material without keeping it alive. The second call gives the same
    // mesh a new region and page; once the old page goes, nothing owns the first material and the
    // reference tests false.
    rt::Ref<rt::Material> first = cape.rendererObject()->page->rendererObject();
    change->changeSlotWithSpriteName("default", "cape", &portrait, false);
    EXPECT_FALSE(first) << "the first call's material went with its page";
    EXPECT_EQ(cape.rendererObject()->page->rendererObject()->shaderName(), "Sprites/Default");
}

// The cases run on one skeleton, and each starts from the skin and slots the previous one left, so
// their order matters.
TEST_F(ChangeSkeletonSlotTest, ARegionSlotAndEveryMissingPieceChangeNothingButTheSkin) {
    rt::SceneObject* hero = rt::SceneObject::create("Hero");
    auto* renderer = hero->addComponent<rt::SkeletonRenderer>();
    renderer->setSkeletonData(data.get());
    auto* change = hero->addComponent<ChangeSkeletonSlot>();
    rt::Skeleton& s = *renderer->skeleton();
    const auto* head = static_cast<const rt::RegionAttachment*>(s.findSlot("head")->attachment());
    // Holding a shared copy keeps the old region alive, so a replacement could not be given the
    // same address and pass the comparison by chance.
    const std::shared_ptr<rt::AtlasRegion> headRegion = head->region;
    const rt::MeshAttachment& defaultCape = meshIn(s, "cape");
    const auto capeRegion = defaultCape.rendererObject();

    change->changeSlotWithSpriteName("armor", "head", &portrait, true);
    EXPECT_EQ(s.skin()->name(), "armor") << "the skin is selected first";
    EXPECT_EQ(s.findSlot("head")->attachment(), head);
    EXPECT_EQ(head->region, headRegion) << "a region attachment is left alone";

    change->changeSlotWithSpriteName("default", "tail", &portrait, true);  // no such slot
    EXPECT_EQ(s.skin()->name(), "default");
    change->changeSlotWithSpriteName("default", "cape", nullptr, true);    // no texture
    // Going back to the default skin has put the default cape into the slot again, so its original
    // region is the one to expect here.
    EXPECT_EQ(meshIn(s, "cape").rendererObject(), capeRegion);
    // With the slot emptied by hand, selecting armor does not fill it, so there is no mesh to
    // change. The default cape is no longer in any slot, but the reference taken earlier still
    // reaches it and shows that its region was kept.
    s.findSlot("cape")->setAttachment(nullptr);
    change->changeSlotWithSpriteName("armor", "cape", &portrait, true);    // the slot shows nothing
    EXPECT_EQ(s.findSlot("cape")->attachment(), nullptr) << "armor has no attachment for an empty slot";
    EXPECT_EQ(defaultCape.rendererObject(), capeRegion);

    // Unlike the missing slot, texture or attachment, which pass quietly, a wrong skin name throws
    // out of the call to the script that made it.
    EXPECT_THROW(change->changeSlotWithSpriteName("gold", "cape", &portrait, true), rt::EngineError)
        << "an unknown skin is the runtime's error";

    rt::SceneObject* bare = rt::SceneObject::create("Bare");
    // The check is that the call returns without throwing or crashing; there is no result to
    // compare.
    bare->addComponent<ChangeSkeletonSlot>()->changeSlotWithSpriteName("armor", "cape", &portrait, true);
    SUCCEED() << "no skeleton component: nothing to do";
}

TEST_F(ChangeSkeletonSlotTest, OnAUiGraphicTheSkinWaitsForTheNextInitialisationAndTheSlotChangesAtOnce) {
    rt::SceneObject* hero = rt::SceneObject::create("Hero");
    auto* graphic = hero->addComponent<rt::SkeletonGraphic>();
    graphic->setSkeletonData(data.get());
    auto* change = hero->addComponent<ChangeSkeletonSlot>();
    frame();
    change->changeSlotWithSpriteName("armor", "cape", &portrait, true);
    // The graphic only stores the skin's name here, to be used when it next builds a skeleton. The
    // current skeleton has no skin selected and so goes on showing the default cape.
    EXPECT_EQ(graphic->initialSkinName, "armor");
    EXPECT_EQ(graphic->skeleton()->skin(), nullptr) << "not selected on the current skeleton";
    const rt::MeshAttachment& cape = meshIn(*graphic->skeleton(), "cape");
    EXPECT_EQ(cape.name(), "cape");
    // Both skins name this attachment cape, so the name cannot tell them apart. The vertex count
    // can: the default cape has 4 points and armor's has 3.
    EXPECT_EQ(cape.vertexCount(), 4) << "the default skin's cape got the texture";
    EXPECT_EQ(cape.rendererObject()->page->rendererObject()->shaderName(), "Sprites/Mirror");
    frame();
    EXPECT_EQ(graphic->mainTexture(), &portrait) << "the cape is drawn first";

    // Initialising builds a new skeleton and now applies the stored armor skin. The portrait went
    // to the default cape only, so armor's cape still has its own picture.
    graphic->initialize();
    EXPECT_EQ(graphic->skeleton()->skin()->name(), "armor");
    EXPECT_NE(meshIn(*graphic->skeleton(), "cape").rendererObject()->page->rendererObject()->texture(), &portrait)
        << "a new skeleton shows the file's pictures";
}

// The model (Body 4 x 6 units, Head over its top) at (1000, 0, 0), seen by an orthographic camera 20 units high:
// 96 pixels per unit, the model's origin at the screen's centre (540, 960). The UI element showing it covers the
// screen of a screen-space-camera canvas, pivot bottom-left, so its local space is the screen's.
class TouchModelTest : public ViewTest {
protected:
    std::unique_ptr<rt::ModelData> data = rt::ModelData::parse(modelFile().dump(), "girl.model.json");
    TouchModelController* touch = nullptr;
    rt::Camera* uiCamera = nullptr;
    rt::ModelRaycaster* raycaster = nullptr;
    std::vector<std::string> tapped;

    void SetUp() override {
        ViewTest::SetUp();
        rt::SceneObject* modelCamObject = rt::SceneObject::create("ModelCamera");
        modelCamObject->setPosition({1000, 0, -10});
        auto* modelCamera = modelCamObject->addComponent<rt::Camera>();
        modelCamera->setOrthographic(true);
        // The orthographic size is half the visible height: 10 gives 20 units, and 1920 pixels /
        // 20 units makes the 96 pixels per unit that tap() relies on.
        modelCamera->setOrthographicSize(10);
        rt::SceneObject* model = rt::SceneObject::create("Girl");
        model->setPosition({1000, 0, 0});
        model->addComponent<rt::Model2D>()->setModelData(data.get());
        raycaster = model->addComponent<rt::ModelRaycaster>();

        rt::SceneObject* uiCamObject = rt::SceneObject::create("UiCamera");
        // Set well away from both the origin and the model's camera, so a tap converted with the
        // wrong camera would not land on the right spot by coincidence.
        uiCamObject->setPosition({-500, 300, -50});
        uiCamera = uiCamObject->addComponent<rt::Camera>();
        rt::SceneObject* canvasObject = rt::SceneObject::create("Canvas");
        auto* canvas = canvasObject->addComponent<rt::Canvas>();
        canvas->setRenderMode(rt::CanvasRenderMode::ScreenSpaceCamera);
        canvas->setWorldCamera(uiCamera);
        rt::SceneObject* view = rt::SceneObject::create("ModelView", canvasObject);
        rt::UiRect& r = rt::UiRect::of(*view);
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setPivot({0, 0});
        r.setSizeDelta({1080, 1920});
        r.setAnchoredPosition({0, 0});
        touch = view->addComponent<TouchModelController>();
        touch->uicamera = uiCamera;
        touch->modelRaycaster = raycaster;
        touch->modelCamera = modelCamera;
        touch->hitaction = rt::ScriptCallback<std::string>([this](std::string area) { tapped.push_back(area); });
        // Lets the components start and the canvas take its place before a test sends the first
        // tap.
        frame();
    }
    // Taps a point given in model units from the model's origin. For example (0.25, -2.75) becomes
    // the pixel (540 + 24, 960 - 264) = (564, 696). Press and release each get a frame of their
    // own, so the controller sees them as separate events.
    void tap(Vector2 modelPoint) {
        const Vector2 screen = Vector2(540, 960) + modelPoint * 96.0f;
        input().injectMouseDown(0, screen);
        frame();
        input().injectMouseUp(0, screen);
        frame();
    }
};

using Names = std::vector<std::string>;

TEST_F(TouchModelTest, ATapCallsHitactionWithTheTopPartAndAMissCallsNothing) {
    // The pixel is (876, 960), still inside the 1080 wide view. The element does receive the tap,
    // and only the ray into the model's scene misses.
    tap({3.5f, 0});
    EXPECT_EQ(tapped, Names{}) << "beside the model: the hit area is \"0\"";
    tap({0.25f, -2.75f});
    EXPECT_EQ(tapped, Names{"Body"});
    tap({0.25f, 2.75f});
    EXPECT_EQ(tapped, (Names{"Body", "Head"})) << "two parts hit: the last one reported, the head on top";

    // The touch begins and is never ended, so the frames after it show that only the start of a
    // touch reports. The list keeps growing through the test, which is why each expectation
    // repeats the earlier names.
    input().injectTouch(3, rt::TouchPhase::Began, Vector2(540, 960) + Vector2(0, 3.75f) * 96.0f);
    frame();
    frames(5);  // held: no second report
    EXPECT_EQ(tapped, (Names{"Body", "Head", "Head"})) << "a touch is a tap too";
}

TEST_F(TouchModelTest, TapsAreIgnoredWithoutUicameraOrModelRaycaster) {
    touch->uicamera = nullptr;
    tap({0.25f, -2.75f});
    EXPECT_EQ(tapped, Names{});
    // Each reference is put back before the next is taken away, so every tap fails for one reason
    // alone.
    touch->uicamera = uiCamera;
    touch->modelRaycaster = nullptr;
    tap({0.25f, -2.75f});
    EXPECT_EQ(tapped, Names{});
    touch->modelRaycaster = raycaster;
    // This comes last because it cannot be undone. The controller still has its camera field set,
    // but the object behind it is gone; the fixture's own raw pointer must not be used after this
    // line.
    engine.destroyNow(uiCamera->sceneObject());
    tap({0.25f, -2.75f});
    EXPECT_EQ(tapped, Names{}) << "a destroyed camera counts as unset";
}

TEST_F(TouchModelTest, SetTriggerPassesEveryAreaButZeroAndAMissingModelCameraIsAnError) {
    // Only the exact text "0" means no hit. An empty name is passed on like any other, so the
    // callback gets two of these three calls.
    touch->setTrigger("0");
    touch->setTrigger("Halo");
    touch->setTrigger("");
    EXPECT_EQ(tapped, (Names{"Halo", ""}));
    touch->hitaction.reset();
    touch->setTrigger("Body");  // nothing to call

    touch->modelCamera = nullptr;
    // The capture must exist before the tap, since the error is raised while a frame runs and ends
    // up in the log instead of being thrown to the test.
    rt::LogCapture log;
    tap({0.25f, -2.75f});
    EXPECT_TRUE(log.contains("Camera")) << "the unset camera is named in the logged error";
    EXPECT_EQ(tapped, (Names{"Halo", ""}));
}

}  // namespace
}  // namespace quarn::test
