// Scene and prefab files: any bytes load or fail with SceneFileError, and leave nothing half-built.
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/scene/SceneFileError.h"
#include "runtime/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& w = quarn::fuzz::world();
    static quarn::rt::SceneLoader loader(*w.registry);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto roots = loader.instantiateText(text, "fuzz.json");
        w.engine->tick(1.0 / 60);
        for (auto* root : roots) w.engine->destroyNow(root);
    } catch (const quarn::rt::SceneFileError&) {
    }
    w.engine->tick(1.0 / 60);
    return 0;
}
