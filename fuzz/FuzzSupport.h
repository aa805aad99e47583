#pragma once
// Shared set-up of the fuzz targets: one engine made from the layer's modules (every service and class that
// a game has), kept for the whole run, and a scratch folder for targets whose input must be a file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quarn::rt {
class ClassRegistry;
class Engine;
}  // namespace quarn::rt

namespace quarn::fuzz {

struct World {
    std::shared_ptr<const rt::ClassRegistry> registry;
    std::unique_ptr<rt::Engine> engine;
    std::string folder;  // a private temporary folder; its "resources" subfolder is the resource root
};

// Made on first use; the log is silenced (inputs are meant to fail, loudly).
World& world();
// Writes `data` to `relativePath` under the world's folder and returns the full path.
std::string writeScratch(const std::string& relativePath, const std::uint8_t* data, std::size_t size);

}  // namespace quarn::fuzz
