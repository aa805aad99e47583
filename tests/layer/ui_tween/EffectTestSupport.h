#pragma once
// The effect tests' fixture: the tween fixture with the UI service and a temporary resource folder holding the
// four gear belt sprites (1 to 4 pixels wide, so a sprite tells its frame by its width), a tactics icon and four
// fonts.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/core/Resources.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiService.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

namespace quarn::test {

class EffectTest : public UiTweenTest {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("quarn_effects_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "internal/ui/res/login");
        fs::create_directories(root / "fonts");
        for (int n = 1; n <= 4; ++n) {
            rt::Texture(n, 2).writePng((root / ("internal/ui/res/login/geer_bat_" + std::to_string(n) + ".png")).string());
        }
        rt::Texture(6, 6).writePng((root / "tactics.png").string());
        // Copies, not links: resources refuse a link that leads outside the resource folder.
        for (int n = 0; n < 4; ++n) {
            fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          root / ("fonts/f" + std::to_string(n) + ".ttf"));
        }
        engine.resources().setRoot(root.string());
        engine.service<rt::UiService>();  // layout, and the loaders of sprites and fonts
    }
    void TearDown() override {
        UiTweenTest::TearDown();
        std::filesystem::remove_all(root);
    }

    rt::Sprite* sprite(const std::string& path) { return engine.resources().load<rt::Sprite>(path); }
    rt::FontAsset* fontAsset(int n) { return engine.resources().load<rt::FontAsset>("fonts/f" + std::to_string(n) + ".ttf"); }
    // The belt frame a sprite stands for (its width), 0 for none.
    static int frameOf(const rt::Sprite* s) { return s ? static_cast<int>(s->rect().width) : 0; }

    std::filesystem::path root;
};

}  // namespace quarn::test
