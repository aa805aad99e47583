// Material files through the resource loader: any bytes give a material or none (the reason is logged).
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Resources.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/UiService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& w = quarn::fuzz::world();
    w.engine->service<quarn::rt::UiService>();  // registers the UI's loaders
    quarn::fuzz::writeScratch("resources/fuzz.mat", data, size);
    w.engine->resources().unloadUnused();
    w.engine->resources().load<quarn::rt::Material>("fuzz");
    return 0;
}
