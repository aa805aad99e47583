#include "layer/LayerModule.h"

#include "layer/audio/AudioModule.h"
#include "layer/engine/EngineModule.h"
#include "layer/platform/PlatformModule.h"
#include "layer/ui/chart/UiChartModule.h"
#include "layer/ui/input/UiInputModule.h"
#include "layer/ui/scroll/UiScrollModule.h"
#include "layer/ui/text/UiTextModule.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "layer/view/ViewModule.h"
#include "runtime/anim/AnimModule.h"
#include "runtime/input/InputModule.h"
#include "runtime/physics2d/Physics2DModule.h"
#include "runtime/render/script/RenderModule.h"
#include "runtime/scene/SceneModule.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerModule() {
    // The order of this list is the order of the generated API reference: the engine classes scripts reach
    // first, then the layer's modules in the order of its subsystems. A new layer module adds its line here.
    static const rt::ModuleDescriptor module{
        .name = "layer",
        .dependencies =
            {
                &rt::inputModule,
                &rt::uiModule,
                &rt::physics2dModule,
                &rt::tweenModule,
                &rt::animModule,
                &rt::renderModule,
                &rt::sceneModule,
                &layerEngineModule,
                &layerAudioModule,
                &layerUiTweenModule,
                &layerUiScrollModule,
                &layerUiTextModule,
                &layerUiInputModule,
                &layerUiChartModule,
                &layerViewModule,
                &layerPlatformModule,
            },
    };
    return module;
}

}  // namespace quarn
