/*
 * Builds one finalized class registry for each distinct module list and hands the same shared
 * object to later callers. The overload taking roots resolves them first, then goes through the
 * same cache. Lookup, registration, finalizing and caching all run under one process-wide lock.
 */
#include "runtime/script/ModuleRegistry.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Errors.h"
#include "runtime/script/ClassRegistry.h"

namespace quarn::rt {

namespace {

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

// Keyed by descriptor addresses in order, so the same modules in another order get a registry of
// their own.
std::map<std::vector<const ModuleDescriptor*>, std::shared_ptr<const ClassRegistry>>& cache() {
    static std::map<std::vector<const ModuleDescriptor*>, std::shared_ptr<const ClassRegistry>> registries;
    return registries;
}

}  // namespace

std::shared_ptr<const ClassRegistry> registryFor(const ModuleSet& modules) {
    // Held through the registerClasses callbacks too; the mutex is not recursive, so a callback
    // must not call registryFor.
    std::lock_guard lock(cacheMutex());
    auto& registries = cache();
    if (auto it = registries.find(modules.modules()); it != registries.end()) return it->second;
    auto made = std::make_shared<ClassRegistry>();
    std::unordered_map<std::string, const ModuleDescriptor*> owners;  // full script name -> registering module
    for (const ModuleDescriptor* module : modules.modules()) {
        if (!module->registerClasses) continue;
        // If earlier modules registered 3 classes, first is 3 and the check below starts at index
        // 3.
        std::size_t first = made->classes().size();
        try {
            module->registerClasses(*made);
        } catch (const EngineError& e) {
            throw EngineError("module " + module->name + ": " + e.what());
        }
        // Finalize would name the clash but not the two modules behind it.
        for (std::size_t i = first; i < made->classes().size(); ++i) {
            const std::string& name = made->classes()[i]->fullName();
            auto [owner, fresh] = owners.try_emplace(name, module);
            // A name repeated within one module passes here and is left to finalize.
            if (!fresh && owner->second != module)
                throw EngineError("module " + module->name + ": registers " + name + ", which module " +
                                  owner->second->name + " registers already");
        }
    }
    try {
        made->finalize();
    } catch (const EngineError& e) {
        throw EngineError("the classes of modules " + modules.names() + ": " + e.what());
    }
    std::shared_ptr<const ClassRegistry> registry = std::move(made);
    // Reached only after finalize succeeds, so a failed build caches nothing and the next call
    // starts over.
    registries.emplace(modules.modules(), registry);
    return registry;
}

std::shared_ptr<const ClassRegistry> registryFor(std::initializer_list<ModuleRef> roots) {
    return registryFor(resolveModules(roots));
}

}  // namespace quarn::rt
