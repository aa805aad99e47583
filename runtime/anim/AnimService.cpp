/*
 * Registers one loader for each asset type, keyed by its static type and file extension; the
 * constructor does all the work.
 */
#include "runtime/anim/AnimService.h"

#include "runtime/anim/ModelData.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Resources.h"

namespace quarn::rt {

AnimService::AnimService(Engine& engine) {
    Resources* resources = &engine.resources();
    // The loader keeps the resources pointer, so it may run only while that object lives. Loading
    // a model needs just the path.
    resources->registerLoader(SkeletonData::staticType(), {kSkeletonExtension},
                              [resources](const std::string& full) -> std::unique_ptr<Object> {
                                  return SkeletonData::load(full, resources);
                              });
    resources->registerLoader(ModelData::staticType(), {kModelExtension},
                              [](const std::string& full) -> std::unique_ptr<Object> { return ModelData::load(full); });
}

}  // namespace quarn::rt
