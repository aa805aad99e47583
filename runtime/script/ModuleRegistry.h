#pragma once
// The class registry of a set of modules: every class their descriptors register (runtime/core/Module.h),
// dependencies first, finalized. The player, the script host and the test fixtures get their registries here
// and nowhere else, so a class is registered by its module's descriptor only.
#include <initializer_list>
#include <memory>

#include "runtime/core/Module.h"

namespace quarn::rt {

class ClassRegistry;

// The finalized registry of `modules` in their resolved order. Registries are immutable, so one is made per
// distinct module list and process and shared. Throws EngineError naming the module whose registration failed.
std::shared_ptr<const ClassRegistry> registryFor(const ModuleSet& modules);
// The same for `roots` and everything they depend on.
std::shared_ptr<const ClassRegistry> registryFor(std::initializer_list<ModuleRef> roots);

}  // namespace quarn::rt
