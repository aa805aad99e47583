/*
 * Exposes scene loading and prefab copying to Lua. Each of these calls first finds the class
 * registry bound to the calling Lua state, then hands it to the loader or the prefab, which build
 * the objects. The two SceneManager functions take a path from the script and check it before
 * loading, while a Prefab is already loaded and needs only a parent.
 */
#include "runtime/scene/SceneScriptClasses.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Resources.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/Prefab.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/BindingCore.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt {

namespace {

// The classes the calling script's state is bound with: a scene file names its components by them.
const ClassRegistry& scriptRegistry(lua_State* L) {
    detail::BindingCore* core = detail::boundCore(L);
    // A missing core and a core without a registry end in the same error, so the dereference below
    // cannot meet a null pointer.
    if (!core || !core->registry) throw EngineError("no class registry is bound to this Lua state");
    return *core->registry;
}

// Scene files come from the game's folder (the working directory); a script may not reach outside it.
std::string gamePath(std::string_view path) {
    // The path is accepted or refused as given, never rewritten.
    if (!Resources::isSafeRelativePath(path)) {
        throw EngineError("the scene path '" + std::string(path) +
                          "' is refused: give a path relative to the game folder, without \"..\"");
    }
    return std::string(path);
}

}  // namespace

void registerSceneClasses(ClassRegistry& reg) {
    reg.addStatic("SceneManager")
        .doc("Loads scene files (format: docs/scenes.md) while the game runs. A file that cannot be loaded raises a "
             "Lua error naming the file, the object and the field, and leaves everything as it was.")
        .staticMethod("LoadScene",
                      +[](lua_State* L, std::string_view path) {
                          // The loader stores only a reference to the registry, so one is made per
                          // call and dropped afterwards.
                          SceneLoader loader(scriptRegistry(L));
                          loader.loadScene(gamePath(path));
                      },
                      "replaces the loaded scenes by the file's scene (objects that survive scene loads stay)",
                      {"path"})
        .staticMethod("AddScene",
                      +[](lua_State* L, std::string_view path) {
                          SceneLoader loader(scriptRegistry(L));
                          // The null parent makes the file's objects roots of the active scene,
                          // and they come back in file order.
                          return loader.instantiate(gamePath(path), nullptr);
                      },
                      "adds the file's objects to the active scene and returns its root objects", {"path"});

    reg.add<Prefab>("Prefab")
        .base<Object>()
        .doc("A prefab or scene file loaded as a resource, `Resources.Load(\"prefabs/popup\", Prefab)`, to copy "
             "as often as needed.")
        .method("Instantiate",
                +[](const Prefab& prefab, SceneObject* parent, lua_State* L) -> SceneObject* {
                    std::vector<SceneObject*> roots = prefab.instantiate(scriptRegistry(L), parent);
                    // With three roots the script gets the first; an empty list gives null,
                    // because front() on it would be undefined.
                    return roots.empty() ? nullptr : roots.front();
                },
                "a new copy of the file's object under `parent` (nil: a root of the active scene); a file with "
                "several roots gives the first, and every root is made",
                {"parent"})
        .property("fileName", +[](const Prefab& p) { return p.fileName(); }, "the file it was loaded from");
}

}  // namespace quarn::rt
