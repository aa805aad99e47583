#pragma once
// What the script host itself offers: the script-visible classes quarn.QuarnBehaviour and
// quarn.EditorResourceManager, and the host components that scene files may place (Main).

namespace quarn::rt {
class ClassRegistry;
class SceneLoader;
}  // namespace quarn::rt

namespace quarn {

void registerEngineHostClasses(rt::ClassRegistry& registry);
// Components scene files may place although scripts cannot see them: Main, QuarnConsole.
void registerEngineHostSceneTypes(rt::SceneLoader& loader);

}  // namespace quarn
