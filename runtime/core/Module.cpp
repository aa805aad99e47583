/*
 * Turns a list of root modules into one ordered set in which each module comes after everything it
 * depends on. A depth-first walk collects the descriptors and throws EngineError on empty
 * references, unnamed modules, name clashes and cycles. The remaining functions produce the phase
 * masks and readable names for services, modules and phases.
 */
#include "runtime/core/Module.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

#include "runtime/core/Errors.h"

namespace quarn::rt {

// Places sharing a phase fold into one bit: two in Input and one in Layout give 2 | 8 = 10. No
// places give 0.
std::uint32_t ServiceDeclaration::phaseMask() const noexcept {
    std::uint32_t mask = 0;
    for (const ServicePlace& p : places) mask |= std::uint32_t(p.phase);
    return mask;
}

std::string ServiceDeclaration::typeName() const {
    if (!type) return "(no type)";
    int status = 0;
    char* plain = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used instead.
    std::string name = status == 0 && plain ? plain : type->name();
    // The demangler allocates its result with malloc; freeing null after a failure is harmless.
    std::free(plain);
    return name;
}

std::string ModuleSet::names() const {
    std::string text;
    for (const ModuleDescriptor* m : modules_) {
        if (!text.empty()) text += ", ";
        text += m->name;
    }
    return text;
}

namespace {

// Depth-first, dependencies before dependants: the order is fixed by the order of the roots and of each
// module's dependency list.
class Resolver {
public:
    void visit(ModuleRef ref, const std::string& neededBy) {
        if (!ref) throw EngineError("module " + neededBy + " lists an empty dependency");
        const ModuleDescriptor& module = ref();
        if (module.name.empty()) throw EngineError("a module without a name (needed by " + neededBy + ")");
        // Modules are identified by descriptor address. The Visiting mark is set before
        // descending, so meeting it again means the module is still on the current path.
        auto [it, fresh] = state_.try_emplace(&module, State::Visiting);
        if (!fresh) {
            if (it->second == State::Done) return;
            std::string cycle;
            bool inCycle = false;
            // Skips the path leading up to the cycle: with path A, B, C and C needing B, the text
            // is "B -> C -> B".
            for (const ModuleDescriptor* m : path_) {
                if (m == &module) inCycle = true;
                if (inCycle) cycle += m->name + " -> ";
            }
            throw EngineError("module dependency cycle: " + cycle + module.name);
        }
        if (auto [named, unique] = byName_.try_emplace(module.name, &module); !unique && named->second != &module)
            throw EngineError("two different modules are named \"" + module.name + "\"");
        path_.push_back(&module);
        for (ModuleRef dependency : module.dependencies) visit(dependency, module.name);
        path_.pop_back();
        // Looked up again because the recursive visits insert into the map, and a rehash
        // invalidates the earlier iterator.
        it = state_.find(&module);
        it->second = State::Done;
        order_.push_back(&module);
    }
    std::vector<const ModuleDescriptor*> take() { return std::move(order_); }

private:
    enum class State { Visiting, Done };
    std::unordered_map<const ModuleDescriptor*, State> state_;
    std::unordered_map<std::string, const ModuleDescriptor*> byName_;
    std::vector<const ModuleDescriptor*> path_;
    std::vector<const ModuleDescriptor*> order_;
};

}  // namespace

ModuleSet resolveModules(const std::vector<ModuleRef>& roots) {
    Resolver resolver;
    // One resolver serves all roots, so a dependency they share is listed once, at its first
    // visit.
    for (ModuleRef root : roots) resolver.visit(root, "the program");
    ModuleSet set;
    set.modules_ = resolver.take();
    return set;
}

ModuleSet resolveModules(std::initializer_list<ModuleRef> roots) {
    return resolveModules(std::vector<ModuleRef>(roots));
}

const char* framePhaseName(FramePhase phase) noexcept {
    switch (phase) {
        case FramePhase::PhysicsStep: return "PhysicsStep";
        case FramePhase::Input: return "Input";
        case FramePhase::Tween: return "Tween";
        case FramePhase::Layout: return "Layout";
        case FramePhase::Render: return "Render";
        case FramePhase::EndOfFrame: return "EndOfFrame";
    }
    // Reached only by a value that is no single phase, such as a combined mask.
    return "?";
}

}  // namespace quarn::rt
