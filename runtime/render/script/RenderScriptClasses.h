#pragma once
// Script registration of the render module: the static class Screen.
namespace quarn::rt {

class ClassRegistry;

void registerRenderClasses(ClassRegistry& registry);

}  // namespace quarn::rt
