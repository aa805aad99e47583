// The UI classes as scripts see them: members of rects, images, labels and canvases read and written from
// Lua with the engine objects following, enums by name, assets from Resources.Load, and bad arguments
// reported with the member's name.
#include <gtest/gtest.h>

#include "UiSceneSupport.h"
#include "runtime/core/Resources.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/controls/ScrollView.h"

namespace quarn::test {
namespace {

// Loads the shared canvas scene, lays it out and publishes its parts to Lua, so that each test
// starts with ready script variables. A test then changes something on one side, script or C++,
// and checks it on the other.
class UiScriptAccess : public UiSceneTest {
protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        canvas = load(kCanvasScene);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use canvas
        // without a check.
        ASSERT_NE(canvas, nullptr);
        // Layout runs before any script does, so sizes and the image's mesh are already there to
        // be read.
        frame();
        bindLua();
        setGlobal("canvasObject", canvas);
        // These are assigned without local on purpose: each run is a chunk of its own, and only
        // globals last into the next one.
        run(R"(
            icon = canvasObject:FindChild("Icon")
            rect = icon:GetComponent(UiRect)
            image = icon:GetComponent(Image)
            label = canvasObject:FindChild("Title"):GetComponent(TextLabel)
        )");
    }
    rt::SceneObject* canvas = nullptr;
};

TEST_F(UiScriptAccess, RectMembersReadAndWriteTheLayout) {
    // No frame passes inside the script, so the written values must show at once. The pivot is at
    // the top-left, so a height of 50 puts the rect's y at -50. Both anchors share one point,
    // which is why setting the vertical size to 80 simply makes the size delta 300 by 80. The
    // corners run bottom-left, top-left, top-right, so c[3] minus c[1] is the width and c[2] minus
    // c[1] the height.
    run(R"(
        assert(rect.sizeDelta == Vector2.New(200, 100))
        assert(rect.pivot == Vector2.New(0, 1) and rect.anchorMin == Vector2.New(0, 1))
        assert(rect.anchoredPosition == Vector2.New(20, -30))
        rect.sizeDelta = Vector2.New(300, 50)
        assert(rect.rect.width == 300 and rect.rect.height == 50 and rect.rect.y == -50)
        rect:SetSizeWithCurrentAnchors(RectAxis.Vertical, 80)
        assert(rect.sizeDelta == Vector2.New(300, 80))
        local c = rect:GetWorldCorners()
        assert(#c == 4)
        assert(math.abs((c[3].x - c[1].x) - 300) < 1e-3 and math.abs((c[2].y - c[1].y) - 80) < 1e-3)
        rect.anchoredPosition = Vector2.New(0, 0)
    )");
    rt::UiRect& r = rt::UiRect::of(*canvas->find("Icon"));
    EXPECT_EQ(r.sizeDelta(), rt::Vector2(300, 80));
    EXPECT_EQ(r.anchoredPosition(), rt::Vector2(0, 0));
}

TEST_F(UiScriptAccess, ImageAndLabelMembersReachTheComponents) {
    // An enumeration may be set by name or by constant and reads back equal to the constant.
    // SetNativeSize takes the sprite's 8 by 4 in place of the 200 by 100 from the file. The label
    // measures its new text straight away, without a frame in between.
    run(R"(
        assert(image.type == ImageType.Filled and image.fillAmount == 0.5)
        assert(image.sprite == Resources.Load("icons/star.png", Sprite))
        assert(image.sprite.texture.width == 8 and image.sprite.rect.height == 4)
        image.type = "Simple"                     -- enumerations by name, as in scene files
        assert(image.type == ImageType.Simple)
        image.type = "Filled"
        assert(image.type == ImageType.Filled)
        label.alignment = "UpperLeft"
        assert(label.alignment == TextAnchor.UpperLeft)
        image.type = ImageType.Simple
        image.fillAmount = 0.25
        image.color = Color.New(0, 1, 0, 1)
        image:SetNativeSize()
        assert(rect.sizeDelta == Vector2.New(8, 4))

        assert(label.text == "Hello" and label.fontSize == 30 and label.fontStyle == FontStyle.Bold)
        assert(label.font == Resources.Load("fonts/title.ttf", FontAsset))
        local short = label.preferredWidth
        label.text = "Hello, longer title"
        assert(label.preferredWidth > short)
        label.fontStyle = FontStyle.Italic
        label.alignment = TextAnchor.LowerRight
        label.font = nil
        assert(label.font == nil)
    )");
    auto* image = canvas->find("Icon")->getComponent<rt::Image>();
    EXPECT_EQ(image->imageType(), rt::ImageType::Simple);
    // The fill amount is stored even though the image is now Simple and has no fill to apply it
    // to.
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(image->color(), rt::Color(0, 1, 0, 1));
    auto* label = canvas->find("Title")->getComponent<rt::TextLabel>();
    EXPECT_EQ(label->text(), "Hello, longer title");
    EXPECT_EQ(label->fontStyle(), rt::FontStyle::Italic);
    EXPECT_EQ(label->alignment(), rt::TextAnchor::LowerRight);
    // Assigning nil in Lua clears the font and does not leave the old one in place.
    EXPECT_EQ(label->font(), nullptr);
}

TEST_F(UiScriptAccess, CanvasCameraFaderAndControlsAreReachable) {
    rt::SceneObject* cam = rt::SceneObject::create("Cam");
    // The script reaches this camera through Camera.main, so it has to be marked before the script
    // runs.
    cam->addComponent<rt::Camera>()->setMainCamera(true);
    canvas->addComponent<rt::GroupFader>();
    rt::SceneObject* list = rt::SceneObject::create("List", canvas);
    // Asked for before the controls are added, so the object has its rect when they arrive.
    rt::UiRect::of(*list);
    list->addComponent<rt::ScrollView>();
    list->addComponent<rt::Button>();
    frame();
    // The camera is unmoved at the origin, so a point straight ahead of it must land at half the
    // pixel width. The local canvas is the component, while canvasObject is the object that holds
    // it.
    run(R"(
        local canvas = canvasObject:GetComponent(Canvas)
        assert(canvas.sortingOrder == 3 and canvas.renderMode == CanvasRenderMode.ScreenSpaceOverlay)
        canvas.worldCamera = Camera.main
        canvas.renderMode = CanvasRenderMode.ScreenSpaceCamera
        canvas.planeDistance = 50
        assert(Camera.main.fieldOfView == 60)
        local p = Camera.main:WorldToScreenPoint(Vector3.New(0, 0, 10))
        assert(math.abs(p.x - Camera.main.pixelWidth / 2) < 1e-3)
        local fader = canvasObject:GetComponent(GroupFader)
        fader.alpha = 0.5
        fader.blocksRaycasts = false
        local sv = canvasObject:FindChild("List"):GetComponent(ScrollView)
        sv.movementType = ScrollMovementType.Clamped
        sv.vertical = false
        sv.content = rect
        local moved = 0
        sv.onValueChanged:AddListener(function(v) moved = moved + 1 end)
        assert(sv.onValueChanged.listenerCount == 1)
        local b = canvasObject:FindChild("List"):GetComponent(Button)
        b.interactable = false
        assert(not b:IsInteractable())
    )");
    auto* c = canvas->getComponent<rt::Canvas>();
    EXPECT_EQ(c->renderMode(), rt::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_EQ(c->worldCamera(), cam->getComponent<rt::Camera>());
    EXPECT_FLOAT_EQ(c->planeDistance(), 50);
    EXPECT_FLOAT_EQ(canvas->getComponent<rt::GroupFader>()->alpha(), 0.5f);
    EXPECT_FALSE(canvas->getComponent<rt::GroupFader>()->blocksRaycasts());
    auto* sv = list->getComponent<rt::ScrollView>();
    EXPECT_EQ(sv->movementType(), rt::ScrollMovementType::Clamped);
    EXPECT_FALSE(sv->vertical());
    // Compares addresses: the scroll view must hold the icon's own rect, which the script passed
    // through the global set in SetUp.
    EXPECT_EQ(sv->content(), &rt::UiRect::of(*canvas->find("Icon")));
    EXPECT_FALSE(list->getComponent<rt::Button>()->interactable());
}

// The listener invokes the event it is called from, which would recurse without end. The event has
// to stop this at a fixed depth, and the error has to travel from Lua back out through the C++
// call that started it.
TEST_F(UiScriptAccess, AClickListenerThatClicksItsOwnButtonGetsAnErrorNamingTheEvent) {
    rt::SceneObject* go = rt::SceneObject::create("Ok", canvas);
    rt::UiRect::of(*go);
    auto* button = go->addComponent<rt::Button>();
    frame();
    run(R"(
        local b = canvasObject:FindChild("Ok"):GetComponent(Button)
        clicks = 0
        b.onClick:AddListener(function() clicks = clicks + 1 b.onClick:Invoke() end)
    )");
    try {
        button->press();
        // Reached only if press returns normally. FAIL leaves the function by returning, so the
        // handler below does not catch it.
        FAIL() << "the recursion was not stopped";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("the event Button.onClick was invoked from inside its own listeners"),
                  std::string::npos)
            << e.what();
    }
    // The press makes the first call and each listener counts before it invokes again, so the 64th
    // listener is the one whose call is refused. The count also shows that the state still runs
    // scripts after the error.
    run("assert(clicks == 64, clicks)");
}

// One script line that must fail, paired with the text its error has to contain.
struct BadCall {
    const char* code;
    const char* member;  // the message names it
};

// Half of the 200 width gives x from 0 to 100, and the texture is cut at the same place, so u ends
// at 0.5. Indices count from 0 and Lua arrays from 1, hence the k + 1 when a vertex is looked up.
// The mesh a script gets is a copy, so changing the fill afterwards must not alter it.
TEST_F(UiScriptAccess, GetMeshGivesTheVerticesAndTrianglesOfTheLastLayout) {
    // The icon is 200 x 100 with its pivot at the top-left corner, filled horizontally to one half, in red.
    run(R"(
        local mesh = image:GetMesh()
        assert(mesh.vertexCount == 4 and #mesh.vertices == 4, mesh.vertexCount)
        assert(mesh.triangleCount == 2 and #mesh.indices == 6)
        local minX, maxX, minY, maxY, maxU = math.huge, -math.huge, math.huge, -math.huge, -math.huge
        for _, v in ipairs(mesh.vertices) do
            minX, maxX = math.min(minX, v.position.x), math.max(maxX, v.position.x)
            minY, maxY = math.min(minY, v.position.y), math.max(maxY, v.position.y)
            maxU = math.max(maxU, v.uv.x)
            assert(v.color == Color.New(1, 0, 0, 1), tostring(v.color))
        end
        assert(minX == 0 and maxX == 100 and minY == -100 and maxY == 0, minX .. " " .. maxX .. " " .. minY .. " " .. maxY)
        assert(maxU == 0.5, maxU)
        for _, k in ipairs(mesh.indices) do assert(k >= 0 and k < 4 and mesh.vertices[k + 1] ~= nil) end
        image.fillAmount = 1
        assert(image:GetMesh().vertices[1].position == mesh.vertices[1].position, "the copy stays as it was")
    )");
    // The fill was set to 1 by the script above; the mesh is rebuilt only when layout runs, so a
    // tick has to come before it is read again.
    frame();
    run(R"(
        local maxX = -math.huge
        for _, v in ipairs(image:GetMesh().vertices) do maxX = math.max(maxX, v.position.x) end
        assert(maxX == 200, "after the next layout the mesh is the whole rect, got " .. maxX)
    )");
}

TEST_F(UiScriptAccess, BadArgumentsGiveALuaErrorNamingTheMember) {
    // The cases take in an unknown enumeration name, a missing argument, values of the wrong type,
    // an object of the wrong class, and writes to members that can only be read, such as rect and
    // preferredWidth.
    const BadCall cases[] = {
        {"rect:SetSizeWithCurrentAnchors('wide', 10)", "SetSizeWithCurrentAnchors"},
        {"rect:SetSizeWithCurrentAnchors(RectAxis.Horizontal)", "SetSizeWithCurrentAnchors"},
        {"rect.sizeDelta = 5", "sizeDelta"},
        {"rect.rect = Rect.New(0, 0, 1, 1)", "rect"},
        {"image.fillAmount = 'half'", "fillAmount"},
        {"image.sprite = rect", "sprite"},
        {"image.type = 'Filled?'", "type"},
        {"label.fontSize = 'big'", "fontSize"},
        {"label.text = {}", "text"},
        {"label.preferredWidth = 3", "preferredWidth"},
        {"label.font = image", "font"},
    };
    // All cases share one Lua state, so each refused call must also leave it fit for the next.
    for (const BadCall& c : cases) {
        SCOPED_TRACE(c.code);
        std::string message = errorOf(c.code);
        // Checked on its own so that a call wrongly accepted is reported as such, not as a message
        // lacking the name.
        EXPECT_NE(message, "<no error>");
        EXPECT_NE(message.find(c.member), std::string::npos) << message;
    }
}

TEST_F(UiScriptAccess, MembersOfADestroyedRectFailWithAMessage) {
    // Shows that the variable works while the rect is alive, so the failure below can only come
    // from the destruction.
    run("rect.sizeDelta = Vector2.New(1, 1)");
    // The object goes at once and not at the end of a frame, while the Lua global still refers to
    // its rect. Reading through it must then raise an error that says so.
    engine.destroyNow(canvas->find("Icon"));
    std::string message = errorOf("local s = rect.sizeDelta");
    EXPECT_NE(message.find("destroyed"), std::string::npos) << message;
}

}  // namespace
}  // namespace quarn::test
