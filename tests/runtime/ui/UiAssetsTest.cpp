/*
 * Writes small image, material and font files into a temporary resource root and loads them
 * through the engine's resource service by path without extension. The requested type decides what
 * a path means: one PNG can be loaded as a texture or as a sprite. A failed load gives null and a
 * logged warning instead of an exception, so the failure tests keep a log capture alive around the
 * call. Used directly, the texture class does throw, which the last test covers without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "UiTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/text/Font.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt::test {
namespace {

namespace fs = std::filesystem;

class UiAssetsTest : public UiTest {
protected:
    // The process id and the test name make the directory unique, so tests running side by side do
    // not overwrite each other's files. The loaders must be registered before a test loads
    // anything, hence the call to ui() here.
    void SetUp() override {
        root = fs::temp_directory_path() / ("quarn_ui_assets_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "ui");
        engine.resources().setRoot(root.string());
        ui();  // the UI service registers its loaders
    }
    void TearDown() override { fs::remove_all(root); }

    // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
    // before the next load. The parent directory must exist already.
    void writeFile(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    // Two different colours in opposite corners of an image that is not square would give away a
    // flip or swapped axes, and alpha 128 a lost alpha channel. The other texels keep the white of
    // a new texture.
    void writeCheckerPng(const std::string& rel) {
        Texture t(3, 2);
        t.setPixel(0, 0, Color32(255, 0, 0, 255));
        t.setPixel(2, 1, Color32(0, 0, 255, 128));
        t.writePng((root / rel).string());
    }

    fs::path root;
};

TEST_F(UiAssetsTest, PngLoadsAsTextureWithItsPixels) {
    writeCheckerPng("ui/checker.png");
    Texture* t = engine.resources().load<Texture>("ui/checker");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->pixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(t->pixel(2, 1), Color32(0, 0, 255, 128));
    EXPECT_EQ(t->pixel(1, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(t->name(), "checker");
}

TEST_F(UiAssetsTest, PngLoadsAsSpriteOverTheWholeImage) {
    writeCheckerPng("ui/geer_bat_1.png");
    Sprite* s = engine.resources().load<Sprite>("ui/geer_bat_1");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture(), nullptr);
    expectNear(s->rect(), Rect(0, 0, 3, 2));
    expectNear(s->size(), Vector2(3, 2));
    expectNear(s->uvRect(), Rect(0, 0, 1, 1));
    // Loading again gives the cached asset.
    EXPECT_EQ(engine.resources().load<Sprite>("ui/geer_bat_1"), s);
}

TEST_F(UiAssetsTest, MissingAndBrokenImagesGiveNothing) {
    LogCapture log;
    EXPECT_EQ(engine.resources().load<Sprite>("ui/none"), nullptr);
    writeFile("ui/broken.png", "not a png at all");
    EXPECT_EQ(engine.resources().load<Sprite>("ui/broken"), nullptr);
    EXPECT_TRUE(log.contains("broken"));
    EXPECT_EQ(engine.resources().load<Sprite>("../outside"), nullptr);
}

TEST_F(UiAssetsTest, SpriteBorderComesFromTheFileBesideThePng) {
    writeCheckerPng("ui/frame.png");
    // The border reads in the order x, y, z, w, so -3 lands in w and becomes 0.
    writeFile("ui/frame.sprite.json", R"({"border": [1, 0, 2, -3]})");
    Sprite* s = engine.resources().load<Sprite>("ui/frame");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->border().x, 1.0f);
    EXPECT_EQ(s->border().z, 2.0f);
    EXPECT_EQ(s->border().w, 0.0f);  // negative reads as none
    writeCheckerPng("ui/plain.png");
    EXPECT_EQ(engine.resources().load<Sprite>("ui/plain")->border().x, 0.0f);
    LogCapture log;
    writeCheckerPng("ui/odd.png");
    // Two numbers instead of four refuse the whole sprite, although the PNG is good; having no
    // such file at all just means no border.
    writeFile("ui/odd.sprite.json", R"({"border": [1, 2]})");
    EXPECT_EQ(engine.resources().load<Sprite>("ui/odd"), nullptr);
    EXPECT_TRUE(log.contains("needs four numbers"));
}

// Each failed load is one warning naming the path, the type asked for and the reason.
TEST_F(UiAssetsTest, AFailedLoadLogsOneWarningWithThePathTheTypeAndTheReason) {
    writeFile("ui/broken.png", "not a png at all");
    writeFile("ui/notes.txt", "text");
    struct Case {
        const char* path;
        const TypeInfo* type;
        const char* reason;
    };
    // The notes file does exist, but as .txt, which is not considered for a font, so the reason is
    // "missing" and not a bad format.
    for (const Case& c : {Case{"ui/none", &Sprite::staticType(), "missing"},
                          Case{"ui/none.png", &Texture::staticType(), "missing"},
                          Case{"ui/broken", &Sprite::staticType(), "not in a format"},
                          Case{"ui/notes", &FontAsset::staticType(), "missing"}}) {
        // A new capture for each case keeps the count of one entry about this load alone.
        LogCapture log;
        EXPECT_EQ(engine.resources().load(c.path, *c.type), nullptr) << c.path;
        ASSERT_EQ(log.entries().size(), 1u) << c.path;
        const LogCapture::Entry& e = log.entries()[0];
        EXPECT_EQ(e.level, LogLevel::Warning) << c.path;
        // With the closing quote included, 'ui/none' cannot match a message about 'ui/none.png'.
        EXPECT_NE(e.message.find(std::string("'") + c.path + "'"), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(c.type->name), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(c.reason), std::string::npos) << e.message;
    }
}

TEST_F(UiAssetsTest, MaterialFileNamesShaderColourAndTexture) {
    writeCheckerPng("ui/checker.png");
    // Three colour numbers are enough: alpha is then 1. The texture is named by resource path, so
    // it is the same cached object that a direct load returns.
    writeFile("ui/glow.mat", R"({"shader": "UI/Additive", "color": [1, 0.5, 0], "texture": "ui/checker"})");
    Material* m = engine.resources().load<Material>("ui/glow");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shaderName(), "UI/Additive");
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    ASSERT_NE(m->texture(), nullptr);
    EXPECT_EQ(m->texture(), engine.resources().load<Texture>("ui/checker"));
}

TEST_F(UiAssetsTest, BadMaterialFilesAreRefusedWithAReason) {
    LogCapture log;
    writeFile("ui/bad.mat", R"({"shader": 5})");
    EXPECT_EQ(engine.resources().load<Material>("ui/bad"), nullptr);
    EXPECT_TRUE(log.contains("\"shader\" must be a string"));
    // A texture that cannot be found refuses the whole material, and the log names the texture's
    // path.
    writeFile("ui/lost.mat", R"({"texture": "ui/nowhere"})");
    EXPECT_EQ(engine.resources().load<Material>("ui/lost"), nullptr);
    EXPECT_TRUE(log.contains("ui/nowhere"));
}

TEST_F(UiAssetsTest, GraphicsWithoutMaterialUseTheDefaultUiMaterial) {
    EXPECT_EQ(ui().defaultMaterial().shaderName(), "UI/Default");
    EXPECT_EQ(ui().defaultMaterial().color(), Color::white());
}

TEST_F(UiAssetsTest, FontFileLoadsAsFontAsset) {
    fs::copy_file(Font::defaultFontFamily().regular, root / "ui" / "label.ttf");
    FontAsset* f = engine.resources().load<FontAsset>("ui/label");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->font(), nullptr);
    EXPECT_EQ(f->font()->familyName(), "DejaVu Sans");
}

TEST(TextureTest, SizeMismatchAndOutOfRangeTexelsAreErrors) {
    // Four texels of four bytes need 16 bytes, so 15 is one short. Likewise x = 2 is the first
    // column outside a texture two wide.
    EXPECT_THROW(Texture(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    Texture t(2, 2);
    EXPECT_THROW(t.pixel(2, 0), std::out_of_range);
    EXPECT_THROW(Texture::loadPng("/nonexistent/file.png"), std::runtime_error);
}

}  // namespace
}  // namespace quarn::rt::test
