/*
 * Hands out one shared descriptor, built on the first call, that ties the Lua class registration
 * and SceneService to a dependency on the script module.
 */
#include "runtime/scene/SceneModule.h"

#include "runtime/scene/SceneScriptClasses.h"
#include "runtime/scene/SceneService.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::rt {

const ModuleDescriptor& sceneModule() {
    static const ModuleDescriptor module{
        .name = "runtime.scene",
        .dependencies = {&scriptModule},
        .registerClasses = &registerSceneClasses,
        .services = {service<SceneService>({})},
    };
    return module;
}

}  // namespace quarn::rt
