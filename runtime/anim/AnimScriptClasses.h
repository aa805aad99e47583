#pragma once
// The animation runtimes' classes for scripts and scene files: the assets SkeletonData and ModelData (loaded
// with Resources.Load from ".skeleton.json" and ".model.json" files), the components SkeletonRenderer,
// SkeletonGraphic, Model2D and ModelRaycaster. The UI classes they build on (Graphic, Camera, Texture) come
// from rt::registerUiClasses, which a registry must hold as well.

namespace quarn::rt {

class ClassRegistry;

void registerAnimClasses(ClassRegistry& registry);

}  // namespace quarn::rt
