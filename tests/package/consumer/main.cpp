// Embeds the installed layer: the registry and engine of the module "layer", an audio manager that a script
// finds through the binding, and a few frames. Prints one line and exits 0 when all of it works.
#include <lua.hpp>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "layer/LayerModule.h"
#include "layer/audio/AudioManager.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Module.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/tween/TweenService.h"

int main() {
    using namespace quarn;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    int code = 0;
    try {
        const rt::ModuleSet modules = rt::resolveModules({&layerModule});
        auto registry = rt::registryFor(modules);
        rt::Engine engine(modules);
        rt::SceneObject::create("Audio")->addComponent<AudioManager>();
        {
            rt::LuaState lua(L);
            lua.bindClasses(registry);
            lua.runChunk("assert(AudioManager.Instance ~= nil, 'the script finds the manager')", "consumer");
        }
        for (int i = 0; i < 5; ++i) engine.tick(1.0 / 60);
        if (!engine.tryService<rt::TweenService>()) throw std::runtime_error("the layer runs no tween service");
        std::printf("quarn consumer: %zu modules, %zu classes, %d frames\n", modules.modules().size(),
                    registry->classes().size(), static_cast<int>(engine.clocks().frameCount()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn consumer: %s\n", e.what());
        code = 1;
    }
    lua_close(L);
    return code;
}
