#pragma once
// Module descriptors: each runtime and layer module declares, once, the classes it registers (script-visible
// and scene-only alike), the modules it needs and the engine services it runs with their place in each frame
// phase. Programs, the script host and test fixtures build their class registries (registryFor, in
// runtime/script/ModuleRegistry.h) and their engines (Engine(settings, modules)) from these declarations.
//
// A module is found through the function that returns its descriptor. Dependencies name those functions, so
// the linker keeps every module a program reaches (no self-registering static objects that a static library
// would drop) and a misspelt dependency does not compile:
//
//   // layer/ui/scroll/UiScrollModule.cpp
//   const rt::ModuleDescriptor& uiScrollModule() {
//       static const rt::ModuleDescriptor module{
//           .name = "layer.ui.scroll",
//           .dependencies = {&rt::uiModule},
//           .registerClasses = &registerUiScrollClasses,
//       };
//       return module;
//   }
//
// A service declares where it runs: one place (phase, order) per phase; within a phase, lower orders run first.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/core/EngineService.h"

namespace quarn::rt {

class ClassRegistry;
class Engine;
struct ModuleDescriptor;

// A module, by the function that returns its descriptor.
using ModuleRef = const ModuleDescriptor& (*)();

// Where a service runs within one frame phase.
struct ServicePlace {
    FramePhase phase;
    int order;  // lower runs first; two services may not share a place
};

// One engine service a module runs: its type, how to make it, and its places in the frame.
struct ServiceDeclaration {
    const std::type_info* type = nullptr;
    std::unique_ptr<EngineService> (*create)(Engine& engine) = nullptr;
    std::vector<ServicePlace> places;

    // The phases as a mask of FramePhase bits.
    std::uint32_t phaseMask() const noexcept;
    // The service's C++ type name, for messages.
    std::string typeName() const;
};

// Declares service T (constructed as T(Engine&)) at the given places.
template <class T>
ServiceDeclaration service(std::initializer_list<ServicePlace> places) {
    static_assert(std::is_base_of_v<EngineService, T>, "a service derives from EngineService");
    return ServiceDeclaration{&typeid(T), [](Engine& engine) -> std::unique_ptr<EngineService> {
                                  return std::make_unique<T>(engine);
                              },
                              std::vector<ServicePlace>(places)};
}

// Members left out of a designated initializer start empty (the {} also keeps GCC's missing-initializer warning
// quiet for them).
struct ModuleDescriptor {
    std::string name{};                      // "runtime.ui", "layer.ui.scroll"
    std::vector<ModuleRef> dependencies{};   // registered and started before this module
    void (*registerClasses)(ClassRegistry& registry) = nullptr;  // null for a module without classes
    std::vector<ServiceDeclaration> services{};
};

// The modules a program runs with, dependencies first: each module comes after every module it depends on,
// and otherwise in the order asked for (a module's dependencies in their declared order). Resolving the same
// list always gives the same order.
class ModuleSet {
public:
    ModuleSet() = default;
    const std::vector<const ModuleDescriptor*>& modules() const noexcept { return modules_; }
    // The names in order, joined by ", " (for messages).
    std::string names() const;

private:
    friend ModuleSet resolveModules(std::initializer_list<ModuleRef> roots);
    friend ModuleSet resolveModules(const std::vector<ModuleRef>& roots);
    std::vector<const ModuleDescriptor*> modules_;
};

// Resolves `roots` and everything they depend on. Throws EngineError for a dependency cycle (naming the
// path), for two modules of one name, for a module without a name, and for a null dependency.
ModuleSet resolveModules(std::initializer_list<ModuleRef> roots);
ModuleSet resolveModules(const std::vector<ModuleRef>& roots);

const char* framePhaseName(FramePhase phase) noexcept;

}  // namespace quarn::rt
