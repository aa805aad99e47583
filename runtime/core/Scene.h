#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::rt {

class SceneObject;
class Component;
struct TypeInfo;

// A loaded scene: an ordered list of root objects that it owns.
class Scene {
public:
    explicit Scene(std::string name, bool persistent = false) : name_(std::move(name)), persistent_(persistent) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const noexcept { return name_; }
    // The engine's scene for objects marked to survive scene loads.
    bool persistent() const noexcept { return persistent_; }

    int rootCount() const noexcept { return static_cast<int>(roots_.size()); }
    SceneObject* root(int index) const;
    // "/a/b" or "a/b": a root by name, then descendants by name (inactive ones too).
    SceneObject* findByPath(std::string_view path) const;
    // First object named `name`, depth-first over the whole scene; with activeOnly, inactive ones are skipped.
    SceneObject* findByName(std::string_view name, bool activeOnly = true) const;
    Component* findFirstComponent(const TypeInfo& type, bool activeOnly = true) const;

private:
    friend class SceneObject;
    friend class Engine;
    std::string name_;
    bool persistent_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace quarn::rt
