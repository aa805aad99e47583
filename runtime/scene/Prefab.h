#pragma once
// A prefab or scene file loaded as a resource (Resources::load<Prefab>("prefabs/popup")): its text, checked to be
// JSON when loaded, from which instantiate() builds a fresh copy each time. The file's other faults (unknown
// classes, bad fields) are found when a copy is built and throw SceneFileError then.
#include <string>
#include <vector>

#include "runtime/core/Object.h"

namespace quarn::rt {

class ClassRegistry;
class Resources;
class SceneObject;

class Prefab final : public Object {
    QUARN_OBJECT(Prefab, Object)
public:
    Prefab() = default;
    Prefab(std::string text, std::string fileName) : text_(std::move(text)), fileName_(std::move(fileName)) {}

    const std::string& text() const noexcept { return text_; }
    const std::string& fileName() const noexcept { return fileName_; }

    // Builds the file's objects under `parent` (or as roots of the active scene) and returns its roots.
    std::vector<SceneObject*> instantiate(const ClassRegistry& registry, SceneObject* parent = nullptr) const;

private:
    std::string text_;
    std::string fileName_;
};

// Lets `resources` load Prefab assets from ".prefab" and ".json" files.
void registerPrefabLoader(Resources& resources);

}  // namespace quarn::rt
