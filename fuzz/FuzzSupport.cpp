/*
 * Builds one engine and one temporary folder for the whole process and writes input bytes to files
 * in that folder. Calling either function first does the set-up, because writeScratch asks world()
 * for the folder, and later calls reuse the same engine.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "layer/LayerModule.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Module.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/script/ModuleRegistry.h"

namespace quarn::fuzz {

World& world() {
    static World* w = [] {
        auto* made = new World;  // never destroyed: libFuzzer exits from inside the loop
        std::string pattern = (std::filesystem::temp_directory_path() / "quarn-fuzz-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so only after this call does
        // pattern name the created folder.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        made->folder = pattern;
        std::filesystem::create_directories(made->folder + "/resources");
        rt::Log::setStderrEnabled(false);
        rt::RuntimeSettings settings;
        settings.resourceRoot = made->folder + "/resources";
        rt::ModuleSet modules = rt::resolveModules({&layerModule});
        made->registry = rt::registryFor(modules);
        made->engine = std::make_unique<rt::Engine>(settings, modules);
        return made;
    }();
    return *w;
}

std::string writeScratch(const std::string& relativePath, const std::uint8_t* data, std::size_t size) {
    std::string path = world().folder + "/" + relativePath;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Truncation matters because targets reuse one path: a shorter input must not keep the
    // previous input's tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace quarn::fuzz
