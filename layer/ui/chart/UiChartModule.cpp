/*
 * Hands out one static descriptor for the chart module, so each caller gets the same object at the
 * same address.
 */
#include "layer/ui/chart/UiChartModule.h"

#include "layer/ui/chart/UiChartClasses.h"
#include "runtime/ui/script/UiModule.h"

namespace quarn {

const rt::ModuleDescriptor& layerUiChartModule() {
    static const rt::ModuleDescriptor module{
        .name = "layer.ui.chart",
        .dependencies = {&rt::uiModule},
        .registerClasses = &registerUiChartClasses,
    };
    return module;
}

}  // namespace quarn
