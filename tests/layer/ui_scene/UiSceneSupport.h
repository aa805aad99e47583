/*
 * Gives each test its own engine, resource folder and scene loader, and lets it go from JSON text
 * to live objects and on to Lua code acting on them. A test usually loads a scene, ticks a frame
 * so that layout runs, then calls bindLua and hands objects over as globals before running script.
 * The loader and the Lua state take their classes from the same module, so a class placed by a
 * file is described to both in the same way. Script helpers need bindLua first, as there is no Lua
 * state until then.
 */
#pragma once
// A fresh engine with the UI service, a temporary resource folder holding a sprite and a font, the layer's
// scene loader and (on request) a Lua state bound to the layer's registry.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "layer/LayerModule.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Resources.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiService.h"

namespace quarn::test {

inline std::shared_ptr<const rt::ClassRegistry> layerRegistry() { return rt::registryFor({&layerModule}); }

// The members are public to derived fixtures only through inheritance, and tests use them directly
// as their own.
class UiSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // The name must be unique, not just tidy: copy_file below throws if its target already
        // exists.
        root = fs::temp_directory_path() / ("quarn_ui_scene_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "icons");
        fs::create_directories(root / "fonts");
        // The sprite is 8 by 4 so that width and height cannot be mistaken for each other in the
        // tests that read its size.
        rt::Texture(8, 4, rt::Color32(255, 255, 255, 255)).writePng((root / "icons/star.png").string());
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", root / "fonts/title.ttf");
        engine.resources().setRoot(root.string());
        engine.service<rt::UiService>();  // layout, and the loaders of the UI's assets
    }
    void TearDown() override {
        // The wrapper works on L, so it goes before the state is closed. L stays null in tests
        // that never bind Lua.
        lua.reset();
        if (L) lua_close(L);
        std::filesystem::remove_all(root);
    }

    // Returns the first root, or null if the text gave none. Errors from the loader pass through
    // to the test.
    rt::SceneObject* load(const std::string& json) {
        std::vector<rt::SceneObject*> roots = loader.instantiateText(json, "ui.json");
        return roots.empty() ? nullptr : roots.front();
    }
    void frame() { engine.tick(1.0 / 60.0); }

    // Call it once per test: it overwrites L, and TearDown closes only the state that L holds at
    // the end.
    void bindLua() {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(layerRegistry());
    }
    void run(const std::string& code) { lua->runChunk(code, "=test"); }
    // Only a Lua error is turned into text; any other exception still reaches the test. The
    // placeholder for success lets a caller tell an accepted call from a refused one.
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const rt::LuaError& e) {
            return e.what();
        }
        return "<no error>";
    }
    void setGlobal(const char* name, rt::Object* o) {
        // The push leaves the object on top of the stack and lua_setglobal takes it off again, so
        // the stack ends level.
        lua->pushObject(o);
        lua_setglobal(L, name);
    }

    // The first member, so it is destroyed last, after the Lua wrapper and the loader.
    rt::Engine engine;
    std::filesystem::path root;
    rt::SceneLoader loader{*layerRegistry()};
    lua_State* L = nullptr;
    std::unique_ptr<rt::LuaState> lua;
};

// A root canvas with an icon (a filled image of the resource sprite) in its top-left corner and a title label
// along its bottom edge.
inline const char* kCanvasScene = R"({
  "object": { "name": "Canvas",
    "components": [ { "class": "UiRect" }, { "class": "Canvas", "fields": { "sortingOrder": 3 } } ],
    "children": [
      { "name": "Icon", "components": [
          { "class": "UiRect", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                           "sizeDelta": [200, 100], "anchoredPosition": [20, -30] } },
          { "class": "Image", "fields": { "sprite": { "resource": "icons/star.png" }, "type": "Filled",
                                          "fillMethod": "Horizontal", "fillAmount": 0.5,
                                          "color": [1, 0, 0, 1], "raycastTarget": false } } ] },
      { "name": "Title", "components": [
          { "class": "UiRect", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                           "sizeDelta": [-40, 80], "anchoredPosition": [0, 10] } },
          { "class": "TextLabel", "fields": { "text": "Hello", "fontSize": 30, "fontStyle": "Bold",
                                              "alignment": "MiddleCenter", "richText": false,
                                              "font": { "resource": "fonts/title.ttf" } } } ] } ] } })";

}  // namespace quarn::test
