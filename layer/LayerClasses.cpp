/*
 * Fills class registries and scene loaders with what scripts and scene files may use.
 * layerClassRegistry registers the engine's classes first, then the layer's, finalizes the result
 * and shares it read-only.
 */
#include "layer/LayerClasses.h"

#include "layer/audio/AudioClasses.h"
#include "layer/engine/EngineHostClasses.h"
#include "layer/ui/input/UiInputClasses.h"
#include "layer/ui/scroll/UiScrollClasses.h"
#include "layer/ui/text/UiTextClasses.h"
#include "layer/ui/tween/UITweenClasses.h"
#include "runtime/input/InputScriptClasses.h"
#include "runtime/physics2d/Physics2DScriptClasses.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/EngineClasses.h"
#include "runtime/ui/script/UiScriptClasses.h"

namespace quarn {

void registerLayerClasses(rt::ClassRegistry& registry) {
    registerEngineHostClasses(registry);
    registerAudioClasses(registry);
    registerUITweenClasses(registry);
    registerUiScrollClasses(registry);
    registerUiTextClasses(registry);
    registerUiInputClasses(registry);
}

// This fills a loader, not the registry, so layerClassRegistry does not cover it: the code that
// owns a SceneLoader has to call it for that loader.
void registerLayerSceneTypes(rt::SceneLoader& loader) {
    registerEngineHostSceneTypes(loader);
}

std::shared_ptr<const rt::ClassRegistry> layerClassRegistry() {
    static const std::shared_ptr<const rt::ClassRegistry> registry = [] {
        auto made = std::make_shared<rt::ClassRegistry>();
        rt::registerEngineClasses(*made);
        rt::registerInputClasses(*made);
        rt::registerUiClasses(*made);
        rt::registerPhysics2DClasses(*made);
        registerLayerClasses(*made);
        // Finalizing comes after the last registration; a new group of classes belongs above this
        // line.
        made->finalize();
        return std::shared_ptr<const rt::ClassRegistry>(std::move(made));
    }();
    return registry;
}

}  // namespace quarn
