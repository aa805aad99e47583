#include "layer/engine/EngineHostClasses.h"

#include "layer/engine/EditorResourceManager.h"
#include "layer/engine/Main.h"
#include "layer/engine/QuarnBehaviour.h"
#include "layer/engine/QuarnConsole.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn {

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
        .staticMethod("LoadAssetAtPath", &EditorResourceManager::loadAssetAtPath,
                      "Always nil: there is no editor asset database.", {"assetPath", "systemTypeInstance"});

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
