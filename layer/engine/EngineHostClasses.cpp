/*
 * Declares what the script host shows to scripts, in two independent parts.
 * registerEngineHostClasses fills the class registry, while hostScriptGlobals only describes
 * globals for the generated reference and creates none of them. The tables it describes are built
 * by the bootstrap chunks and the dispatcher comes from the game's scripts, so a change there has
 * to be repeated here by hand.
 */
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
    // A path and a type pass, but a third value does not, even an explicit nil, because lua_gettop
    // counts trailing nils too.
    if (lua_gettop(L) > 2) rt::detail::throwTooManyArguments(L, 2);
    const std::string path(rt::detail::readString(L, 1, rt::detail::simpleDesc<rt::ValueKind::String>()));
    // The type argument is left unread and nullopt goes in its place. The lookup returns null, so
    // the call ends in the nil branch, which pushes nil explicitly because returning 1 promises
    // Lua one result.
    if (rt::Object* asset = EditorResourceManager::loadAssetAtPath(path, std::nullopt)) {
        rt::detail::pushObject(L, rt::detail::boundCore(L), asset);
    } else {
        lua_pushnil(L);
    }
    return 1;
}
}  // namespace

void registerEngineHostClasses(rt::ClassRegistry& registry) {
    // BindClass is the one method scripts get; the lifecycle hooks stay unregistered because the
    // engine calls them.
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

    // Registered as static because the class has its constructor deleted: there are no instances
    // to bind, just functions to call on the class itself.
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

std::vector<rt::ScriptGlobal> hostScriptGlobals() {
    rt::ScriptGlobal lbind;
    lbind.name = "lbind_quarn";
    lbind.doc = "The script host's table: the binding's housekeeping and the late and physics-step ticks. Set "
                "LateTick and FixedTick to get those ticks; they are looked up on every call.";
    lbind.scriptsAssign = true;
    // These codes are separate from the dispatcher's below: here 2 is the late tick and 3 the
    // physics step, while there 2 is start and 3 is update.
    lbind.fields = {
        {"LateTick", "fun()?", "called after every frame's updates, when set"},
        {"FixedTick", "fun()?", "called every physics step, when set"},
        {"__event_func__", "fun(tp: integer)", "the host's event function: 2 runs LateTick, 3 runs FixedTick"},
    };
    // get_object_info is a Lua wrapper that packs four positional results of a native function
    // into named fields, so the names listed here must match those in the bootstrap chunk.
    lbind.functions = {
        {"collect", "releases the script references the binding has queued for release", "() -> nil"},
        {"step_collect", "one step of the incremental sweep of destroyed engine objects held by scripts",
         "() -> nil"},
        {"get_object_info",
         "the binding's counts: objects handed to scripts, function map, function references, delegates",
         "() -> { objectsBackMap: integer, funcMap: integer, funcRefMap: integer, delegateMap: integer }"},
    };
    rt::ScriptGlobal platform;
    platform.name = "platform_task";
    platform.doc = "Platform tasks; on this product both functions accept any arguments and do nothing.";
    platform.functions = {
        {"set_callback", "does nothing", "(...: any) -> nil"},
        {"execute", "does nothing", "(...: any) -> nil"},
    };
    rt::ScriptGlobal dispatcher;
    // Uses the same constant that sendEvent looks the function up by, so the reference and the
    // lookup cannot name different globals.
    dispatcher.name = QuarnBehaviour::kDispatcherName;
    dispatcher.doc = "Defined by the game's scripts: every bound quarn.QuarnBehaviour calls it for its lifecycle "
                     "with its id (the BindClass argument). Codes: 1 awake, 2 start, 3 update, 4 late update, "
                     "5 physics step, 6 enable, 7 disable, 8 destroy.";
    // Takes a signature instead of fields and functions, since this global is itself a function
    // and not a table.
    dispatcher.signature = "(code: integer, id: integer) -> nil";
    dispatcher.scriptsAssign = true;
    return {lbind, platform, dispatcher};
}

}  // namespace quarn
