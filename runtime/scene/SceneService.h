#pragma once
// The scene module's service: it runs in no phase; it makes prefab files loadable as resources of its engine.
#include "runtime/core/EngineService.h"

namespace quarn::rt {

class Engine;

class SceneService final : public EngineService {
public:
    explicit SceneService(Engine& engine);
};

}  // namespace quarn::rt
