/*
 * Constructing the service registers the prefab loader with the engine's resources.
 */
#include "runtime/scene/SceneService.h"

#include "runtime/core/Engine.h"
#include "runtime/scene/Prefab.h"

namespace quarn::rt {

SceneService::SceneService(Engine& engine) { registerPrefabLoader(engine.resources()); }

}  // namespace quarn::rt
