/*
 * Keeps a prefab as text and builds a new set of objects from it at each call. The registered
 * loader reads a file once and checks its syntax; each later copy parses the text again through a
 * SceneLoader.
 */
#include "runtime/scene/Prefab.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/Resources.h"
#include "runtime/scene/SceneLoader.h"

namespace quarn::rt {

std::vector<SceneObject*> Prefab::instantiate(const ClassRegistry& registry, SceneObject* parent) const {
    SceneLoader loader(registry);
    return loader.instantiateText(text_, fileName_, parent);
}

void registerPrefabLoader(Resources& resources) {
    resources.registerLoader(Prefab::staticType(), {".prefab", ".json"},
                             [](const std::string& fullPath) -> std::unique_ptr<Object> {
                                 std::ifstream in(fullPath, std::ios::binary);
                                 if (!in) throw std::runtime_error("cannot open '" + fullPath + "'");
                                 std::ostringstream text;
                                 text << in.rdbuf();
                                 // A syntax error is reported when the asset is loaded, not at its first copy.
                                 if (!nlohmann::json::accept(text.str())) {
                                     throw std::runtime_error("'" + fullPath + "' is not valid JSON");
                                 }
                                 // The full path is stored with the text because errors found
                                 // later, while a copy is built, name the file by it.
                                 return std::make_unique<Prefab>(text.str(), fullPath);
                             });
}

}  // namespace quarn::rt
