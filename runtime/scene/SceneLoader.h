#pragma once
// Builds scenes and prefabs from JSON scene files (format: docs/scenes.md). Components are named by their
// registered class, script-visible or scene-only (ClassBuilder::sceneOnly()); their field values (script-visible
// and scene-only alike) are set through the reflection registry. A file that cannot be loaded throws
// SceneFileError and leaves nothing behind: everything is built detached and inactive, and only attached and
// activated once the whole file has been applied.
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

class ClassRegistry;
class Engine;
class Scene;
class SceneObject;

class SceneLoader {
public:
    // The deepest nesting a file may have: a root is level 1, its children level 2. Deeper files are refused
    // with the path of the object whose children would be too deep.
    static constexpr int kMaxDepth = 256;

    explicit SceneLoader(const ClassRegistry& registry);

    // Replaces the loaded scenes by the file's scene; objects that survive scene loads stay. When the file
    // cannot be loaded, the scenes loaded before are left as they were.
    Scene& loadScene(const std::string& filePath);
    Scene& loadSceneText(std::string_view text, const std::string& fileName);

    // Builds the file's objects (a scene's roots, or a prefab's one object) under `parent`, or as roots of the
    // active scene when it is null, and returns the roots in file order.
    std::vector<SceneObject*> instantiate(const std::string& filePath, SceneObject* parent = nullptr);
    std::vector<SceneObject*> instantiateText(std::string_view text, const std::string& fileName,
                                              SceneObject* parent = nullptr);

    const ClassRegistry& registry() const noexcept { return registry_; }

private:
    const ClassRegistry& registry_;

    friend class SceneBuild;
};

}  // namespace quarn::rt
