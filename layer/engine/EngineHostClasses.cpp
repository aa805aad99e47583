#include "layer/engine/EngineHostClasses.h"

#include <optional>
#include <string>

#include "layer/engine/EditorResourceManager.h"
#include "layer/engine/Main.h"
#include "layer/engine/QuarnBehaviour.h"
#include "layer/engine/QuarnConsole.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn {

namespace {
// By hand: the type argument is whatever the caller's code base names types with, and it is never read.
int loadAssetAtPath(lua_State* L) {
    if (lua_gettop(L) > 2) rt::detail::throwTooManyArguments(L, 2);
    const std::string path(rt::detail::readString(L, 1, rt::detail::simpleDesc<rt::ValueKind::String>()));
    if (rt::Object* asset = EditorResourceManager::loadAssetAtPath(path, std::nullopt)) {
        rt::detail::pushObject(L, rt::detail::boundCore(L), asset);
    } else {
        lua_pushnil(L);
    }
    return 1;
}
}  // namespace

void registerEngineHostClasses(rt::ClassRegistry& registry) {
    registry.add<QuarnBehaviour>("QuarnBehaviour")
        .module("quarn")
        .base<rt::Component>()
        .doc("Lets a Lua object act as a component: once bound, every lifecycle event of the component is sent "
             "to the global function __quarn_behaviour__event__(code, id) with the codes 1 awake, 2 start, "
             "3 update, 4 late update, 5 fixed update, 6 enable, 7 disable, 8 destroy.")
        .method("BindClass", &QuarnBehaviour::bindClass,
                "Binds the component to the script object `id` (a number, truncated toward zero) once; later calls "
                "change nothing. Events the component missed before (awake, enable, start) are sent at once.",
                {"class_name", "id"});

    registry.addStatic("EditorResourceManager")
        .module("quarn")
        .doc("Editor-only asset loading; a game outside the editor gets false and nil.")
        .staticMethod("IsEditor", &EditorResourceManager::isEditor, "Always false: the game is not in the editor.")
        .luaMethod("LoadAssetAtPath", &loadAssetAtPath,
                   "Always nil: there is no editor asset database. The second argument, the wanted asset's type, "
                   "may be any value (a class table, a type name, a number) or absent.",
                   "(assetPath: string, systemTypeInstance?: any) -> nil", true);

    // Scene files place the start-up components; scripts never see them.
    registry.add<Main>("Main")
        .base<rt::Component>()
        .sceneOnly()
        .doc("Starts the script host, then the console, before its first frame.");
    registry.add<QuarnConsole>("QuarnConsole")
        .base<rt::Component>()
        .sceneOnly()
        .doc("The console host; nothing to do on this product.");
}

}  // namespace quarn
