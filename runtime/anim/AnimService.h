#pragma once
// The animation runtimes' part of the engine: teaches the engine's resources to load skeleton files
// (SkeletonData, ".skeleton.json") and model files (ModelData, ".model.json") by path. Create it before scene
// files or scripts load such resources (the player does so at start-up); it runs in no frame phase, since
// skeletons and models keep their own geometry up to date.

#include "runtime/core/EngineService.h"

namespace quarn::rt {

class Engine;

class AnimService : public EngineService {
public:
    static constexpr const char* kSkeletonExtension = ".skeleton.json";
    static constexpr const char* kModelExtension = ".model.json";

    explicit AnimService(Engine& engine);
};

}  // namespace quarn::rt
