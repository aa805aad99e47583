#pragma once
// Everything the layer offers to scripts and scene files, in one place.
#include <memory>

namespace quarn::rt {
class ClassRegistry;
class SceneLoader;
}  // namespace quarn::rt

namespace quarn {

// Registers every script-visible class of the layer (each folder's registration function, in folder order).
void registerLayerClasses(rt::ClassRegistry& registry);
// Adds the engine host's components that scene files may place although scripts cannot see them (Main,
// QuarnConsole); the layer's other hidden components are registered scene-only in the registry itself.
void registerLayerSceneTypes(rt::SceneLoader& loader);

// A finalized registry of the engine's classes and the layer's, made once per process; the player binds it.
std::shared_ptr<const rt::ClassRegistry> layerClassRegistry();

}  // namespace quarn
