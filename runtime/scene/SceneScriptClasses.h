#pragma once

namespace quarn::rt {

class ClassRegistry;

// SceneManager and Prefab, as scripts see them.
void registerSceneClasses(ClassRegistry& registry);

}  // namespace quarn::rt
